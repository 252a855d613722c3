#include "analysis/linear_solver.h"

#include <utility>

namespace coax {
namespace {

using WorkingMatrix = decltype(EquationSystem::augmentedMatrix);

void copyEquations(EquationSystem& equations, int n) {
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      equations.augmentedMatrix[i][j] = equations.coefficientMatrix[i][j];
    }
    equations.augmentedMatrix[i][n + 1] = equations.rightHandSide[i];
  }
}

// Adds m times row k to row i, over columns first..n+1.
void addMultipleOfRow(WorkingMatrix& w, int n, int i, int k, Real m, int first) {
  for (int j = first; j <= n + 1; ++j) w[i][j] = m * w[k][j] + w[i][j];
}

// Rows are taken in the order the assembly writes them and exchanged only on
// an exactly zero pivot: on these systems that keeps the results within a few
// tens of units in the last place, where pivoting by magnitude loses digits
// once the radii span several decades.
bool eliminateForward(CylinderSystem& system, int n) {
  WorkingMatrix& w = system.equations.augmentedMatrix;
  for (int k = 1; k <= n - 1; ++k) {
    if (w[k][k] == 0.0L && !exchangePivotRow(system, k)) return false;
    for (int i = k + 1; i <= n; ++i) {
      const Real m = (-w[i][k]) / w[k][k];
      addMultipleOfRow(w, n, i, k, m, k + 1);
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

bool substituteBackward(CylinderSystem& system, int n) {
  WorkingMatrix& w = system.equations.augmentedMatrix;
  for (int k = n; k >= 1; --k) {
    if (w[k][k] == 0.0L && !exchangePivotRow(system, k)) return false;
    const Real p = 1.0L / w[k][k];
    for (int j = k; j <= n + 1; ++j) w[k][j] = p * w[k][j];
    for (int i = k - 1; i >= 1; --i) {
      const Real m = -w[i][k];
      addMultipleOfRow(w, n, i, k, m, k);
    }
  }
  return true;
}

void unpackSolution(CylinderSystem& system, int n) {
  const int cylinders = system.cylinderCount;
  const WorkingMatrix& w = system.equations.augmentedMatrix;
  DisplacementSolution& solution = system.solution;
  for (int i = 1; i <= cylinders; ++i) solution.a[i] = w[i][n + 1];
  for (int i = 2; i <= cylinders; ++i) solution.b[i] = w[cylinders + i - 1][n + 1];
  solution.b[1] = 0.0L;
  solution.axialStrain = w[n][n + 1];
}

}  // namespace

bool solveEquations(CylinderSystem& system) {
  const int n = system.equations.equationCount;
  copyEquations(system.equations, n);
  if (!eliminateForward(system, n)) return false;
  clearBelowDiagonal(system.equations.augmentedMatrix, n);
  if (!substituteBackward(system, n)) return false;
  unpackSolution(system, n);
  return true;
}

bool exchangePivotRow(CylinderSystem& system, int step) {
  WorkingMatrix& w = system.equations.augmentedMatrix;
  const int n = system.equations.equationCount;
  for (int k = step + 1; k <= n; ++k) {
    if (w[k][step] != 0.0L) {
      for (int j = 1; j <= n + 1; ++j) std::swap(w[step][j], w[k][j]);
      return true;
    }
  }
  return false;
}

}  // namespace coax
