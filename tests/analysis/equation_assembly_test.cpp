// The boundary-condition system: which coefficient lands where. The layer
// constants and radii here are small binary fractions, so every entry is
// exact and can be compared with the expected matrix entry by entry.
#include "analysis/equation_assembly.h"

#include <gtest/gtest.h>

#include "analysis_fixture.h"

namespace coax {
namespace {

struct Constants {
  Real c11, c12, c13, c33, betaR, betaZ;
};

// Distinct values everywhere, so that an entry taken from the wrong cylinder
// or the wrong constant shows.
constexpr Constants layer[] = {
    {},
    {7, 2, 1, 9, 0.5L, 3},
    {11, 3, 4, 17, 0.25L, 2.5L},
    {13, 5, 6, 19, 0.125L, 1.5L},
};
constexpr Real radius[] = {0, 0.5L, 2, 4};
constexpr Real deltaT = -8, axialStress = 16, radialStress = -2;

std::unique_ptr<CylinderSystem> exactSystem(int cylinders) {
  auto system = std::make_unique<CylinderSystem>();
  system->cylinderCount = static_cast<Integer>(cylinders);
  for (int k = 1; k <= cylinders; ++k) {
    system->outerRadius[k] = radius[k];
    const Constants& c = layer[k];
    system->layerConstants[k] = {c.c11, c.c12, c.c13, c.c33, c.betaR, c.betaZ};
  }
  system->loadCase = {deltaT, axialStress, radialStress};
  clearEquations(*system);
  assembleEquations(*system);
  return system;
}

using Row = std::array<Real, 7>;  // columns 1..6, then the right-hand side

void expectRows(const CylinderSystem& system, const std::vector<Row>& rows) {
  const int n = static_cast<int>(rows.size());
  ASSERT_EQ(system.equations.equationCount, n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      EXPECT_EQ(system.equations.coefficientMatrix[i][j], rows[i - 1][j - 1])
          << "row " << i << " column " << j;
    }
    EXPECT_EQ(system.equations.rightHandSide[i], rows[i - 1][n]) << "right-hand side " << i;
  }
}

Real square(Real r) { return r * r; }
Real sum(const Constants& c) { return c.c11 + c.c12; }

TEST(EquationAssembly, CoreAndSheathGiveTheWorkedFourByFourSystem) {
  const auto system = exactSystem(2);
  const Constants &c1 = layer[1], &c2 = layer[2];
  const Real r1 = radius[1], r2 = radius[2];
  const Real a1 = square(r1), a2 = square(r2) - square(r1);
  expectRows(*system, {
                          {r1, -r1, -1 / r1, 0, 0},
                          {0, sum(c2), (c2.c12 - c2.c11) / square(r2), c2.c13,
                           c2.betaR * deltaT + radialStress},
                          {sum(c1), -sum(c2), (c2.c11 - c2.c12) / square(r1), c1.c13 - c2.c13,
                           (c1.betaR - c2.betaR) * deltaT},
                          {2 * c1.c13 * a1, 2 * c2.c13 * a2, 0, c1.c33 * a1 + c2.c33 * a2,
                           axialStress * square(r2) + (c1.betaZ * a1 + c2.betaZ * a2) * deltaT},
                      });
}

TEST(EquationAssembly, ThreeCylindersFollowTheInterfacePattern) {
  const auto system = exactSystem(3);
  const Constants &c1 = layer[1], &c2 = layer[2], &c3 = layer[3];
  const Real r1 = radius[1], r2 = radius[2], r3 = radius[3];
  const Real a1 = square(r1), a2 = square(r2) - square(r1), a3 = square(r3) - square(r2);
  expectRows(
      *system,
      {
          {r1, -r1, 0, -1 / r1, 0, 0, 0},
          {0, r2, -r2, 1 / r2, -1 / r2, 0, 0},
          {0, 0, sum(c3), 0, (c3.c12 - c3.c11) / square(r3), c3.c13,
           c3.betaR * deltaT + radialStress},
          {sum(c1), -sum(c2), 0, (c2.c11 - c2.c12) / square(r1), 0, c1.c13 - c2.c13,
           (c1.betaR - c2.betaR) * deltaT},
          {0, sum(c2), -sum(c3), (c2.c12 - c2.c11) / square(r2), (c3.c11 - c3.c12) / square(r2),
           c2.c13 - c3.c13, (c2.betaR - c3.betaR) * deltaT},
          {2 * c1.c13 * a1, 2 * c2.c13 * a2, 2 * c3.c13 * a3, 0, 0,
           c1.c33 * a1 + c2.c33 * a2 + c3.c33 * a3,
           axialStress * square(r3) + (c1.betaZ * a1 + c2.betaZ * a2 + c3.betaZ * a3) * deltaT},
      });
}

TEST(EquationAssembly, ClearingZeroesTheWholeMatrixButNotTheRightHandSide) {
  auto system = std::make_unique<CylinderSystem>();
  system->cylinderCount = 3;
  for (auto& row : system->equations.coefficientMatrix) row.fill(5);
  system->equations.rightHandSide.fill(6);
  clearEquations(*system);
  EXPECT_EQ(system->equations.equationCount, 6);
  for (int i = 1; i <= equationSlots; ++i) {
    for (int j = 1; j <= equationSlots; ++j) {
      EXPECT_EQ(system->equations.coefficientMatrix[i][j], 0.0L) << i << "," << j;
    }
    EXPECT_EQ(system->equations.rightHandSide[i], 6.0L) << i;
  }
}

TEST(EquationAssembly, ForceRowHasNoBColumnsAndNoDiagonalEntryIsZero) {
  for (int cylinders = 2; cylinders <= maxCylinders; ++cylinders) {
    auto system = std::make_unique<CylinderSystem>();
    system->cylinderCount = static_cast<Integer>(cylinders);
    for (int k = 1; k <= cylinders; ++k) {
      system->outerRadius[k] = k;
      system->layerConstants[k] = {3, 1, 1, 4, 1, 1};
    }
    clearEquations(*system);
    assembleEquations(*system);
    const auto& forceRow = system->equations.coefficientMatrix[2 * cylinders];
    for (int j = cylinders + 1; j <= 2 * cylinders - 1; ++j) {
      EXPECT_EQ(forceRow[j], 0.0L) << cylinders << " cylinders, column " << j;
    }
    // No structural zero on the diagonal, so row-order elimination can start.
    for (int i = 1; i <= 2 * cylinders; ++i) {
      EXPECT_NE(system->equations.coefficientMatrix[i][i], 0.0L)
          << cylinders << " cylinders, row " << i;
    }
  }
}

}  // namespace
}  // namespace coax
