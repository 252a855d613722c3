// The boundary-condition equations of the cylinders.
#pragma once

#include "analysis/linear_solver.h"
#include "model/cylinder_system.h"

namespace coax {

// Sets equationCount to 2 x cylinderCount and zeroes the whole coefficient
// matrix (not the right-hand side).
void clearEquations(CylinderSystem& system);

// Writes rows 1..2N of the coefficient matrix and right-hand side, computed
// in `Number` (Real, or CheckedReal to look at every operation's faults). It
// allocates and holds nothing, so a fault that traps may abandon it anywhere.
template <typename Number = Real>
void assembleEquations(CylinderSystem& system);

// The right-hand side that assembleEquations would write were `loads` the
// system's load case, the same operations on the same values, written to
// rows 1..2N of extra column `column`.
template <typename Number = Real>
void assembleRightHandSide(const CylinderSystem& system, const LoadCase& loads, ExtraColumns& extra,
                           int column);

// The right-hand side alone that assembleEquations writes, rows 1..2N of
// equations.rightHandSide, for two or more cylinders: the same operations
// on the same values. With one cylinder assembleEquations forms rows that
// the next ones overwrite, which this does not.
void assembleRightHandSide(CylinderSystem& system);

}  // namespace coax
