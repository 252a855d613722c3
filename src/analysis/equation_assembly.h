// The boundary-condition equations of the cylinders.
#pragma once

#include "model/cylinder_system.h"

namespace coax {

// Sets equationCount to 2 x cylinderCount and zeroes the whole coefficient
// matrix (not the right-hand side).
void clearEquations(CylinderSystem& system);

// Writes rows 1..2N of the coefficient matrix and right-hand side.
void assembleEquations(CylinderSystem& system);

}  // namespace coax
