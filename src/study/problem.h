// A problem as a user writes it outside the dialogue (a study file, the
// Python package): every number keeps the text it was written as, so that it
// means what the same text typed into the dialogue means and an answers file
// can type it again, and the value read from that text by the dialogue's
// reader. A front end fills in what was written; checkStudy refuses what the
// dialogue would not accept and works out the rest (each number's value, each
// library material's row).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/cylinder_system.h"

namespace coax::study {

struct WrittenNumber {
  // As written, one answer line: "7.1", "-800", "1E-3", "  0.19". Empty when
  // the number was not written: no answer the dialogue takes is empty.
  std::string text;
  Real value = 0;  // what the dialogue's reader makes of the text
};

// The six constants of a typed-in material, in the dialogue's units and
// order: axial and transverse modulus (GPa), nu12, nu13, axial and
// transverse expansivity (microstrain/K).
inline constexpr int materialConstantCount = 6;
using TypedConstants = std::array<WrittenNumber, materialConstantCount>;

// The nine constants of a typed-in cylindrically orthotropic material, in
// the order of orthotropicConstantKeys: radial, hoop and axial modulus (GPa),
// nu_r_theta, nu_z_r, nu_z_theta, radial, hoop and axial expansivity
// (microstrain/K). The axial modulus and expansivity have the names of the
// six constants' own: a front end writes each of the two into both arrays,
// so that `constants` and `orthotropic` each hold every key of their set.
inline constexpr int orthotropicConstantCount = 9;
using OrthotropicConstants = std::array<WrittenNumber, orthotropicConstantCount>;

// One row of a typed-in material's constants over temperature.
struct WrittenTableRow {
  WrittenNumber temperatureK;
  TypedConstants constants;
  OrthotropicConstants orthotropic;
};

struct CylinderSpec {
  WrittenNumber outerRadiusUm;
  std::optional<std::string> material;  // a library letter or name as written: "a", "SiC"
  std::optional<char> libraryLetter;    // its row, 'A'..'L'; empty for a typed-in material
  TypedConstants constants;             // of a typed-in material (no material)
  OrthotropicConstants orthotropic;     // of a typed-in orthotropic material

  // A processed coating's own numbers; an empty text was not written.
  WrittenNumber temperatureChangeK;      // in place of the load's
  WrittenNumber stressFreeTemperatureK;  // in place of the load's default
  WrittenNumber misfitStrainTransverse;  // dimensionless
  WrittenNumber misfitStrainAxial;
  WrittenNumber misfitStrainRadial;  // the two apart, in place of the transverse one
  WrittenNumber misfitStrainHoop;
  // A typed-in material's constants as a table over temperature, in place
  // of `constants`: rows in increasing temperature.
  std::vector<WrittenTableRow> table;
};

struct Problem {
  int points = 0;                       // per cylinder, 2..30
  bool defaultSystem = false;           // the built-in graphite core in a SiC sheath
  std::vector<CylinderSpec> cylinders;  // empty for the default system
  WrittenNumber temperatureChangeK{"0", 0};
  WrittenNumber axialStressMPa{"0", 0};
  WrittenNumber radialStressMPa{"0", 0};

  // A processed coating or tube; an empty text was not written. None of
  // them written, the problem is the dialogue's.
  WrittenNumber boreRadiusUm;            // cylinder 1 a tube
  WrittenNumber temperatureK;            // the final temperature
  WrittenNumber stressFreeTemperatureK;  // every cylinder's, unless its own
  WrittenNumber internalPressureMPa;     // in the bore
  WrittenNumber axialStrain;             // prescribed, in place of the axial force
  bool closedEnds = false;               // end caps on the bore
};

// Whether any number or setting of a processed coating or tube is written,
// or a cylinder has nine constants: such a problem is no dialogue's.
bool isProcessed(const Problem& problem);

// Whether the cylinder's own constants, or a row of its table, are written
// with a key that only the nine constants have (hoop_modulus_GPa, nu_z_r...).
bool hasNineConstants(const CylinderSpec& cylinder);

// How many cylinders the problem has (the default system has 2).
inline int cylinderCountOf(const Problem& problem) {
  return problem.defaultSystem ? 2 : static_cast<int>(problem.cylinders.size());
}

}  // namespace coax::study
