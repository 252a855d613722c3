#include "analysis/linear_solver.h"

namespace coax {
void solveEquations(CylinderSystem&, Console&) {}
void exchangePivotRow(CylinderSystem&, Console&, int) {}
}  // namespace coax
