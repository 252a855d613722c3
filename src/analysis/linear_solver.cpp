#include "analysis/linear_solver.h"

#include <utility>

#include "analysis/checked_real.h"

namespace coax {
namespace {

using WorkingMatrix = decltype(EquationSystem::augmentedMatrix);

// The working matrix and the right-hand sides eliminated beside it (none
// when `extra` is null), and where the elimination is kept (nowhere when
// `kept` is null). The plain solve is compiled without them.
template <bool withExtra>
struct Working {
  WorkingMatrix& w;
  ExtraColumns* extra;
  int n;
  KeptElimination* kept = nullptr;

  int extraCount() const {
    if constexpr (withExtra) {
      return extra->count;
    } else {
      return 0;
    }
  }
};

// Brings a row with a nonzero entry in column `step` up to row `step`; false
// when there is none: the system is singular. The row taken is noted in
// `kept` when there is one.
template <bool withExtra>
bool exchangePivotRow(Working<withExtra>& work, int step, KeptElimination* kept) {
  WorkingMatrix& w = work.w;
  const int n = work.n;
  for (int k = step + 1; k <= n; ++k) {
    if (w[k][step] != 0.0L) {
      for (int j = 1; j <= n + 1; ++j) std::swap(w[step][j], w[k][j]);
      if constexpr (withExtra) std::swap(work.extra->rows[step], work.extra->rows[k]);
      if (kept) kept->exchanges[step] = static_cast<Integer>(k);
      return true;
    }
  }
  return false;
}

void copyEquations(EquationSystem& equations, int n) {
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      equations.augmentedMatrix[i][j] = equations.coefficientMatrix[i][j];
    }
    equations.augmentedMatrix[i][n + 1] = equations.rightHandSide[i];
  }
}

// Adds m times row k to row i, over columns first..n+1 and the extra ones.
template <typename Number, bool withExtra>
void addMultipleOfRow(Working<withExtra>& work, int i, int k, const Number& m, int first) {
  WorkingMatrix& w = work.w;
  for (int j = first; j <= work.n + 1; ++j) {
    w[i][j] = valueOf(m * Number(w[k][j]) + Number(w[i][j]));
  }
  for (int c = 0; c < work.extraCount(); ++c) {
    auto& rows = work.extra->rows;
    rows[i][c] = valueOf(m * Number(rows[k][c]) + Number(rows[i][c]));
  }
}

// Rows are taken in the order the assembly writes them and exchanged only on
// an exactly zero pivot: on these systems that keeps the results within a few
// tens of units in the last place, where pivoting by magnitude loses digits
// once the radii span several decades.
template <typename Number, bool withExtra>
bool eliminateForward(Working<withExtra>& work) {
  WorkingMatrix& w = work.w;
  const int n = work.n;
  KeptElimination* kept = work.kept;
  for (int k = 1; k <= n - 1; ++k) {
    if (w[k][k] == 0.0L && !exchangePivotRow(work, k, kept)) return false;
    for (int i = k + 1; i <= n; ++i) {
      const Number m = (-Number(w[i][k])) / Number(w[k][k]);
      if (kept) kept->multiples[i][k] = valueOf(m);
      addMultipleOfRow(work, i, k, m, k + 1);
    }
  }
  return true;
}

// The forward phase never writes the column it eliminates, so stale entries
// remain below the diagonal.
void clearBelowDiagonal(WorkingMatrix& w, int n) {
  for (int i = 2; i <= n; ++i) {
    for (int j = 1; j <= i - 1; ++j) w[i][j] = 0.0L;
  }
}

template <typename Number, bool withExtra>
bool substituteBackward(Working<withExtra>& work) {
  WorkingMatrix& w = work.w;
  const int n = work.n;
  KeptElimination* kept = work.kept;
  for (int k = n; k >= 1; --k) {
    if (w[k][k] == 0.0L && !exchangePivotRow(work, k, nullptr)) return false;
    const Number p = 1.0L / Number(w[k][k]);
    if (kept) kept->reciprocals[k] = valueOf(p);
    for (int j = k; j <= n + 1; ++j) w[k][j] = valueOf(p * Number(w[k][j]));
    for (int c = 0; c < work.extraCount(); ++c) {
      auto& rows = work.extra->rows;
      rows[k][c] = valueOf(p * Number(rows[k][c]));
    }
    for (int i = k - 1; i >= 1; --i) {
      const Number m = -Number(w[i][k]);
      if (kept) kept->multiples[i][k] = valueOf(m);
      addMultipleOfRow(work, i, k, m, k);
    }
  }
  return true;
}

// The unknowns in the order of the columns: a[1..N], b[2..N], the axial
// strain; the slots of cylinders beyond N are left as they are.
template <typename Column>
void unpack(int cylinders, int n, Column column, DisplacementSolution& solution) {
  for (int i = 1; i <= cylinders; ++i) solution.a[i] = column(i);
  for (int i = 2; i <= cylinders; ++i) solution.b[i] = column(cylinders + i - 1);
  solution.b[1] = 0.0L;
  solution.axialStrain = column(n);
}

void unpackSolution(CylinderSystem& system, int n) {
  const WorkingMatrix& w = system.equations.augmentedMatrix;
  unpack(
      system.cylinderCount, n, [&w, n](int row) { return w[row][n + 1]; }, system.solution);
}

template <typename Number, bool withExtra>
bool eliminate(CylinderSystem& system, ExtraColumns* extra, KeptElimination* kept = nullptr) {
  const int n = system.equations.equationCount;
  copyEquations(system.equations, n);
  Working<withExtra> work{system.equations.augmentedMatrix, extra, n, kept};
  if (kept) {
    kept->equationCount = static_cast<Integer>(n);
    kept->exchanges.fill(0);
  }
  if (!eliminateForward<Number>(work)) return false;
  clearBelowDiagonal(system.equations.augmentedMatrix, n);
  return substituteBackward<Number>(work);
}

}  // namespace

template <typename Number>
bool eliminateEquations(CylinderSystem& system) {
  return eliminate<Number, false>(system, nullptr);
}

template <typename Number>
bool solveEquations(CylinderSystem& system) {
  if (!eliminateEquations<Number>(system)) return false;
  unpackSolution(system, system.equations.equationCount);
  return true;
}

template <typename Number>
bool solveEquations(CylinderSystem& system, ExtraColumns& extra) {
  if (!eliminate<Number, true>(system, &extra)) return false;
  unpackSolution(system, system.equations.equationCount);
  return true;
}

bool eliminateEquations(CylinderSystem& system, ExtraColumns& extra) {
  return eliminate<Real, true>(system, &extra);
}

bool solveEquations(CylinderSystem& system, ExtraColumns& extra, KeptElimination& kept) {
  if (!eliminate<Real, true>(system, &extra, &kept)) return false;
  unpackSolution(system, system.equations.equationCount);
  return true;
}

// The operations of eliminateForward and substituteBackward on the
// right-hand side column alone, in their order.
void solveKept(CylinderSystem& system, const KeptElimination& kept) {
  const int n = kept.equationCount;
  WorkingMatrix& w = system.equations.augmentedMatrix;
  const int column = n + 1;
  for (int i = 1; i <= n; ++i) w[i][column] = system.equations.rightHandSide[i];
  const auto& m = kept.multiples;
  for (int k = 1; k <= n - 1; ++k) {
    if (const int row = kept.exchanges[k]) std::swap(w[k][column], w[row][column]);
    const Real pivotRow = w[k][column];
    for (int i = k + 1; i <= n; ++i) w[i][column] = m[i][k] * pivotRow + w[i][column];
  }
  for (int k = n; k >= 1; --k) {
    w[k][column] = kept.reciprocals[k] * w[k][column];
    const Real pivotRow = w[k][column];
    for (int i = k - 1; i >= 1; --i) w[i][column] = m[i][k] * pivotRow + w[i][column];
  }
  unpackSolution(system, n);
}

DisplacementSolution unpackedColumn(const CylinderSystem& system, const ExtraColumns& extra,
                                    int column) {
  const auto& rows = extra.rows;
  const auto c = static_cast<std::size_t>(column);
  DisplacementSolution solution;
  unpack(
      system.cylinderCount, system.equations.equationCount,
      [&rows, c](int row) { return rows[static_cast<std::size_t>(row)][c]; }, solution);
  return solution;
}

template bool eliminateEquations<Real>(CylinderSystem&);
template bool eliminateEquations<CheckedReal>(CylinderSystem&);
template bool solveEquations<Real>(CylinderSystem&);
template bool solveEquations<CheckedReal>(CylinderSystem&);
template bool solveEquations<Real>(CylinderSystem&, ExtraColumns&);
template bool solveEquations<CheckedReal>(CylinderSystem&, ExtraColumns&);

}  // namespace coax
