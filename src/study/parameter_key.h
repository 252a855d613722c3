// The numbers of a problem that a study can vary, named by their keys:
// "points", "loads.temperature_change_K", "cylinder.2.outer_radius_um",
// "cylinder.3.nu12".
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "study/problem.h"

namespace coax::study {

// The keys of [loads], in the dialogue's order.
inline constexpr std::array<std::string_view, 3> loadKeys{"temperature_change_K",
                                                          "axial_stress_MPa", "radial_stress_MPa"};

// The keys of a typed-in material, in the order of TypedConstants.
inline constexpr std::array<std::string_view, materialConstantCount> constantKeys{
    "axial_modulus_GPa",        "transverse_modulus_GPa",       "nu12", "nu13",
    "axial_expansivity_per_MK", "transverse_expansivity_per_MK"};

inline constexpr std::string_view outerRadiusKey = "outer_radius_um";

struct ParameterKey {
  enum class Kind { points, load, outerRadius, constant };
  Kind kind = Kind::points;
  int cylinder = 0;  // from 1, for outerRadius and constant
  int index = 0;     // into loadKeys or constantKeys
};

// The key's meaning from its spelling alone (a cylinder number is written
// without sign or leading zeros); whether the problem has that cylinder is
// the caller's question.
std::optional<ParameterKey> parseParameterKey(std::string_view key);

// The six constants of a library row as the library lists them ("400",
// "0.19", "4.34"), each text reading back as the row's value.
TypedConstants libraryConstants(char letter);

// The problem with one number set; a library material whose constant is set
// becomes a typed-in material with the library's other constants. A key the
// problem does not have throws std::invalid_argument.
Problem withValue(const Problem& problem, const ParameterKey& key, const WrittenNumber& value);

}  // namespace coax::study
