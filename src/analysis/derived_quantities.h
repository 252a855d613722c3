// The numbers a design study looks at, derived from a complete analysis,
// each in the dialogue's units (microns, MPa, GPa, microstrain per K).
#pragma once

#include <array>
#include <vector>

#include "model/cylinder_system.h"

namespace coax {

// In this order, for N cylinders:
//   the axial strain and the radial displacement at the outer surface (µm);
//   for each interface k = 1..N-1: its radius (the outer radius of cylinder
//     k), the radial stress there (from the inner side), the hoop and axial
//     stress on its inner and outer side;
//   for each cylinder: the least and greatest radial, hoop and axial stress
//     and the greatest von Mises and Tresca stress over its sample points;
//   the effective axial and transverse expansivity and axial modulus of the
//     whole assemblage, NaN where their unit load case does not solve.
// The stresses are the very values of the stress tables, converted to MPa as
// the result files convert them.
std::vector<Real> derivedQuantities(const CylinderSystem& solved);

// The unit load cases of the effective properties, kept from one call to the
// next: problems that differ only in their loads or points (most studies)
// share them, which saves two of a variant's three solutions.
struct UnitLoadCases {
  CylinderSystem scratch;  // where they are solved
  bool known = false;      // whether scratch's cylinders gave `properties`
  std::array<Real, 3> properties{};
};

// The same, with the unit load cases taken from `cases` when its cylinders
// are the solved model's, and solved there otherwise.
std::vector<Real> derivedQuantities(const CylinderSystem& solved, UnitLoadCases& cases);

// How many derivedQuantities gives for a number of cylinders.
int derivedQuantityCount(int cylinderCount);

}  // namespace coax
