// The numbers of a problem, one row each: the key a study file writes it
// under, the record's member that holds it, what coaxstudy --answers calls
// it when the dialogue has no answer for it, what it means, and how the
// analysis takes it. The study reader, the check, the variants, --answers,
// the model and the Python binding all go through these rows, so a number is
// added by adding its row and the member it names.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>

#include "analysis/processing.h"
#include "model/cylinder_system.h"
#include "model/stored_problem.h"
#include "study/problem.h"

namespace coax::study {

// The step of a row into the model. It has no default, so that a row
// cannot leave it out.
template <typename Model>
struct StoreStep {
  using Function = void (*)(const WrittenNumber& number, Model& model);
  template <typename Lambda>
  constexpr StoreStep(Lambda lambda) : function(lambda) {
    static_assert(!std::is_same_v<Lambda, std::nullptr_t>, "a row's step into the model");
  }
  void operator()(const WrittenNumber& number, Model& model) const { function(number, model); }
  Function function;
};

template <typename Record, typename Model>
struct NumberKey {
  std::string_view key;  // within its table of a study file; also the Python keyword
  WrittenNumber Record::*member;
  // What --answers names when it refuses a problem for this number: "a
  // bore". Empty for a number the dialogue asks for, which --answers types
  // in the table's order.
  std::string_view beyondTheDialogue;
  std::string_view meaning;  // the unit and what the number stands for, for the binding
  // Puts the checked number (not written: an empty text) into the model in
  // SI; with no such step the analysis would never see the number.
  StoreStep<Model> store;
};

// The value of a number that may be left unwritten.
inline std::optional<Real> givenValue(const WrittenNumber& number) {
  if (number.text.empty()) return std::nullopt;
  return number.value;
}

inline Real valueOr0(const WrittenNumber& number) { return number.text.empty() ? 0 : number.value; }

// The loads of [loads] that the dialogue asks for, in its order; each
// defaults to "0".
inline constexpr NumberKey<Problem, LoadCase> dialogueLoads[] = {
    {"temperature_change_K", &Problem::temperatureChangeK, "",
     "the temperature change in K, negative for cooling",
     [](const WrittenNumber& n, LoadCase& m) { m.temperatureChange = n.value; }},
    {"axial_stress_MPa", &Problem::axialStressMPa, "",
     "the applied axial stress in MPa, over the whole cross-section",
     [](const WrittenNumber& n, LoadCase& m) {
       m.appliedAxialStress = stressFromMegapascals(n.value);
     }},
    {"radial_stress_MPa", &Problem::radialStressMPa, "",
     "the applied radial stress in MPa, at the outer surface",
     [](const WrittenNumber& n, LoadCase& m) {
       m.appliedRadialStress = stressFromMegapascals(n.value);
     }},
};

// A processed tube's bore, at the top of a study file.
inline constexpr NumberKey<Problem, Processing> boreNumber{
    "bore_radius_um", &Problem::boreRadiusUm, "a bore",
    "the radius in um of the bore that makes cylinder 1 a tube",
    [](const WrittenNumber& n, Processing& m) { m.boreRadius = radiusFromMicrons(valueOr0(n)); }};

// The numbers of [loads] that only a processed coating or tube has, each
// left unwritten by default.
inline constexpr NumberKey<Problem, Processing> processedLoads[] = {
    {"temperature_K", &Problem::temperatureK, "absolute temperatures",
     "the final temperature in K, with stress-free ones in place of changes",
     [](const WrittenNumber& n, Processing& m) { m.finalTemperature = givenValue(n); }},
    {"stress_free_temperature_K", &Problem::stressFreeTemperatureK, "stress-free temperatures",
     "the stress-free temperature in K of every cylinder without its own",
     [](const WrittenNumber& n, Processing& m) { m.stressFreeTemperature = givenValue(n); }},
    {"internal_pressure_MPa", &Problem::internalPressureMPa, "an internal pressure",
     "the pressure in MPa in the bore",
     [](const WrittenNumber& n, Processing& m) {
       m.internalPressure =
           n.text.empty() ? std::nullopt : std::optional(stressFromMegapascals(n.value));
     }},
    {"axial_strain", &Problem::axialStrain, "a prescribed axial strain",
     "the axial strain, prescribed in place of the axial force balance (0: plane strain)",
     [](const WrittenNumber& n, Processing& m) { m.axialStrain = givenValue(n); }},
};

// A processed coating's own numbers in a [[cylinder]] table, each left
// unwritten by default.
inline constexpr NumberKey<CylinderSpec, CylinderProcessing> processedCylinderNumbers[] = {
    {"temperature_change_K", &CylinderSpec::temperatureChangeK, "a temperature change of its own",
     "the cylinder's temperature change in K, in place of the load's",
     [](const WrittenNumber& n, CylinderProcessing& m) { m.temperatureChange = givenValue(n); }},
    {"stress_free_temperature_K", &CylinderSpec::stressFreeTemperatureK,
     "a stress-free temperature of its own",
     "the cylinder's stress-free temperature in K, in place of the load's",
     [](const WrittenNumber& n, CylinderProcessing& m) {
       m.stressFreeTemperature = givenValue(n);
     }},
    {"misfit_strain_transverse", &CylinderSpec::misfitStrainTransverse,
     "a transverse misfit strain",
     "the stress-free radial and hoop strain beside the thermal one, positive when the layer, "
     "free, would be larger",
     [](const WrittenNumber& n, CylinderProcessing& m) { m.misfitTransverse = valueOr0(n); }},
    {"misfit_strain_axial", &CylinderSpec::misfitStrainAxial, "an axial misfit strain",
     "the stress-free axial strain beside the thermal one",
     [](const WrittenNumber& n, CylinderProcessing& m) { m.misfitAxial = valueOr0(n); }},
    {"misfit_strain_radial", &CylinderSpec::misfitStrainRadial, "a radial misfit strain",
     "the stress-free radial strain, in place of the transverse one",
     [](const WrittenNumber& n, CylinderProcessing& m) { m.misfitRadial = givenValue(n); }},
    {"misfit_strain_hoop", &CylinderSpec::misfitStrainHoop, "a hoop misfit strain",
     "the stress-free hoop strain, in place of the transverse one",
     [](const WrittenNumber& n, CylinderProcessing& m) { m.misfitHoop = givenValue(n); }},
};

namespace keys_detail {

template <typename Row>
constexpr bool complete(const Row& row, bool dialogue) {
  return !row.key.empty() && row.member != nullptr && !row.meaning.empty() &&
         row.beyondTheDialogue.empty() == dialogue;
}

template <typename Rows>
constexpr bool allComplete(const Rows& rows, bool dialogue) {
  return std::all_of(std::begin(rows), std::end(rows),
                     [dialogue](const auto& row) { return complete(row, dialogue); });
}

constexpr std::string_view keyOf(std::string_view key) { return key; }
template <typename Row>
constexpr std::string_view keyOf(const Row& row) {
  return row.key;
}

// Whether no key of `a` is one of `b`'s.
template <typename A, typename B>
constexpr bool apart(const A& a, const B& b) {
  for (const auto& x : a) {
    for (const auto& y : b) {
      if (keyOf(x) == keyOf(y)) return false;
    }
  }
  return true;
}

// Whether no key is in the list twice.
template <typename Rows>
constexpr bool distinct(const Rows& rows) {
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    for (std::size_t j = i + 1; j < std::size(rows); ++j) {
      if (keyOf(rows[i]) == keyOf(rows[j])) return false;
    }
  }
  return true;
}

}  // namespace keys_detail

// A row cannot be half written: each has its key, its member, its meaning
// and (StoreStep has no default) its step into the model, and --answers a
// phrase for every number the dialogue does not ask for.
static_assert(keys_detail::allComplete(dialogueLoads, true),
              "a row of dialogueLoads needs its key, member, meaning and store, and no phrase");
static_assert(keys_detail::complete(boreNumber, false),
              "boreNumber needs its key, member, phrase, meaning and store");
static_assert(keys_detail::allComplete(processedLoads, false),
              "a row of processedLoads needs its key, member, phrase, meaning and store");
static_assert(keys_detail::allComplete(processedCylinderNumbers, false),
              "a row of processedCylinderNumbers needs its key, member, phrase, meaning and store");
// Nor can a key name two numbers of one table of a study file.
static_assert(keys_detail::distinct(dialogueLoads) && keys_detail::distinct(processedLoads) &&
                  keys_detail::apart(dialogueLoads, processedLoads),
              "a key of [loads] is in the tables once");
static_assert(keys_detail::distinct(processedCylinderNumbers),
              "a key of [[cylinder]] is in the tables once");

}  // namespace coax::study
