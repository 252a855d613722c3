// The one check of a study, whichever front end built it: every refusal
// names what it concerns (a Subject) and leaves placing it in a file to the
// file's reader.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "model/material_store.h"
#include "model/stored_problem.h"
#include "numbers/number_syntax.h"
#include "study/answer_text.h"
#include "study/decimal_range.h"
#include "study/material_check.h"
#include "study/name_advice.h"
#include "study/parameter_key.h"
#include "study/quantity_names.h"
#include "study/range_values.h"
#include "study/study_file.h"
#include "study/syntax_messages.h"
#include "study/system_builder.h"

namespace coax::study {
namespace {

constexpr std::size_t fewestCylinders = 2;
constexpr std::int64_t largestRangeCount = 1000000;
constexpr std::size_t mostVariants = 1000000000;

std::string whatLine(const std::string& fileName, const std::optional<Location>& location,
                     const std::string& message) {
  if (fileName.empty()) return message;
  if (!location) return fileName + ": " + message;
  return fileName + ":" + std::to_string(location->line) + ":" + std::to_string(location->column) +
         ": " + message;
}

[[noreturn]] void refuse(Subject subject, const std::string& message) {
  throw StudyError(std::move(subject), message);
}

Subject problemKey(std::string key, std::string part = "") {
  return Subject{"", std::move(key), std::move(part), 0};
}

std::string cylinderKey(std::size_t number, std::string_view name = "") {
  std::string key = "cylinder." + std::to_string(number);
  if (!name.empty()) key += "." + std::string(name);
  return key;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the field has the form of a dialogue number, so that a refused
// one is one beyond the dialogue's range.
bool hasNumberForm(std::string_view field) {
  std::size_t at = 0;
  const auto skip = [&](auto&& accept) {
    const std::size_t start = at;
    while (at < field.size() && accept(field[at])) ++at;
    return at - start;
  };
  const auto take = [&](char c) { return at < field.size() && field[at] == c && ++at; };
  if (!take('+')) take('-');
  std::size_t digits = skip(isDigit);
  const bool point = take('.');
  digits += skip(isDigit);
  if (digits == 0 && !point) return false;
  if (take('e') || take('E')) {
    if (!take('+')) take('-');
    if (take('$')) {
      if (skip([](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }) == 0) {
        return false;
      }
    } else if (skip(isDigit) == 0) {
      return false;
    }
  }
  return at == field.size();
}

// The value of a number as the dialogue reads its text typed as one answer.
void checkNumber(WrittenNumber& number, const Subject& subject, std::string_view name) {
  const std::string what(name);
  if (!isOneAnswerLine(number.text)) refuse(subject, what + " must be one line of text");
  const std::string_view field = answerField(number.text);
  if (field.size() > longestRealAnswer) {
    refuse(subject, what + " is longer than the 64 characters the dialogue reads");
  }
  const auto value = parseRealNumber(field);
  if (!value) {
    if (!field.empty() && hasNumberForm(field)) {
      refuse(subject, what + " " + std::string(field) + " is beyond the dialogue's range");
    }
    refuse(subject, what + " \"" + std::string(field.empty() ? number.text : field) +
                        "\" is not a number the dialogue reads");
  }
  number.value = *value;
}

// A number of points, read as the dialogue reads a whole number.
void checkPoints(WrittenNumber& number, const Subject& subject, std::string_view rule) {
  const auto whole = wholeAnswer(number.text);
  if (!whole || *whole < 2 || *whole > maxPoints) refuse(subject, std::string(rule));
  number.value = *whole;
}

bool sameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The dialogue's menu names one row otherwise than the stored name.
constexpr std::string_view menuNameOfC = "Mg/10wt%Li";

// A library letter or stored name, either case: "a", "SiC", "sic", "GRAPHITE",
// and the menu's "Mg/10wt%Li".
std::optional<char> libraryLetter(std::string_view name) {
  if (sameLetters(name, menuNameOfC)) return 'C';
  for (const LibraryMaterial& row : materialLibrary) {
    if (sameLetters(name, std::string_view(&row.letter, 1)) || sameLetters(name, row.storedName)) {
      return row.letter;
    }
  }
  return std::nullopt;
}

std::string unknownMaterial(std::string_view name) {
  std::vector<std::string_view> names{menuNameOfC};
  for (const LibraryMaterial& row : materialLibrary) names.push_back(row.storedName);
  const std::string nearName = didYouMean(name, names);
  if (!nearName.empty()) return "unknown material \"" + std::string(name) + "\"" + nearName;
  std::string message =
      "unknown material \"" + std::string(name) + "\": a library letter A to L or";
  for (const LibraryMaterial& row : materialLibrary) {
    message += (row.letter == 'A' ? " " : ", ") + std::string(row.storedName);
  }
  return message;
}

// The first key of the six alone that is written, if any: of a cylinder or
// a row, a key of the nine beside it is a mixed material.
std::optional<std::size_t> firstSixOnly(const TypedConstants& constants) {
  for (std::size_t i = 0; i < constants.size(); ++i) {
    const bool shared = std::any_of(sharedConstants.begin(), sharedConstants.end(),
                                    [i](const auto& s) { return s[0] == static_cast<int>(i); });
    if (!shared && !constants[i].text.empty()) return i;
  }
  return std::nullopt;
}

std::string_view firstNineOnly(const CylinderSpec& cylinder) {
  auto first = [](const OrthotropicConstants& constants) -> std::string_view {
    for (std::size_t i = 0; i < constants.size(); ++i) {
      if (isNineOnly(i) && !constants[i].text.empty()) return orthotropicConstantKeys[i];
    }
    return "";
  };
  if (const std::string_view own = first(cylinder.orthotropic); !own.empty()) return own;
  for (const WrittenTableRow& row : cylinder.table) {
    if (const std::string_view key = first(row.orthotropic); !key.empty()) return key;
  }
  return "";
}

std::string mixedConstants(const std::string& name, std::string_view six, std::string_view nine) {
  return name + " has " + std::string(six) + ", a constant of six, beside " + std::string(nine) +
         ", a constant of nine: a typed-in material has the six constants of a transversely "
         "isotropic one or the nine of a cylindrically orthotropic one";
}

// A row's or a cylinder's nine constants, each written and a number.
void checkNine(OrthotropicConstants& constants, const std::string& name,
               const std::function<Subject(std::size_t)>& subjectOf, std::string_view what) {
  for (std::size_t i = 0; i < constants.size(); ++i) {
    if (constants[i].text.empty()) {
      refuse(
          subjectOf(std::string_view::npos),
          name + " has no " + std::string(orthotropicConstantKeys[i]) + ": " + std::string(what));
    }
    checkNumber(constants[i], subjectOf(i), orthotropicConstantKeys[i]);
  }
}

// A typed-in material's rows over temperature: each complete, in strictly
// increasing temperature.
void checkTable(CylinderSpec& cylinder, std::size_t number) {
  const std::string name = "cylinder " + std::to_string(number);
  const std::string key = cylinderKey(number, "table");
  const std::string_view nine = firstNineOnly(cylinder);
  for (std::size_t r = 0; r < cylinder.table.size(); ++r) {
    WrittenTableRow& row = cylinder.table[r];
    const Subject subject{"", key, "", r + 1};
    const std::string rowName = name + ", table row " + std::to_string(r + 1);
    if (row.temperatureK.text.empty()) refuse(subject, rowName + " has no temperature_K");
    checkNumber(row.temperatureK, subject, "temperature_K");
    if (!nine.empty()) {
      if (const auto six = firstSixOnly(row.constants)) {
        refuse(subject, mixedConstants(rowName, constantKeys[*six], nine));
      }
      checkNine(
          row.orthotropic, rowName, [&subject](std::size_t) { return subject; },
          "a row needs all nine constants");
    }
    for (std::size_t i = 0; i < constantKeys.size() && nine.empty(); ++i) {
      if (row.constants[i].text.empty()) {
        refuse(subject, rowName + " has no " + std::string(constantKeys[i]) +
                            ": a row needs all six constants");
      }
      checkNumber(row.constants[i], subject, constantKeys[i]);
    }
    if (r > 0 && !(cylinder.table[r - 1].temperatureK.value < row.temperatureK.value)) {
      refuse(subject, rowName + ": the rows' temperatures must increase");
    }
  }
}

bool anyWritten(const auto& constants) {
  return std::any_of(constants.begin(), constants.end(),
                     [](const WrittenNumber& c) { return !c.text.empty(); });
}

// A typed-in orthotropic material's own nine constants.
void checkNineConstants(CylinderSpec& cylinder, std::size_t number) {
  const std::string name = "cylinder " + std::to_string(number);
  if (const auto six = firstSixOnly(cylinder.constants)) {
    refuse(problemKey(cylinderKey(number, constantKeys[*six]), "key"),
           mixedConstants(name, constantKeys[*six], firstNineOnly(cylinder)));
  }
  checkNine(
      cylinder.orthotropic, name,
      [number](std::size_t i) {
        return problemKey(i == std::string_view::npos
                              ? cylinderKey(number)
                              : cylinderKey(number, orthotropicConstantKeys[i]));
      },
      "a cylindrically orthotropic material needs all nine constants");
}

void checkMaterial(CylinderSpec& cylinder, std::size_t number) {
  const std::string name = "cylinder " + std::to_string(number);
  const bool typedIn = anyWritten(cylinder.constants) || anyWritten(cylinder.orthotropic);
  if (!cylinder.table.empty()) {
    if (cylinder.material || typedIn) {
      refuse(problemKey(cylinderKey(number, "table"), "key"),
             name + " has both a table over temperature and " +
                 (typedIn ? "typed-in constants" : "a material"));
    }
    cylinder.libraryLetter.reset();
    checkTable(cylinder, number);
    return;
  }
  if (cylinder.material) {
    const Subject material = problemKey(cylinderKey(number, "material"));
    if (typedIn) {
      refuse(problemKey(material.key, "key"), name + " has both a material and typed-in constants");
    }
    cylinder.libraryLetter = libraryLetter(*cylinder.material);
    if (!cylinder.libraryLetter) refuse(material, unknownMaterial(*cylinder.material));
    return;
  }
  cylinder.libraryLetter.reset();
  if (!typedIn) {
    refuse(problemKey(cylinderKey(number)), name + " has no material: material = \"A\" or the " +
                                                "six constants of a typed-in material");
  }
  if (hasNineConstants(cylinder)) return checkNineConstants(cylinder, number);
  for (std::size_t i = 0; i < constantKeys.size(); ++i) {
    if (cylinder.constants[i].text.empty()) {
      refuse(problemKey(cylinderKey(number)), name + " has no " + std::string(constantKeys[i]) +
                                                  ": a typed-in material needs all six constants");
    }
    checkNumber(cylinder.constants[i], problemKey(cylinderKey(number, constantKeys[i])),
                constantKeys[i]);
  }
}

// A number of a processed coating or tube, when it is written.
void checkWritten(WrittenNumber& number, const std::string& key, std::string_view name) {
  if (!number.text.empty()) checkNumber(number, problemKey(key), name);
}

void checkCylinder(CylinderSpec& cylinder, std::size_t number) {
  if (cylinder.outerRadiusUm.text.empty()) {
    refuse(problemKey(cylinderKey(number)),
           "cylinder " + std::to_string(number) + " has no outer_radius_um");
  }
  checkNumber(cylinder.outerRadiusUm, problemKey(cylinderKey(number, outerRadiusKey)),
              outerRadiusKey);
  checkMaterial(cylinder, number);
  for (std::size_t i = 0; i < processedCylinderKeys.size(); ++i) {
    checkWritten(processedNumber(cylinder, i), cylinderKey(number, processedCylinderKeys[i]),
                 processedCylinderKeys[i]);
  }
  if (!cylinder.misfitStrainTransverse.text.empty()) {
    for (const WrittenNumber* apart : {&cylinder.misfitStrainRadial, &cylinder.misfitStrainHoop}) {
      if (apart->text.empty()) continue;
      const std::string_view key =
          apart == &cylinder.misfitStrainRadial ? "misfit_strain_radial" : "misfit_strain_hoop";
      refuse(problemKey(cylinderKey(number, key), "key"),
             "cylinder " + std::to_string(number) + ": " + std::string(key) +
                 " cannot go with misfit_strain_transverse: give the transverse misfit, or the "
                 "radial and the hoop misfit apart");
    }
  }
}

void checkCylinders(Problem& problem) {
  const std::size_t count = problem.cylinders.size();
  if (problem.defaultSystem) {
    if (count > 0) {
      refuse(problemKey("cylinder", "key"),
             "[[cylinder]] tables and default = true cannot go together");
    }
    return;
  }
  if (count == 0) refuse(problemKey("cylinder"), "no [[cylinder]] tables and no default = true");
  if (count < fewestCylinders) {
    refuse(Subject{"", "cylinder", "", 1},
           "a study needs 2 to 10 cylinders; this one has " + std::to_string(count));
  }
  if (count > static_cast<std::size_t>(maxCylinders)) {
    refuse(Subject{"", "cylinder", "", static_cast<std::size_t>(maxCylinders) + 1},
           "a study has at most 10 cylinders; this is the 11th");
  }
  for (std::size_t i = 0; i < count; ++i) checkCylinder(problem.cylinders[i], i + 1);
}

void checkProblem(Problem& problem) {
  if (problem.points < 2 || problem.points > maxPoints) {
    refuse(problemKey("points"), "points must be a whole number from 2 to 30");
  }
  WrittenNumber* loads[] = {&problem.temperatureChangeK, &problem.axialStressMPa,
                            &problem.radialStressMPa};
  for (std::size_t i = 0; i < loadKeys.size(); ++i) {
    checkNumber(*loads[i], problemKey("loads." + std::string(loadKeys[i])), loadKeys[i]);
  }
  checkWritten(problem.boreRadiusUm, std::string(boreRadiusKey), boreRadiusKey);
  for (std::size_t i = 0; i < processedLoadKeys.size(); ++i) {
    checkWritten(processedLoad(problem, i), "loads." + std::string(processedLoadKeys[i]),
                 processedLoadKeys[i]);
  }
  checkCylinders(problem);
}

// Every key a study of `cylinderCount` cylinders can vary, for advice.
std::vector<std::string> parameterKeys(int cylinderCount) {
  std::vector<std::string> keys{"points", std::string(boreRadiusKey)};
  for (const std::string_view load : loadKeys) keys.push_back("loads." + std::string(load));
  for (const std::string_view load : processedLoadKeys) {
    keys.push_back("loads." + std::string(load));
  }
  for (int c = 1; c <= cylinderCount; ++c) {
    keys.push_back(cylinderKey(static_cast<std::size_t>(c), outerRadiusKey));
    for (const std::string_view constant : constantKeys) {
      keys.push_back(cylinderKey(static_cast<std::size_t>(c), constant));
    }
    for (std::size_t i = 0; i < orthotropicConstantKeys.size(); ++i) {
      if (isNineOnly(i)) {
        keys.push_back(cylinderKey(static_cast<std::size_t>(c), orthotropicConstantKeys[i]));
      }
    }
    for (const std::string_view own : processedCylinderKeys) {
      keys.push_back(cylinderKey(static_cast<std::size_t>(c), own));
    }
  }
  return keys;
}

ParameterKey checkedKey(std::string_view key, const Subject& subject, const Problem& base) {
  const auto parsed = parseParameterKey(key);
  const std::string quoted = "\"" + std::string(key) + "\"";
  if (!parsed && !base.defaultSystem) {
    if (const auto fault = cylinderNumberFault(key, cylinderCountOf(base))) {
      refuse(subject, quoted + ": " + *fault);
    }
  }
  if (!parsed && key.find("\xC2\xB5") != std::string_view::npos) {
    refuse(subject, "unknown parameter " + quoted + ": write um for micrometres");
  }
  if (!parsed) {
    const std::vector<std::string> keys = parameterKeys(cylinderCountOf(base));
    // Without a dot the key is most likely one that TOML split at its dots.
    const std::string nearKey =
        key.find('.') == std::string_view::npos
            ? ""
            : didYouMean(key, std::vector<std::string_view>(keys.begin(), keys.end()));
    if (!nearKey.empty()) refuse(subject, "unknown parameter " + quoted + nearKey);
    refuse(subject, "unknown parameter " + quoted +
                        ": points, loads.<load>, cylinder.<K>.outer_radius_um or "
                        "cylinder.<K>.<constant>, the whole key in quotes");
  }
  if (parsed->kind == ParameterKey::Kind::points || parsed->kind == ParameterKey::Kind::load ||
      parsed->kind == ParameterKey::Kind::processedLoad ||
      parsed->kind == ParameterKey::Kind::bore) {
    return *parsed;
  }
  if (base.defaultSystem) {
    refuse(subject,
           "with default = true only points and loads can vary; write the two "
           "cylinders out (materials \"G\" and \"A\") to vary " +
               quoted);
  }
  if (parsed->cylinder > cylinderCountOf(base)) {
    refuse(subject,
           quoted + ": the study has " + std::to_string(cylinderCountOf(base)) + " cylinders");
  }
  const bool constant = parsed->kind == ParameterKey::Kind::constant ||
                        parsed->kind == ParameterKey::Kind::orthotropicConstant;
  if (!constant) return *parsed;
  const CylinderSpec& cylinder = base.cylinders[static_cast<std::size_t>(parsed->cylinder - 1)];
  const std::string name = "cylinder " + std::to_string(parsed->cylinder);
  if (!cylinder.table.empty()) {
    refuse(subject, quoted + ": " + name +
                        "'s constants are a table over temperature, whose rows do not vary");
  }
  const bool nine = hasNineConstants(cylinder);
  const bool sixOnly = parsed->kind == ParameterKey::Kind::constant &&
                       !std::any_of(sharedConstants.begin(), sharedConstants.end(),
                                    [&](const auto& shared) { return shared[0] == parsed->index; });
  if (nine && sixOnly) {
    refuse(subject, quoted + ": " + name +
                        " has the nine constants of a cylindrically orthotropic material, "
                        "among which " +
                        std::string(constantKeys[static_cast<std::size_t>(parsed->index)]) +
                        " is not");
  }
  if (!nine && parsed->kind == ParameterKey::Kind::orthotropicConstant) {
    refuse(subject,
           quoted + ": " + name + " has the six constants of a transversely isotropic material; " +
               "give it the nine of a cylindrically orthotropic one to vary " +
               std::string(orthotropicConstantKeys[static_cast<std::size_t>(parsed->index)]));
  }
  return *parsed;
}

Subject varyKey(const std::string& key, std::string part = "", std::size_t element = 0) {
  return Subject{"vary", key, std::move(part), element};
}

// A range end as the plain decimal text the range's arithmetic takes: the
// number the dialogue reads, its exponent in decimal digits ("1E$A" is
// "1E10") and a lone point as 0.
std::string decimalEnd(std::string_view text) {
  const std::string_view field = answerField(text);
  const std::size_t mark = field.find_first_of("eE");
  std::string mantissa(field.substr(0, mark));
  if (std::none_of(mantissa.begin(), mantissa.end(), isDigit)) mantissa += "0";
  if (mark == std::string_view::npos) return mantissa;
  return mantissa + "E" + std::to_string(*parseWholeNumber(field.substr(mark + 1)));
}

WrittenNumber rangeValue(const std::string& key, bool points, const std::string& text) {
  const auto value = parseRealNumber(text);
  if (!value)
    refuse(varyKey(key), key + ": the range gives " + text + ", beyond the dialogue's range");
  WrittenNumber number{text, *value};
  if (points) {
    checkPoints(number, varyKey(key),
                "points: the range gives " + text + ", not a whole number from 2 to 30");
  }
  return number;
}

// The least and greatest power of ten of a leading digit that the dialogue
// reads: a shorter exponent than its limit, and below the largest value.
constexpr long leastReadPower = -4998;
constexpr long greatestReadPower = 4931;

// A range's values are worked out where the variants use them when each is
// sure to read as a number, and not for points, whose every value must be a
// whole number: those are worked out here, one after another, and each is
// checked.
void checkRange(VariedParameter& parameter, ParameterKey::Kind kind) {
  ValueRange& range = *parameter.range;
  const std::string& key = parameter.key;
  if (range.from.text.empty()) refuse(varyKey(key), key + ": the range has no from");
  if (range.to.text.empty()) refuse(varyKey(key), key + ": the range has no to");
  if (!range.count) refuse(varyKey(key), key + ": the range has no count");
  checkNumber(range.from, varyKey(key, "from"), "from");
  checkNumber(range.to, varyKey(key, "to"), "to");
  if (*range.count < 2 || *range.count > largestRangeCount) {
    refuse(varyKey(key, "count"), "count must be a whole number from 2 to 1000000");
  }
  if (!range.scale.empty() && range.scale != "linear" && range.scale != "log") {
    refuse(varyKey(key, "scale"), "scale must be \"linear\" or \"log\"");
  }
  const bool log = range.scale == "log";
  if (log && !(range.from.value > 0)) refuse(varyKey(key, "from"), "a log range needs from > 0");
  if (log && !(range.to.value > 0)) refuse(varyKey(key, "to"), "a log range needs to > 0");
  DecimalRange values(decimalEnd(range.from.text), decimalEnd(range.to.text),
                      static_cast<std::size_t>(*range.count),
                      log ? DecimalRange::Scale::log : DecimalRange::Scale::linear);
  const bool points = kind == ParameterKey::Kind::points;
  const bool readable =
      values.leastPower() >= leastReadPower && values.greatestPower() <= greatestReadPower;
  parameter.values.clear();
  parameter.rangeValues.reset();
  if (!points && readable) {
    parameter.rangeValues = std::make_shared<const RangeValues>(std::move(values));
    return;
  }
  for (std::size_t i = 0; i < values.count(); ++i) {
    parameter.values.push_back(rangeValue(key, points, values.text(i)));
  }
}

void checkValues(VariedParameter& parameter, ParameterKey::Kind kind) {
  const std::string& key = parameter.key;
  if (parameter.range) {
    checkRange(parameter, kind);
    return;
  }
  const bool points = kind == ParameterKey::Kind::points;
  if (parameter.values.empty()) refuse(varyKey(key), key + ": the list is empty");
  for (std::size_t i = 0; i < parameter.values.size(); ++i) {
    const Subject element = varyKey(key, "", i + 1);
    if (points) {
      checkPoints(parameter.values[i], element, key + " must be a whole number from 2 to 30");
    } else {
      checkNumber(parameter.values[i], element, key);
    }
  }
}

void checkVary(Study& study) {
  std::size_t variants = 1;
  for (VariedParameter& parameter : study.varied) {
    const ParameterKey parsed =
        checkedKey(parameter.key, varyKey(parameter.key, "key"), study.base);
    checkValues(parameter, parsed.kind);
    if (valueCount(parameter) > mostVariants / variants) {
      refuse(varyKey(parameter.key, "key"), "the study would have more than 1000000000 variants");
    }
    variants *= valueCount(parameter);
  }
}

Subject seekKey(std::string key = "", std::string part = "") {
  return Subject{"seek", std::move(key), std::move(part), 0};
}

void checkSeek(GoalSeek& goal, const Problem& base) {
  if (goal.key.empty()) refuse(seekKey(), "[seek] has no vary: the key it varies");
  if (checkedKey(goal.key, seekKey("vary"), base).kind == ParameterKey::Kind::points) {
    refuse(seekKey("vary"), "a goal seek cannot vary points");
  }
  if (goal.low.text.empty() && goal.high.text.empty()) {
    refuse(seekKey(), "[seek] has no between = [low, high]");
  }
  checkNumber(goal.low, seekKey("between", "low"), "low");
  checkNumber(goal.high, seekKey("between", "high"), "high");
  if (!(goal.low.value < goal.high.value)) {
    refuse(seekKey("between"), "between must be [low, high] with low < high");
  }
  if (goal.quantity.empty()) refuse(seekKey(), "[seek] has no quantity");
  const std::vector<std::string> names = quantityNames(withValue(base, goal.key, goal.low));
  if (std::find(names.begin(), names.end(), goal.quantity) == names.end()) {
    refuse(seekKey("quantity"), "unknown quantity \"" + goal.quantity + "\"" +
                                    didYouMean(goal.quantity, std::vector<std::string_view>(
                                                                  names.begin(), names.end())));
  }
  if (goal.target.text.empty()) refuse(seekKey(), "[seek] has no target");
  checkNumber(goal.target, seekKey("target"), "target");
}

// The least and greatest outer radius of a cylinder over all variants.
struct RadiusRange {
  WrittenNumber lowest, highest;
  Subject subject;  // where they are written
  bool varied = false;
};

bool lessByValue(const WrittenNumber& a, const WrittenNumber& b) { return a.value < b.value; }

// The values among which a varied key's first least and last greatest lie,
// in order. A linear range's values between its ends only grow or only
// shrink (each is an exact step rounded to 15 digits), and two of them with
// one value have one text: its ends and the values next to them suffice. A
// log range's steps are not exact, so all its values are taken.
std::vector<WrittenNumber> extremeCandidates(const VariedParameter& parameter) {
  if (!parameter.rangeValues) return parameter.values;
  const std::size_t last = valueCount(parameter) - 1;
  const bool linear = parameter.range && parameter.range->scale != "log";
  std::vector<WrittenNumber> values;
  for (std::size_t i = 0; i <= last; i = linear && i == 1 && last > 3 ? last - 1 : i + 1) {
    values.push_back(valueAt(parameter, i));
  }
  return values;
}

RadiusRange radiusRange(const Study& study, std::size_t cylinder) {
  const std::string key = cylinderKey(cylinder, outerRadiusKey);
  for (const VariedParameter& parameter : study.varied) {
    if (parameter.key != key) continue;
    const std::vector<WrittenNumber> values = extremeCandidates(parameter);
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end(), lessByValue);
    return {*lowest, *highest, varyKey(key, "key"), true};
  }
  if (study.seek && study.seek->key == key) {
    return {study.seek->low, study.seek->high, seekKey("between"), true};
  }
  const WrittenNumber& radius = study.base.cylinders[cylinder - 1].outerRadiusUm;
  return {radius, radius, problemKey(key), false};
}

// The bore's radius over all variants; 0 without a bore.
RadiusRange boreRange(const Study& study) {
  const std::string key(boreRadiusKey);
  for (const VariedParameter& parameter : study.varied) {
    if (parameter.key != key) continue;
    const std::vector<WrittenNumber> values = extremeCandidates(parameter);
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end(), lessByValue);
    return {*lowest, *highest, varyKey(key, "key"), true};
  }
  if (study.seek && study.seek->key == key) {
    return {study.seek->low, study.seek->high, seekKey("between"), true};
  }
  const WrittenNumber& bore = study.base.boreRadiusUm;
  if (bore.text.empty()) return {{"0", 0}, {"0", 0}, {}, false};
  return {bore, bore, problemKey(key), false};
}

// A bore lies within cylinder 1 in every variant: greater than 0 and less
// than its outer radius, compared as the radii are, in metres.
void checkBoreWithin(const Study& study, const RadiusRange& bore, const RadiusRange& core) {
  const bool written = !study.base.boreRadiusUm.text.empty() || bore.varied;
  if (!written) return;
  const std::string every = bore.varied || core.varied ? " in every variant" : "";
  if (!(radiusFromMicrons(bore.lowest.value) > 0)) {
    refuse(bore.subject,
           "the bore radius (" + bore.lowest.text + " um) must be greater than 0" + every);
  }
  if (!(radiusFromMicrons(core.lowest.value) > radiusFromMicrons(bore.highest.value))) {
    refuse(bore.varied || !core.varied ? bore.subject : core.subject,
           "the bore radius (" + bore.highest.text +
               " um) must be less than the outer radius of cylinder 1 (" + core.lowest.text +
               " um)" + every);
  }
}

// Radii vary independently, so every variant's radii increase exactly when
// each cylinder's least radius exceeds the greatest radius inside it; the
// comparison is the dialogue's, on the radii converted to metres (the
// conversion keeps the order of the values).
void checkRadii(const Study& study) {
  RadiusRange inner = boreRange(study);
  if (study.base.defaultSystem) {
    checkBoreWithin(study, inner, RadiusRange{{"15", 15}, {"15", 15}, {}, false});
    return;
  }
  for (std::size_t cylinder = 1; cylinder <= study.base.cylinders.size(); ++cylinder) {
    const RadiusRange outer = radiusRange(study, cylinder);
    if (cylinder == 1) checkBoreWithin(study, inner, outer);
    if (!(radiusFromMicrons(outer.lowest.value) > radiusFromMicrons(inner.highest.value))) {
      std::string message = "the outer radius of cylinder " + std::to_string(cylinder) + " (" +
                            outer.lowest.text + " um) must be greater than ";
      message += cylinder == 1 ? "0"
                               : "that of cylinder " + std::to_string(cylinder - 1) + " (" +
                                     inner.highest.text + " um)";
      if (outer.varied || inner.varied) message += " in every variant";
      refuse(outer.varied || !inner.varied ? outer.subject : inner.subject, message);
    }
    inner = outer;
  }
}

// The rules of a processed coating or tube concern which numbers are
// written, which is the same in every variant: they are checked on the
// problem with each varied key at its first value.
Problem representativeOf(const Study& study) {
  Problem problem = study.base;
  for (const VariedParameter& parameter : study.varied) {
    problem = withValue(problem, parameter.key, valueAt(parameter, 0));
  }
  if (study.seek) problem = withValue(problem, study.seek->key, study.seek->low);
  return problem;
}

bool written(const WrittenNumber& number) { return !number.text.empty(); }

void checkTemperatures(const Problem& problem) {
  const bool absolute = written(problem.temperatureK);
  if (absolute && problem.temperatureChangeK.value != 0) {
    refuse(problemKey("loads.temperature_change_K"),
           "loads.temperature_change_K cannot go with loads.temperature_K: give temperature "
           "changes, or a final temperature with stress-free ones");
  }
  if (!absolute && written(problem.stressFreeTemperatureK)) {
    refuse(problemKey("loads.stress_free_temperature_K"),
           "a stress-free temperature needs the final temperature, loads.temperature_K");
  }
  for (std::size_t k = 1; k <= problem.cylinders.size(); ++k) {
    const CylinderSpec& cylinder = problem.cylinders[k - 1];
    const std::string name = "cylinder " + std::to_string(k);
    if (absolute && written(cylinder.temperatureChangeK)) {
      refuse(problemKey(cylinderKey(k, "temperature_change_K")),
             name +
                 ": temperature_change_K cannot go with loads.temperature_K: give "
                 "stress_free_temperature_K instead");
    }
    if (!absolute && written(cylinder.stressFreeTemperatureK)) {
      refuse(problemKey(cylinderKey(k, "stress_free_temperature_K")),
             name +
                 ": a stress-free temperature needs the final temperature, "
                 "loads.temperature_K");
    }
    if (absolute && !written(cylinder.stressFreeTemperatureK) &&
        !written(problem.stressFreeTemperatureK)) {
      refuse(problemKey(cylinderKey(k)),
             name +
                 " has no stress_free_temperature_K, and [loads] gives none for every "
                 "cylinder");
    }
  }
  if (absolute && problem.defaultSystem && !written(problem.stressFreeTemperatureK)) {
    refuse(problemKey("loads"), "loads.temperature_K needs loads.stress_free_temperature_K");
  }
}

void checkEnds(const Problem& problem) {
  const bool bore = written(problem.boreRadiusUm);
  if (written(problem.internalPressureMPa) && !bore) {
    refuse(problemKey("loads.internal_pressure_MPa"),
           "an internal pressure needs a bore: bore_radius_um");
  }
  if (written(problem.axialStrain) && problem.axialStressMPa.value != 0) {
    refuse(problemKey("loads.axial_strain"),
           "loads.axial_strain prescribes the axial strain and cannot go with "
           "loads.axial_stress_MPa");
  }
  if (problem.closedEnds && !bore) {
    refuse(problemKey("loads.closed_ends"), "closed ends need a bore: bore_radius_um");
  }
  if (problem.closedEnds && written(problem.axialStrain)) {
    refuse(problemKey("loads.closed_ends"),
           "closed ends cannot go with loads.axial_strain: a prescribed axial strain takes "
           "the end caps' force");
  }
}

// The least and greatest value of a number over all variants: its varied
// values, the goal seek's ends, or the number as written.
struct NumberRange {
  WrittenNumber lowest, highest;
  Subject subject;
};

NumberRange numberRange(const Study& study, const std::string& key, const WrittenNumber& written) {
  for (const VariedParameter& parameter : study.varied) {
    if (parameter.key != key) continue;
    const std::vector<WrittenNumber> values = extremeCandidates(parameter);
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end(), lessByValue);
    return {*lowest, *highest, varyKey(key, "key")};
  }
  if (study.seek && study.seek->key == key) {
    return {study.seek->low, study.seek->high, seekKey("between")};
  }
  return {written, written, problemKey(key)};
}

// A table's temperatures hold every variant's path, from the cylinder's
// stress-free temperature to the final one.
void checkTablePaths(const Study& study, const Problem& problem) {
  for (std::size_t k = 1; k <= problem.cylinders.size(); ++k) {
    const CylinderSpec& cylinder = problem.cylinders[k - 1];
    if (cylinder.table.empty()) continue;
    const std::string name = "cylinder " + std::to_string(k);
    if (!written(problem.temperatureK)) {
      refuse(problemKey(cylinderKey(k, "table"), "key"),
             name + "'s table over temperature needs the final temperature, loads.temperature_K");
    }
    const bool own = written(cylinder.stressFreeTemperatureK);
    const NumberRange ranges[] = {
        numberRange(study, "loads.temperature_K", study.base.temperatureK),
        own ? numberRange(study, cylinderKey(k, "stress_free_temperature_K"),
                          study.base.cylinders[k - 1].stressFreeTemperatureK)
            : numberRange(study, "loads.stress_free_temperature_K",
                          study.base.stressFreeTemperatureK)};
    const WrittenTableRow& first = cylinder.table.front();
    const WrittenTableRow& last = cylinder.table.back();
    for (const NumberRange& range : ranges) {
      for (const WrittenNumber* t : {&range.lowest, &range.highest}) {
        if (t->value >= first.temperatureK.value && t->value <= last.temperatureK.value) continue;
        refuse(range.subject, name + ": the path reaches " + t->text +
                                  " K, outside its table, which covers " + first.temperatureK.text +
                                  " K to " + last.temperatureK.text + " K");
      }
    }
  }
}

std::string imaginaryExponent(std::size_t number) {
  return "cylinder " + std::to_string(number) +
         ": its constants give a negative ratio of hoop to radial stiffness C_tt/C_rr, an "
         "imaginary exponent lambda = sqrt(C_tt/C_rr), for which the layer has no solution "
         "u = A r^lambda + B r^-lambda + K r";
}

// No variant has nine constants with an imaginary exponent: those of each
// combination of the cylinder's varied constants (of a table, at each final
// temperature), and at the two ends of a goal seek (between them the seek
// itself tells one).
void checkExponents(const Study& study) {
  for (std::size_t k = 1; k <= study.base.cylinders.size(); ++k) {
    const CylinderSpec& cylinder = study.base.cylinders[k - 1];
    if (!hasNineConstants(cylinder)) continue;
    const bool table = !cylinder.table.empty();
    const auto concerns = [table, k](const ParameterKey& key) {
      if (table) return key.kind == ParameterKey::Kind::processedLoad && key.index == 0;
      return (key.kind == ParameterKey::Kind::constant ||
              key.kind == ParameterKey::Kind::orthotropicConstant) &&
             key.cylinder == static_cast<int>(k);
    };
    const auto imaginary = [k](const Problem& problem) { return hasImaginaryExponent(problem, k); };
    const auto sought = study.seek ? parseParameterKey(study.seek->key) : std::nullopt;
    if (sought && concerns(*sought)) {
      // The number as written is the seek's in every variant.
      for (const WrittenNumber* end : {&study.seek->low, &study.seek->high}) {
        if (!imaginary(withValue(study.base, *sought, *end))) continue;
        refuse(seekKey("between", end == &study.seek->low ? "low" : "high"),
               imaginaryExponent(k) + " (with " + study.seek->key + " = " +
                   std::string(answerField(end->text)) + ")");
      }
      continue;
    }
    if (const auto found = findCombination(study, concerns, imaginary)) {
      if (found->empty()) refuse(problemKey(cylinderKey(k)), imaginaryExponent(k));
      std::string with;
      for (const VariedValue& v : *found) {
        const VariedParameter& parameter = study.varied[v.key];
        with += (with.empty() ? " (with " : ", ") + parameter.key + " = " +
                std::string(answerField(valueAt(parameter, v.value).text));
      }
      refuse(varyKey(study.varied[found->front().key].key, "key"),
             imaginaryExponent(k) + with + ")");
    }
  }
}

void checkProcessedRules(const Study& study) {
  const Problem problem = representativeOf(study);
  checkTemperatures(problem);
  checkEnds(problem);
  checkTablePaths(study, problem);
  checkExponents(study);
}

}  // namespace

// A message quotes what was written, which may hold control characters (a
// quoted key "a\tb"): written as escapes, the message stays one line.
StudyError::StudyError(Subject subject, const std::string& message)
    : runtime_error(printable(message)),
      subject_(std::move(subject)),
      message_(printable(message)) {}

StudyError::StudyError(const std::string& fileName, const std::string& message)
    : runtime_error(printable(whatLine(fileName, std::nullopt, message))),
      message_(printable(message)),
      fileName_(fileName) {}

StudyError::StudyError(const std::string& fileName, Location location, Subject subject,
                       const std::string& message)
    : runtime_error(printable(whatLine(fileName, location, message))),
      subject_(std::move(subject)),
      message_(printable(message)),
      fileName_(fileName),
      location_(location) {}

void checkStudy(Study& study) {
  checkProblem(study.base);
  if (study.seek && !study.varied.empty()) {
    refuse(seekKey("", "key"), "[seek] and [vary] cannot go together");
  }
  checkVary(study);
  if (study.seek) checkSeek(*study.seek, study.base);
  checkRadii(study);
  checkProcessedRules(study);
}

}  // namespace coax::study
