// Solving the equations and unpacking a, b and the axial strain.
#pragma once

#include "model/cylinder_system.h"
#include "textio/text_stream.h"

namespace coax {

// Eliminates a working copy of the equations in row order and unpacks the
// solution; a singular system ends the run (message, one line read, exit 1).
void solveEquations(CylinderSystem& system, Console& console);

// Brings a row with a nonzero entry in column `step` up to row `step`, or
// ends the run as singular.
void exchangePivotRow(CylinderSystem& system, Console& console, int step);

}  // namespace coax
