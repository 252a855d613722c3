// The one check of a study, whichever front end built it: every refusal
// names what it concerns (a Subject) and leaves placing it in a file to the
// file's reader. Here the problem's own numbers and materials, and the
// order of the parts.
#include "study/study_check.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "model/material_store.h"
#include "numbers/number_syntax.h"
#include "study/answer_text.h"
#include "study/name_advice.h"
#include "study/parameter_key.h"
#include "study/syntax_messages.h"

namespace coax::study {
namespace {

constexpr std::size_t fewestCylinders = 2;

std::string whatLine(const std::string& fileName, const std::optional<Location>& location,
                     const std::string& message) {
  if (fileName.empty()) return message;
  if (!location) return fileName + ": " + message;
  return fileName + ":" + std::to_string(location->line) + ":" + std::to_string(location->column) +
         ": " + message;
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

}  // namespace

void refuse(Subject subject, const std::string& message) {
  throw StudyError(std::move(subject), message);
}

Subject problemKey(std::string key, std::string part) {
  return Subject{"", std::move(key), std::move(part), 0};
}

Subject varyKey(const std::string& key, std::string part, std::size_t element) {
  return Subject{"vary", key, std::move(part), element};
}

Subject seekKey(std::string key, std::string part) {
  return Subject{"seek", std::move(key), std::move(part), 0};
}

std::string cylinderKey(std::size_t number, std::string_view name) {
  std::string key = "cylinder." + std::to_string(number);
  if (name.empty()) return key;
  // Appended, not added to ".": g++ -O3 takes that for an overlapping copy.
  key += '.';
  key += name;
  return key;
}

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

void checkPoints(WrittenNumber& number, const Subject& subject, std::string_view rule) {
  const auto whole = wholeAnswer(number.text);
  if (!whole || *whole < 2 || *whole > maxPoints) refuse(subject, std::string(rule));
  number.value = *whole;
}

std::string_view misfitBesideTransverse(const CylinderSpec& cylinder) {
  if (cylinder.misfitStrainTransverse.text.empty()) return "";
  if (!cylinder.misfitStrainRadial.text.empty()) return "misfit_strain_radial";
  if (!cylinder.misfitStrainHoop.text.empty()) return "misfit_strain_hoop";
  return "";
}

std::string misfitsApart(std::size_t number, std::string_view key) {
  return "cylinder " + std::to_string(number) + ": " + std::string(key) +
         " cannot go with misfit_strain_transverse: give the transverse misfit, or the radial "
         "and the hoop misfit apart";
}

std::string absoluteTemperature(const std::string& name, const std::string& text, bool varied) {
  return name + " (" + text + " K) must be greater than 0 K" + (varied ? " in every variant" : "") +
         ": it is an absolute temperature";
}

namespace {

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

std::string_view firstNineOnly(const OrthotropicConstants& constants) {
  for (std::size_t i = 0; i < constants.size(); ++i) {
    if (isNineOnly(i) && !constants[i].text.empty()) return orthotropicConstantKeys[i];
  }
  return "";
}

std::string_view firstNineOnly(const CylinderSpec& cylinder) {
  if (const std::string_view own = firstNineOnly(cylinder.orthotropic); !own.empty()) return own;
  for (const WrittenTableRow& row : cylinder.table) {
    if (const std::string_view key = firstNineOnly(row.orthotropic); !key.empty()) return key;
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

// The first key of the six alone and of the nine alone that a row has.
struct RowKeys {
  std::optional<std::size_t> six;
  std::string_view nine;
  bool any() const { return six || !nine.empty(); }
};

RowKeys rowKeysOf(const WrittenTableRow& row) {
  return {firstSixOnly(row.constants), firstNineOnly(row.orthotropic)};
}

// The rows take the set of the first row with a key of one set alone; a row
// with a key of both, or of the other set, is the one that mixes them.
void checkRowSet(const RowKeys& own, const RowKeys& first, const Subject& subject,
                 const std::string& rowName) {
  if (own.six && (!own.nine.empty() || !first.nine.empty())) {
    refuse(subject, mixedConstants(rowName, constantKeys[*own.six],
                                   own.nine.empty() ? first.nine : own.nine));
  }
  if (!own.nine.empty() && first.six) {
    refuse(subject, mixedConstants(rowName, constantKeys[*first.six], own.nine));
  }
}

// A row's temperature is absolute, as the final and stress-free ones are:
// above 0 K, where a temperature change may take any sign.
void checkAbsolute(const WrittenNumber& temperature, const Subject& subject,
                   const std::string& name) {
  if (temperature.value > 0) return;
  refuse(subject, absoluteTemperature(name, temperature.text, false));
}

// A typed-in material's rows over temperature: each complete, of one set of
// constants, in strictly increasing absolute temperature.
void checkTable(CylinderSpec& cylinder, std::size_t number) {
  const std::string name = "cylinder " + std::to_string(number);
  const std::string key = cylinderKey(number, "table");
  RowKeys first;
  for (const WrittenTableRow& row : cylinder.table) {
    first = rowKeysOf(row);
    if (first.any()) break;
  }
  const std::string_view nine = first.nine;
  for (std::size_t r = 0; r < cylinder.table.size(); ++r) {
    WrittenTableRow& row = cylinder.table[r];
    const Subject subject{"", key, "", r + 1};
    const std::string rowName = name + ", table row " + std::to_string(r + 1);
    if (row.temperatureK.text.empty()) refuse(subject, rowName + " has no temperature_K");
    checkNumber(row.temperatureK, subject, "temperature_K");
    checkAbsolute(row.temperatureK, subject, rowName + ": temperature_K");
    checkRowSet(rowKeysOf(row), first, subject, rowName);
    if (!nine.empty()) {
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
  for (const auto& own : processedCylinderNumbers) {
    checkWritten(cylinder.*own.member, cylinderKey(number, own.key), own.key);
  }
  if (const std::string_view apart = misfitBesideTransverse(cylinder); !apart.empty()) {
    refuse(problemKey(cylinderKey(number, apart), "key"), misfitsApart(number, apart));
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
  for (const auto& load : dialogueLoads) {
    checkNumber(problem.*load.member, problemKey("loads." + std::string(load.key)), load.key);
  }
  checkWritten(problem.*boreNumber.member, std::string(boreNumber.key), boreNumber.key);
  for (const auto& load : processedLoads) {
    checkWritten(problem.*load.member, "loads." + std::string(load.key), load.key);
  }
  checkCylinders(problem);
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
