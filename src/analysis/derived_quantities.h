// The numbers a design study looks at, derived from a complete analysis,
// each in the dialogue's units (microns, MPa, GPa, microstrain per K).
#pragma once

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
// The same, with the unit load cases solved in `scratch` (its contents are
// replaced), which saves a model's allocation per call.
std::vector<Real> derivedQuantities(const CylinderSystem& solved, CylinderSystem& scratch);

// How many derivedQuantities gives for a number of cylinders.
int derivedQuantityCount(int cylinderCount);

}  // namespace coax
