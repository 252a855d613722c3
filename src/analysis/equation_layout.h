// Where the layered analysis keeps its unknowns and equations: without a
// bore exactly the textbook layout; a bore adds the column of b[1] and,
// after the outer surface's row, the row of the bore's radial stress.
#pragma once

#include <cstddef>

#include "model/cylinder_system.h"

namespace coax {

struct EquationLayout {
  int n;
  bool bore;

  static std::size_t slot(int index) { return static_cast<std::size_t>(index); }
  std::size_t a(int k) const { return slot(k); }
  std::size_t b(int k) const { return slot(bore ? n + k : n + k - 1); }
  bool hasB(int k) const { return bore || k > 1; }
  int unknowns() const { return bore ? 2 * n + 1 : 2 * n; }
  std::size_t strain() const { return slot(unknowns()); }
  std::size_t boreRow() const { return slot(n + 1); }
  std::size_t radialStressRow(int k) const { return slot((bore ? n + 1 : n) + k); }
};

inline EquationLayout layoutOf(const CylinderSystem& system) {
  return EquationLayout{system.cylinderCount, system.outerRadius[0] != 0};
}

// The solution out of the eliminated equations, column by column as the
// layout placed it; b[1] is 0 without a bore.
inline void unpackLayered(CylinderSystem& system, const EquationLayout& layout) {
  const auto& w = system.equations.augmentedMatrix;
  const std::size_t rhs = EquationLayout::slot(layout.unknowns() + 1);
  DisplacementSolution& solution = system.solution;
  for (int k = 1; k <= layout.n; ++k) {
    solution.a[EquationLayout::slot(k)] = w[layout.a(k)][rhs];
    solution.b[EquationLayout::slot(k)] = layout.hasB(k) ? w[layout.b(k)][rhs] : 0.0L;
  }
  solution.axialStrain = w[layout.strain()][rhs];
}

}  // namespace coax
