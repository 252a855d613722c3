// A problem as a user writes it outside the dialogue (a study file, the
// Python package): every number keeps the text it was written as, so that it
// means what the same text typed into the dialogue means and an answers file
// can type it again, and the value read from that text by the dialogue's
// reader.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/cylinder_system.h"

namespace coax::study {

struct WrittenNumber {
  std::string text;  // as the dialogue would take it: "7.1", "-800", "1E-3"
  Real value = 0;    // what the dialogue's reader makes of the text
};

// The six constants of a typed-in material, in the dialogue's units and
// order: axial and transverse modulus (GPa), nu12, nu13, axial and
// transverse expansivity (microstrain/K).
inline constexpr int materialConstantCount = 6;
using TypedConstants = std::array<WrittenNumber, materialConstantCount>;

struct CylinderSpec {
  WrittenNumber outerRadiusUm;
  std::optional<char> libraryLetter;  // 'A'..'L' (upper case) for a library material
  TypedConstants constants;           // when libraryLetter is empty
};

struct Problem {
  int points = 0;              // per cylinder, 2..30
  bool defaultSystem = false;  // the built-in graphite core in a SiC sheath
  std::vector<CylinderSpec> cylinders;  // empty for the default system
  WrittenNumber temperatureChangeK{"0", 0};
  WrittenNumber axialStressMPa{"0", 0};
  WrittenNumber radialStressMPa{"0", 0};
};

// How many cylinders the problem has (the default system has 2).
inline int cylinderCountOf(const Problem& problem) {
  return problem.defaultSystem ? 2 : static_cast<int>(problem.cylinders.size());
}

}  // namespace coax::study
