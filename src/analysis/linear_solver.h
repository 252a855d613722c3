// Solving the equations and unpacking a, b and the axial strain.
#pragma once

#include "model/cylinder_system.h"

namespace coax {

// Eliminates a working copy of the equations in row order and unpacks the
// solution; false, with the solution untouched, for a singular system.
bool solveEquations(CylinderSystem& system);

// Brings a row with a nonzero entry in column `step` up to row `step`; false
// when there is none: the system is singular.
bool exchangePivotRow(CylinderSystem& system, int step);

}  // namespace coax
