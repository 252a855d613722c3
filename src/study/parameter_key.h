// The numbers of a problem that a study can vary, named by their keys:
// "points", "loads.temperature_change_K", "cylinder.2.outer_radius_um",
// "cylinder.3.nu12".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "study/problem.h"
#include "study/problem_keys.h"

namespace coax::study {

// The keys of a typed-in material, in the order of TypedConstants.
inline constexpr std::array<std::string_view, materialConstantCount> constantKeys{
    "axial_modulus_GPa",        "transverse_modulus_GPa",       "nu12", "nu13",
    "axial_expansivity_per_MK", "transverse_expansivity_per_MK"};

// The keys of a typed-in orthotropic material, in the order of
// OrthotropicConstants; the axial ones are also keys of the six.
inline constexpr std::array<std::string_view, orthotropicConstantCount> orthotropicConstantKeys{
    "radial_modulus_GPa",
    "hoop_modulus_GPa",
    "axial_modulus_GPa",
    "nu_r_theta",
    "nu_z_r",
    "nu_z_theta",
    "radial_expansivity_per_MK",
    "hoop_expansivity_per_MK",
    "axial_expansivity_per_MK"};

// The constants named alike in both sets: (index into constantKeys, into
// orthotropicConstantKeys).
inline constexpr std::array<std::array<int, 2>, 2> sharedConstants{{{0, 2}, {4, 8}}};

// Whether orthotropicConstantKeys[index] is a key of the nine alone.
bool isNineOnly(std::size_t index);

inline constexpr std::string_view outerRadiusKey = "outer_radius_um";

inline constexpr std::string_view closedEndsKey = "closed_ends";

static_assert(keys_detail::apart(processedCylinderNumbers, constantKeys) &&
                  keys_detail::apart(processedCylinderNumbers, orthotropicConstantKeys) &&
                  keys_detail::apart(processedCylinderNumbers, std::array{outerRadiusKey}),
              "a key of [[cylinder]] is in the tables once");
static_assert(keys_detail::apart(processedLoads, std::array{closedEndsKey}),
              "a key of [loads] is in the tables once");

// Every key that [loads] and a [[cylinder]] table take, for the reader to
// refuse the others and for its advice to name the table a key belongs in.
const std::vector<std::string_view>& loadsTableKeys();
const std::vector<std::string_view>& cylinderTableKeys();

struct ParameterKey {
  enum class Kind {
    points,
    load,
    outerRadius,
    constant,
    processedLoad,
    processedCylinder,
    bore,
    orthotropicConstant,  // one of the nine's own: never a shared one, which is a constant
  };
  Kind kind = Kind::points;
  int cylinder = 0;  // from 1, for outerRadius, constant, processedCylinder, orthotropicConstant
  int index = 0;     // into dialogueLoads, constantKeys, processedLoads,
                     // processedCylinderNumbers or orthotropicConstantKeys
};

// The key's meaning from its spelling alone (a cylinder number is written
// without sign or leading zeros); whether the problem has that cylinder is
// the caller's question.
std::optional<ParameterKey> parseParameterKey(std::string_view key);

// What is wrong with the cylinder number of a key "cylinder.<K>...." in a
// problem of `cylinderCount` cylinders: a sign, a leading zero, 0, or more
// than the count; nullopt when K is none of these.
std::optional<std::string> cylinderNumberFault(std::string_view key, int cylinderCount);

// The six constants of a library row as the library lists them ("400",
// "0.19", "4.34"), each text reading back as the row's value.
TypedConstants libraryConstants(char letter);

// Sets one number of a problem; a library material whose constant is set
// becomes a typed-in material with the library's other constants. A key the
// problem does not have throws std::invalid_argument. Setting a key again
// sets only its own field, so a problem made from another by setting some
// of its keys anew is the one made from the start.
void setValue(Problem& problem, const ParameterKey& key, const WrittenNumber& value);
// The problem with one number set.
Problem withValue(const Problem& problem, const ParameterKey& key, const WrittenNumber& value);

}  // namespace coax::study
