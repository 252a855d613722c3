// The varied keys of a study and its goal seek: each key one the problem
// has, each value a number the dialogue reads, a range's values worked out.
#include <algorithm>

#include "numbers/number_syntax.h"
#include "study/answer_text.h"
#include "study/decimal_range.h"
#include "study/name_advice.h"
#include "study/parameter_key.h"
#include "study/quantity_names.h"
#include "study/range_values.h"
#include "study/study_check.h"

namespace coax::study {
namespace {

constexpr std::int64_t largestRangeCount = 1000000;
constexpr std::size_t mostVariants = 1000000000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Every key a study of `cylinderCount` cylinders can vary, for advice.
std::vector<std::string> parameterKeys(int cylinderCount) {
  std::vector<std::string> keys{"points", std::string(boreNumber.key)};
  for (const auto& load : dialogueLoads) keys.push_back("loads." + std::string(load.key));
  for (const auto& load : processedLoads) keys.push_back("loads." + std::string(load.key));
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
    for (const auto& own : processedCylinderNumbers) {
      keys.push_back(cylinderKey(static_cast<std::size_t>(c), own.key));
    }
  }
  return keys;
}

ParameterKey checkedKey(std::string_view key, const Subject& subject, const Problem& base) {
  const auto parsed = parseParameterKey(key);
  // Appended, not added to "\"": g++ -O3 takes that for an overlapping copy.
  std::string quoted(1, '"');
  quoted += key;
  quoted += '"';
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

}  // namespace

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

}  // namespace coax::study
