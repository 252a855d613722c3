// Solving the equations and unpacking a, b and the axial strain.
#pragma once

#include "model/cylinder_system.h"

namespace coax {

// Eliminates a working copy of the equations in row order and unpacks the
// solution; false, with the solution untouched, for a singular system.
// Computed in `Number` (Real, or CheckedReal to look at every operation's
// faults). It allocates and holds nothing, so a fault that traps may abandon
// it anywhere.
template <typename Number = Real>
bool solveEquations(CylinderSystem& system);

// The same elimination without the unpacking: the solution is left in
// column equationCount + 1 of the augmented matrix, in the order of the
// columns. For systems whose unknowns are laid out otherwise.
template <typename Number = Real>
bool eliminateEquations(CylinderSystem& system);

// Right-hand sides of the same matrix eliminated beside the system's own
// (the unit load cases of the effective properties): each column is given
// exactly the operations that the system's own column is given, so that each
// comes out as it would from a solve of its own. A fault in one of them is a
// fault of the whole elimination, so a caller that must tell the load case's
// faults from theirs solves again without them when any was raised.
inline constexpr int maxExtraColumns = 2;
struct ExtraColumns {
  int count = 0;
  // [row][column]: the right-hand sides, rows 1..equationCount, replaced by
  // the solutions in the order of the columns.
  std::array<std::array<Real, maxExtraColumns>, equationSlots + 1> rows{};
};

// solveEquations with the extra columns eliminated beside the system's own.
template <typename Number = Real>
bool solveEquations(CylinderSystem& system, ExtraColumns& extra);

// The a, b and axial strain of extra column `column`, unpacked as
// solveEquations unpacks the system's own.
DisplacementSolution unpackedColumn(const CylinderSystem& system, const ExtraColumns& extra,
                                    int column);

}  // namespace coax
