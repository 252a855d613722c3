// The solver on small hand-made systems: row exchange only on an exactly
// zero pivot, the nearest row taken, the singular stop, and the unpacking
// of the solution into a, b and the axial strain.
#include "analysis/linear_solver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis_fixture.h"
#include "textio/exit_codes.h"

namespace coax {
namespace {

using Matrix = std::vector<std::vector<Real>>;

// A system of 2N equations as the solver meets it; N = size / 2.
std::unique_ptr<CylinderSystem> systemOf(const Matrix& m, const std::vector<Real>& rhs) {
  auto system = std::make_unique<CylinderSystem>();
  const int n = static_cast<int>(m.size());
  system->cylinderCount = static_cast<Integer>(n / 2);
  system->equations.equationCount = static_cast<Integer>(n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) system->equations.coefficientMatrix[i][j] = m[i - 1][j - 1];
    system->equations.rightHandSide[i] = rhs[i - 1];
  }
  system->solution.b[1] = 99;  // the core never has a 1/r term
  return system;
}

std::vector<Real> product(const Matrix& m, const std::vector<Real>& x) {
  std::vector<Real> result;
  for (const auto& row : m) {
    Real sum = 0;
    for (std::size_t j = 0; j < x.size(); ++j) sum += row[j] * x[j];
    result.push_back(sum);
  }
  return result;
}

void solve(CylinderSystem& system) { ASSERT_TRUE(solveEquations(system)); }

// The unknowns in column order: a[1..N], b[2..N], the axial strain.
std::vector<Real> unknowns(const CylinderSystem& system) {
  const int n = system.cylinderCount;
  std::vector<Real> x;
  for (int i = 1; i <= n; ++i) x.push_back(system.solution.a[i]);
  for (int i = 2; i <= n; ++i) x.push_back(system.solution.b[i]);
  x.push_back(system.solution.axialStrain);
  return x;
}

const Matrix zeroFirstPivot{{0, 2, 1, 0}, {1, 1, 0, 0}, {0, 0, 3, 1}, {0, 1, 0, 2}};
const std::vector<Real> zeroFirstPivotSolution{1, -2, 3, 0.5L};

TEST(LinearSolver, ZeroFirstPivotExchangesRowsAndUnpacksTheSolution) {
  auto system = systemOf(zeroFirstPivot, product(zeroFirstPivot, zeroFirstPivotSolution));
  solve(*system);
  EXPECT_TRUE(testing::near(system->solution.a[1], 1, 1e-18L));
  EXPECT_TRUE(testing::near(system->solution.a[2], -2, 1e-18L));
  EXPECT_TRUE(testing::near(system->solution.b[2], 3, 1e-18L));
  EXPECT_TRUE(testing::near(system->solution.axialStrain, 0.5L, 1e-18L));
  EXPECT_EQ(system->solution.b[1], 0.0L);
}

TEST(LinearSolver, ExchangeGivesExactlyTheSolutionOfTheExchangedOrder) {
  // A negative zero is a zero pivot like any other.
  for (const Real zero : {0.0L, -0.0L}) {
    Matrix m = zeroFirstPivot;
    m[0][0] = zero;
    const std::vector<Real> rhs{1.0L / 3, 2.0L / 7, 5.0L / 11, 1.0L / 13};
    Matrix swapped = m;
    std::swap(swapped[0], swapped[1]);
    auto exchanged = systemOf(m, rhs);
    auto ordered = systemOf(swapped, {rhs[1], rhs[0], rhs[2], rhs[3]});
    solve(*exchanged);
    solve(*ordered);
    EXPECT_EQ(unknowns(*exchanged), unknowns(*ordered)) << std::signbit(zero);
  }
}

TEST(LinearSolver, ExchangeTakesTheNearestNonzeroRowNotTheLargest) {
  // After step 1 the second pivot is zero; rows 3 and 4 could both supply
  // one, row 4 the larger.
  const Matrix m{{3, 1, 1, 2}, {6, 2, 5, 1}, {1, 7, 2, 3}, {2, 1000, 1, 9}};
  const std::vector<Real> rhs{1, 2.0L / 3, 5, 1.0L / 7};
  auto exchanged = systemOf(m, rhs);
  auto nearest = systemOf({m[0], m[2], m[1], m[3]}, {rhs[0], rhs[2], rhs[1], rhs[3]});
  auto largest = systemOf({m[0], m[3], m[2], m[1]}, {rhs[0], rhs[3], rhs[2], rhs[1]});
  solve(*exchanged);
  solve(*nearest);
  solve(*largest);
  EXPECT_EQ(unknowns(*exchanged), unknowns(*nearest));
  // The two orders round differently, so the comparison above tells them apart.
  ASSERT_NE(unknowns(*nearest), unknowns(*largest));
}

TEST(LinearSolver, CoefficientsAndRightHandSideAreLeftAsAssembled) {
  auto system = testing::defaultSystem({-1000, 50, -20});
  clearEquations(*system);
  computeLayerConstants(*system);
  assembleEquations(*system);
  const EquationSystem before = system->equations;
  solve(*system);
  EXPECT_EQ(system->equations.coefficientMatrix, before.coefficientMatrix);
  EXPECT_EQ(system->equations.rightHandSide, before.rightHandSide);
  const std::vector<Real> first = unknowns(*system);
  solve(*system);
  EXPECT_EQ(unknowns(*system), first);
}

TEST(LinearSolver, NoLoadGivesTheZeroSolution) {
  for (int cylinders : {2, 5, 10}) {
    auto system = std::make_unique<CylinderSystem>();
    system->cylinderCount = static_cast<Integer>(cylinders);
    for (int k = 1; k <= cylinders; ++k) {
      system->outerRadius[k] = k * 1e-5L;
      system->layers[k] = testing::libraryMaterial(k % 2 == 0 ? 'G' : 'K');
    }
    clearEquations(*system);
    computeLayerConstants(*system);
    assembleEquations(*system);
    solve(*system);
    for (const Real x : unknowns(*system)) EXPECT_EQ(x, 0.0L) << cylinders;
    EXPECT_EQ(system->solution.b[1], 0.0L);
  }
}

// The elimination kept from one right-hand side, given to others: each
// solution is the one its own solve gives, to the last bit, where the matrix
// makes the forward phase exchange rows (steps 1 and 2) and where it does not
// (the default system's own equations).
TEST(LinearSolver, AKeptEliminationSolvesOtherRightHandSidesAsTheirOwnSolves) {
  auto assembled = testing::defaultSystem({-1000, 50, -20});
  clearEquations(*assembled);
  computeLayerConstants(*assembled);
  assembleEquations(*assembled);
  Matrix defaultMatrix(4, std::vector<Real>(4));
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j)
      defaultMatrix[i - 1][j - 1] = assembled->equations.coefficientMatrix[i][j];
  }
  const std::vector<Matrix> matrices{
      zeroFirstPivot, {{3, 1, 1, 2}, {6, 2, 5, 1}, {1, 7, 2, 3}, {2, 1000, 1, 9}}, defaultMatrix};
  const std::vector<std::vector<Real>> rightHandSides{{1.0L / 3, 2.0L / 7, 5.0L / 11, 1.0L / 13},
                                                      {0, 0, 0, 0},
                                                      {-1e300L, 7e-5L, 0, 3},
                                                      {1e4000L, -1e-4000L, 2, 0.1L}};
  for (std::size_t m = 0; m < matrices.size(); ++m) {
    auto kept = std::make_unique<KeptElimination>();
    auto first = systemOf(matrices[m], {1, 2, 3, 4});
    ExtraColumns none;
    ASSERT_TRUE(solveEquations(*first, none, *kept));
    EXPECT_EQ(kept->exchanges[1] != 0 || kept->exchanges[2] != 0, m < 2) << m;
    for (const auto& rhs : rightHandSides) {
      auto own = systemOf(matrices[m], rhs);
      solve(*own);
      auto replayed = systemOf(matrices[m], rhs);
      solveKept(*replayed, *kept);
      const std::vector<Real> expected = unknowns(*own), got = unknowns(*replayed);
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::memcmp(&expected[i], &got[i], 10), 0) << "matrix " << m << ", unknown " << i;
      }
      EXPECT_EQ(replayed->solution.b[1], 0.0L);
    }
  }
}

struct SingularCase {
  const char* what;
  Matrix m;
};

// The console's side of the singular stop (its message, the one line it
// waits for, exit code 1) is tested through the executable; here, that the
// solver reports it and leaves the solution alone.
TEST(LinearSolver, SingularSystemsAreReportedAsSuch) {
  const SingularCase cases[] = {
      // Row 4 is row 1 + row 2: pivots 1, 1, 5, then an exact zero at the end.
      {"dependent rows", {{1, 2, 0, 1}, {0, 1, 1, 0}, {2, 0, 1, 1}, {1, 3, 1, 1}}},
      {"zero first column", {{0, 2, 1, 0}, {0, 1, 0, 0}, {0, 0, 3, 1}, {0, 1, 0, 2}}},
      {"negative zero last pivot", {{1, 2, 0, 1}, {0, 1, 1, 0}, {0, 0, 3, 1}, {0, 0, 0, -0.0L}}},
      {"zero row in the middle", {{1, 2, 0, 1}, {0, 0, 0, 0}, {2, 0, 1, 1}, {1, 3, 1, 1}}},
  };
  for (const SingularCase& singular : cases) {
    SCOPED_TRACE(singular.what);
    auto system = systemOf(singular.m, {1, 2, 3, 4});
    system->solution.axialStrain = 42;
    EXPECT_FALSE(solveEquations(*system));
    EXPECT_EQ(system->solution.axialStrain, 42);
  }
}

TEST(LinearSolver, OutermostCylinderWithoutTransverseStiffnessIsSingular) {
  auto system = testing::defaultSystem({-1000, 0, 0});
  system->layers[2].transverseModulus = 0;
  EXPECT_EQ(analyse(*system).outcome, Outcome::singular);
}

}  // namespace
}  // namespace coax
