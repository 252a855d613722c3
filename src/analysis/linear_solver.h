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

// eliminateEquations with the extra columns eliminated beside the system's
// own. In Real.
bool eliminateEquations(CylinderSystem& system, ExtraColumns& extra);

// What an elimination does to a right-hand side, which depends on the matrix
// alone: the rows exchanged and the multiples of rows added in each phase.
// Given to another right-hand side of the same matrix (solveKept), they are
// the very operations that a solve of its own would give it.
// (The backward phase exchanges no rows in a system that solves: each of its
// pivots but the last is one that the forward phase made nonzero and left
// alone, and for the last there is no row below.)
struct KeptElimination {
  Integer equationCount = 0;
  // Before step k of the forward phase: 0, or the row exchanged with row k.
  std::array<Integer, equationSlots + 1> exchanges{};
  // [i][k]: the multiple of row k added to row i, in the forward phase
  // below the diagonal and in the backward one above it.
  std::array<std::array<Real, equationSlots + 1>, equationSlots + 1> multiples{};
  std::array<Real, equationSlots + 1> reciprocals{};  // of the pivots, backward
};

// solveEquations with the extra columns, the elimination kept in `kept`
// when it solves. In Real.
bool solveEquations(CylinderSystem& system, ExtraColumns& extra, KeptElimination& kept);

// The system solved for equations.rightHandSide by the elimination kept from
// its matrix: the solution that solveEquations would unpack, bit for bit,
// with the same right-hand side's column of the augmented matrix; the
// coefficient matrix is not read and the augmented matrix's other columns
// are left as they are. In Real.
void solveKept(CylinderSystem& system, const KeptElimination& kept);

// The a, b and axial strain of extra column `column`, unpacked as
// solveEquations unpacks the system's own.
DisplacementSolution unpackedColumn(const CylinderSystem& system, const ExtraColumns& extra,
                                    int column);

}  // namespace coax
