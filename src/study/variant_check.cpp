// The rules that concern every variant of a study: its radii, a bore within
// cylinder 1, and what the processing of a coating or tube takes.
#include <algorithm>
#include <stdexcept>

#include "study/answer_text.h"
#include "study/material_check.h"
#include "study/parameter_key.h"
#include "study/study_check.h"
#include "study/system_builder.h"

namespace coax::study {
namespace {

// The least and greatest value of a number over all variants: its varied
// values, the goal seek's ends, or the number as written.
struct NumberRange {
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

NumberRange rangeOf(const Study& study, const std::string& key, const WrittenNumber& written) {
  for (const VariedParameter& parameter : study.varied) {
    if (parameter.key != key) continue;
    const std::vector<WrittenNumber> values = extremeCandidates(parameter);
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end(), lessByValue);
    return {*lowest, *highest, varyKey(key, "key"), true};
  }
  if (study.seek && study.seek->key == key) {
    return {study.seek->low, study.seek->high, seekKey("between"), true};
  }
  return {written, written, problemKey(key), false};
}

NumberRange radiusRange(const Study& study, std::size_t cylinder) {
  return rangeOf(study, cylinderKey(cylinder, outerRadiusKey),
                 study.base.cylinders[cylinder - 1].outerRadiusUm);
}

// The bore's radius over all variants; 0 without a bore.
NumberRange boreRange(const Study& study) {
  NumberRange bore = rangeOf(study, std::string(boreNumber.key), study.base.*boreNumber.member);
  if (!bore.varied && bore.lowest.text.empty()) return {{"0", 0}, {"0", 0}, {}, false};
  return bore;
}

// A bore lies within cylinder 1 in every variant: greater than 0 and less
// than its outer radius, compared as the radii are, in metres.
void checkBoreWithin(const Study& study, const NumberRange& bore, const NumberRange& core) {
  const bool written = !(study.base.*boreNumber.member).text.empty() || bore.varied;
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

}  // namespace

// Radii vary independently, so every variant's radii increase exactly when
// each cylinder's least radius exceeds the greatest radius inside it; the
// comparison is the dialogue's, on the radii converted to metres (the
// conversion keeps the order of the values).
void checkRadii(const Study& study) {
  NumberRange inner = boreRange(study);
  if (study.base.defaultSystem) {
    checkBoreWithin(study, inner, NumberRange{{"15", 15}, {"15", 15}, {}, false});
    return;
  }
  for (std::size_t cylinder = 1; cylinder <= study.base.cylinders.size(); ++cylinder) {
    const NumberRange outer = radiusRange(study, cylinder);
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

namespace {

// Which numbers are written is the same in every variant: the processing's
// rules on it are checked on the problem with each varied key at its first
// value.
Problem representativeOf(const Study& study) {
  Problem problem = study.base;
  for (const VariedParameter& parameter : study.varied) {
    problem = withValue(problem, parameter.key, valueAt(parameter, 0));
  }
  if (study.seek) problem = withValue(problem, study.seek->key, study.seek->low);
  return problem;
}

bool varies(const Study& study, std::string_view key) {
  return (study.seek && study.seek->key == key) ||
         std::any_of(study.varied.begin(), study.varied.end(),
                     [key](const VariedParameter& parameter) { return parameter.key == key; });
}

// Where a key is given, the same in every variant: its line of [vary], the
// seek's key, or as written (at `part`).
Subject placeOf(const Study& study, const std::string& key, std::string part = "") {
  if (!varies(study, key)) return problemKey(key, std::move(part));
  if (study.seek && study.seek->key == key) return seekKey("vary");
  return varyKey(key, "key");
}

// Where a rule between two keys given together is refused: at the first,
// unless only the second varies, whose values then make the variants that
// break it.
Subject placeOfPair(const Study& study, const std::string& first, const std::string& second,
                    std::string part = "") {
  if (!varies(study, first) && varies(study, second)) return placeOf(study, second);
  return placeOf(study, first, std::move(part));
}

[[noreturn]] void refuseCylinder(Subject subject, std::size_t k, const std::string& message) {
  refuse(std::move(subject), "cylinder " + std::to_string(k) + message);
}

// The check's words for the processing's refusal of which numbers are
// given, at the key given where a variant's is. A refusal of the variant's
// values is left to the rules over every variant that follow, which name
// the variant.
void refuseGiven(const Study& study, const ProcessingRefusal& refused) {
  const auto k = static_cast<std::size_t>(refused.cylinder);
  switch (refused.fault) {
    case ProcessingFault::mixedTemperatures:
      refuseCylinder(
          placeOfPair(study, cylinderKey(k, "temperature_change_K"), "loads.temperature_K"), k,
          ": temperature_change_K cannot go with loads.temperature_K: give "
          "stress_free_temperature_K instead");
    case ProcessingFault::noFinalTemperature:
      if (k == 0) {
        refuse(placeOf(study, "loads.stress_free_temperature_K"),
               "a stress-free temperature needs the final temperature, loads.temperature_K");
      }
      refuseCylinder(placeOf(study, cylinderKey(k, "stress_free_temperature_K")), k,
                     ": a stress-free temperature needs the final temperature, "
                     "loads.temperature_K");
    case ProcessingFault::noStressFreeTemperature:
      // Of the default system's cylinders only [loads] can give one.
      if (study.base.defaultSystem) {
        refuse(varies(study, "loads.temperature_K") ? placeOf(study, "loads.temperature_K")
                                                    : problemKey("loads"),
               "loads.temperature_K needs loads.stress_free_temperature_K");
      }
      refuseCylinder(problemKey(cylinderKey(k)), k,
                     " has no stress_free_temperature_K, and [loads] gives none for every "
                     "cylinder");
    case ProcessingFault::pressureWithoutBore:
      refuse(placeOf(study, "loads.internal_pressure_MPa"),
             "an internal pressure needs a bore: bore_radius_um");
    case ProcessingFault::closedEndsWithoutBore:
      refuse(problemKey("loads.closed_ends"), "closed ends need a bore: bore_radius_um");
    case ProcessingFault::closedEndsWithStrain:
      refuse(placeOfPair(study, "loads.closed_ends", "loads.axial_strain"),
             "closed ends cannot go with loads.axial_strain: a prescribed axial strain takes "
             "the end caps' force");
    case ProcessingFault::tableWithoutTemperature:
      refuse(problemKey(cylinderKey(k, "table"), "key"),
             "cylinder " + std::to_string(k) +
                 "'s table over temperature needs the final temperature, loads.temperature_K");
    case ProcessingFault::boreOutsideCore:
    case ProcessingFault::tableNotRising:
    case ProcessingFault::mixedConstants:
    case ProcessingFault::pathOutsideTable:
    case ProcessingFault::imaginaryExponent:
      return;
  }
}

bool isTemperatureFault(ProcessingFault fault) {
  return fault == ProcessingFault::mixedTemperatures ||
         fault == ProcessingFault::noFinalTemperature ||
         fault == ProcessingFault::noStressFreeTemperature;
}

// The first value other than 0 that a load takes over the variants, in
// their order (a seek's low end before its high one), if any.
std::optional<WrittenNumber> firstNonZero(const Study& study, const std::string& key,
                                          const WrittenNumber& written) {
  const NumberRange range = rangeOf(study, key, written);
  if (range.lowest.value == 0 && range.highest.value == 0) return std::nullopt;
  for (const VariedParameter& parameter : study.varied) {
    if (parameter.key != key) continue;
    for (std::size_t i = 0; i < valueCount(parameter); ++i) {
      if (valueAt(parameter, i).value != 0) return valueAt(parameter, i);
    }
  }
  return range.lowest.value != 0 ? range.lowest : range.highest;
}

// A load that another key replaces is refused beside it when any variant
// gives it a value other than 0 (0 is the load absent), with that value
// when it varies.
void refuseReplaced(const Study& study, const std::string& load, const WrittenNumber& written,
                    const Subject& place, const std::string& message) {
  const auto value = firstNonZero(study, load, written);
  if (!value) return;
  if (!varies(study, load)) refuse(place, message);
  refuse(place, message + " (with " + load + " = " + std::string(answerField(value->text)) + ")");
}

// A final temperature takes the place of the load's temperature change, and
// a prescribed axial strain that of the applied axial stress: the processing
// takes no part of those loads beside them, so it refuses neither. A study
// that gives both, the load other than 0 in some variant, is refused here
// (the final temperature or the strain, given in one variant, is given in
// every one), in the order of the processing's rules: the change before
// the rules on the temperatures, the stress after the rule on the pressure.
void checkReplacedLoads(const Study& study, const Problem& problem,
                        const std::optional<ProcessingRefusal>& refused) {
  const std::string change = "loads.temperature_change_K", absolute = "loads.temperature_K";
  if (!problem.temperatureK.text.empty()) {
    refuseReplaced(study, change, study.base.temperatureChangeK,
                   placeOfPair(study, change, absolute),
                   "loads.temperature_change_K cannot go with loads.temperature_K: give "
                   "temperature changes, or a final temperature with stress-free ones");
  }
  if (refused && (isTemperatureFault(refused->fault) ||
                  refused->fault == ProcessingFault::pressureWithoutBore)) {
    refuseGiven(study, *refused);
  }
  const std::string stress = "loads.axial_stress_MPa", strain = "loads.axial_strain";
  if (!problem.axialStrain.text.empty()) {
    refuseReplaced(study, stress, study.base.axialStressMPa, placeOfPair(study, strain, stress),
                   "loads.axial_strain prescribes the axial strain and cannot go with "
                   "loads.axial_stress_MPa");
  }
}

// A final or stress-free temperature is above 0 K in every variant where
// it is given.
void checkAbove0K(const Study& study, const std::string& key, const WrittenNumber& written,
                  const std::string& name) {
  const NumberRange range = rangeOf(study, key, written);
  if ((!range.varied && written.text.empty()) || range.lowest.value > 0) return;
  refuse(range.subject, absoluteTemperature(name, range.lowest.text, range.varied));
}

void checkAbsoluteTemperatures(const Study& study) {
  for (const auto& [key, written] :
       {std::pair{"loads.temperature_K", &Problem::temperatureK},
        {"loads.stress_free_temperature_K", &Problem::stressFreeTemperatureK}}) {
    checkAbove0K(study, key, study.base.*written, key);
  }
  for (std::size_t k = 1; k <= study.base.cylinders.size(); ++k) {
    checkAbove0K(study, cylinderKey(k, "stress_free_temperature_K"),
                 study.base.cylinders[k - 1].stressFreeTemperatureK,
                 "cylinder " + std::to_string(k) + ": stress_free_temperature_K");
  }
}

// A cylinder's radial or hoop misfit beside its transverse one, in any
// form: given in one variant, a key is given in every one.
void checkMisfitsApart(const Study& study, const Problem& problem) {
  for (std::size_t k = 1; k <= problem.cylinders.size(); ++k) {
    const std::string_view apart = misfitBesideTransverse(problem.cylinders[k - 1]);
    if (apart.empty()) continue;
    refuse(placeOfPair(study, cylinderKey(k, apart), cylinderKey(k, "misfit_strain_transverse"),
                       "key"),
           misfitsApart(k, apart));
  }
}

// A table's temperatures hold every variant's path, from the cylinder's
// stress-free temperature to the final one (which the processing has seen
// given).
void checkTablePaths(const Study& study, const Problem& problem) {
  for (std::size_t k = 1; k <= problem.cylinders.size(); ++k) {
    const CylinderSpec& cylinder = problem.cylinders[k - 1];
    if (cylinder.table.empty()) continue;
    const std::string name = "cylinder " + std::to_string(k);
    const bool own = !cylinder.stressFreeTemperatureK.text.empty();
    const NumberRange ranges[] = {
        rangeOf(study, "loads.temperature_K", study.base.temperatureK),
        own ? rangeOf(study, cylinderKey(k, "stress_free_temperature_K"),
                      study.base.cylinders[k - 1].stressFreeTemperatureK)
            : rangeOf(study, "loads.stress_free_temperature_K", study.base.stressFreeTemperatureK)};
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
      if (table) {
        return key.kind == ParameterKey::Kind::processedLoad &&
               processedLoads[static_cast<std::size_t>(key.index)].member == &Problem::temperatureK;
      }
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

}  // namespace

void checkProcessedRules(const Study& study) {
  checkAbsoluteTemperatures(study);
  const Problem problem = representativeOf(study);
  checkMisfitsApart(study, problem);
  const std::optional<ProcessingRefusal> refused = processingRefusal(problem);
  checkReplacedLoads(study, problem, refused);
  if (refused) refuseGiven(study, *refused);
  checkTablePaths(study, problem);
  checkExponents(study);
  // The problem is a variant, and each of its values is refused above.
  if (refused) throw std::logic_error("the processing refuses a variant that the check accepts");
}

}  // namespace coax::study
