// What any solution must satisfy, checked on the stresses themselves:
// continuity of radial stress and displacement at every interface, the
// applied radial stress at the surface, a uniform axial stress in every
// cylinder and the balance of axial force; the uniform states of a single
// material; and the figures of the default system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis_fixture.h"

namespace coax {
namespace {

using testing::Cylinder;
using testing::libraryMaterial;
using testing::Load;
using testing::makeSystem;

struct Case {
  std::string name;
  std::unique_ptr<CylinderSystem> system;
};

std::vector<Case> systems() {
  auto m = libraryMaterial;
  std::vector<Case> cases;
  cases.push_back({"default system cooled", testing::defaultSystem({-1000, 0, 0})});
  cases.push_back({"default system heated and loaded", testing::defaultSystem({300, 200, -50})});
  cases.push_back(
      {"coated fibre in a matrix",
       makeSystem({{5, m('I')}, {6, m('F')}, {50, m('K')}, {80, m('D')}}, {-150, -30, 10}, 7)});
  cases.push_back({"radii over six decades", makeSystem({{0.01L, m('A')},
                                                         {0.1L, m('G')},
                                                         {1, m('K')},
                                                         {10, m('D')},
                                                         {100, m('L')},
                                                         {1000, m('I')},
                                                         {10000, m('F')}},
                                                        {-500, 100, -5})});
  cases.push_back(
      {"graphite outermost", makeSystem({{10, m('A')}, {20, m('G')}}, {-1000, 0, 0}, 2)});
  auto ten = makeSystem({}, {250, 0, 20}, maxPoints);
  const char letters[] = "ABCDEFGHIJ";
  ten->cylinderCount = maxCylinders;
  for (int k = 1; k <= maxCylinders; ++k) {
    ten->outerRadius[k] = 3e-6L * k;
    ten->layers[k] = m(letters[(k * 7) % 10]);
  }
  cases.push_back({"ten cylinders", std::move(ten)});
  for (Case& c : cases) testing::analyse(*c.system);
  return cases;
}

Real largestStress(const CylinderSystem& s) {
  Real largest = 0;
  for (int i = 1; i <= s.cylinderCount; ++i) {
    for (int d = 0; d <= s.pointCount; ++d) {
      largest = std::max({largest, std::fabs(s.stresses.sigmar[i][d]),
                          std::fabs(s.stresses.sigmah[i][d]), std::fabs(s.stresses.sigmaz[i][d])});
    }
  }
  return largest;
}

// Row-order elimination in extended precision stays within a few tens of
// units in the last place (1.08e-19) of the largest stress; this allows
// about ninety.
constexpr Real accuracy = 1e-17L;

TEST(SolutionProperties, RadialStressAndDisplacementAreContinuousAtEveryInterface) {
  for (const Case& c : systems()) {
    SCOPED_TRACE(c.name);
    const CylinderSystem& s = *c.system;
    const Real scale = largestStress(s);
    const int p = s.pointCount;
    for (int i = 1; i < s.cylinderCount; ++i) {
      EXPECT_TRUE(
          testing::near(s.stresses.sigmar[i][p], s.stresses.sigmar[i + 1][0], accuracy * scale))
          << "interface " << i;
      const Real r = s.outerRadius[i];
      const Real inner = s.solution.a[i] * r + s.solution.b[i] / r;
      const Real outer = s.solution.a[i + 1] * r + s.solution.b[i + 1] / r;
      EXPECT_TRUE(testing::relativelyNear(inner, outer, accuracy)) << "interface " << i;
    }
  }
}

TEST(SolutionProperties, OuterSurfaceCarriesTheAppliedRadialStress) {
  for (const Case& c : systems()) {
    SCOPED_TRACE(c.name);
    const CylinderSystem& s = *c.system;
    EXPECT_TRUE(testing::near(s.stresses.sigmar[s.cylinderCount][s.pointCount],
                              s.loadCase.appliedRadialStress, accuracy * largestStress(s)));
  }
}

TEST(SolutionProperties, AxialStressIsUniformInEachCylinderAndBalancesTheLoad) {
  for (const Case& c : systems()) {
    SCOPED_TRACE(c.name);
    const CylinderSystem& s = *c.system;
    const auto& r = s.outerRadius;
    Real force = 0, magnitude = 0;
    for (int i = 1; i <= s.cylinderCount; ++i) {
      for (int d = 0; d <= s.pointCount; ++d) {
        EXPECT_EQ(s.stresses.sigmaz[i][d], s.stresses.sigmaz[i][0]) << i << ", " << d;
      }
      const Real area = r[i] * r[i] - r[i - 1] * r[i - 1];
      force += s.stresses.sigmaz[i][0] * area;
      magnitude += std::fabs(s.stresses.sigmaz[i][0] * area);
    }
    const int n = s.cylinderCount;
    const Real applied = s.loadCase.appliedAxialStress * r[n] * r[n];
    EXPECT_TRUE(testing::near(force, applied, accuracy * magnitude));
  }
}

TEST(SolutionProperties, CoreIsInAUniformStateDownToItsCentre) {
  for (const Case& c : systems()) {
    SCOPED_TRACE(c.name);
    const CylinderSystem& s = *c.system;
    EXPECT_EQ(s.solution.b[1], 0.0L);
    for (int d = 0; d <= s.pointCount; ++d) {
      EXPECT_EQ(s.stresses.sigmar[1][d], s.stresses.sigmar[1][0]) << d;
      EXPECT_EQ(s.stresses.sigmah[1][d], s.stresses.sigmar[1][0]) << d;
      EXPECT_TRUE(std::isfinite(s.stresses.sigmar[1][d])) << d;
    }
  }
}

// One material throughout behaves as one solid cylinder: no 1/r terms, the
// same a everywhere and a uniform stress state.
struct UniformCase {
  const char* load;
  Load applied;
  Real radial, axial;  // expected, Pa
};

TEST(SolutionProperties, OneMaterialEverywhereGivesTheUniformStates) {
  const UniformCase loads[] = {
      {"axial stress only", {0, 100, 0}, 0, 100e6L},
      {"radial stress only", {0, 0, -40}, -40e6L, 0},
      {"temperature change only", {-1000, 0, 0}, 0, 0},
      {"all together", {-1000, 100, -40}, -40e6L, 100e6L},
  };
  for (const char letter : {'A', 'G', 'K', 'L'}) {
    for (const int cylinders : {2, 3, 10}) {
      for (const UniformCase& load : loads) {
        SCOPED_TRACE(std::string(1, letter) + ", " + std::to_string(cylinders) + " cylinders, " +
                     load.load);
        auto s = makeSystem({}, load.applied);
        s->cylinderCount = static_cast<Integer>(cylinders);
        for (int k = 1; k <= cylinders; ++k) {
          s->outerRadius[k] = 4e-6L * k * k;
          s->layers[k] = libraryMaterial(letter);
        }
        testing::analyse(*s);
        const LayerConstants& c = s->layerConstants[1];
        const Real scale = 100e6L + std::fabs(c.betaR * 1000) + std::fabs(c.betaZ * 1000);
        for (int i = 1; i <= cylinders; ++i) {
          EXPECT_TRUE(testing::relativelyNear(s->solution.a[i], s->solution.a[1], accuracy)) << i;
          const Real r = s->outerRadius[i];
          EXPECT_TRUE(
              testing::near(s->solution.b[i] / (r * r), 0, accuracy * std::fabs(s->solution.a[1])))
              << i;
          for (int d = 0; d <= s->pointCount; ++d) {
            EXPECT_TRUE(testing::near(s->stresses.sigmar[i][d], load.radial, accuracy * scale))
                << i;
            EXPECT_TRUE(testing::near(s->stresses.sigmah[i][d], load.radial, accuracy * scale))
                << i;
            EXPECT_TRUE(testing::near(s->stresses.sigmaz[i][d], load.axial, accuracy * scale)) << i;
          }
        }
      }
    }
  }
}

TEST(SolutionProperties, NoLoadGivesNoStressAnywhere) {
  auto s = makeSystem(
      {{3, libraryMaterial('G')}, {8, libraryMaterial('K')}, {9, libraryMaterial('I')}}, {0, 0, 0});
  testing::analyse(*s);
  for (int i = 1; i <= s->cylinderCount; ++i) {
    for (int d = 0; d <= s->pointCount; ++d) {
      EXPECT_EQ(s->stresses.sigmar[i][d], 0.0L);
      EXPECT_EQ(s->stresses.sigmah[i][d], 0.0L);
      EXPECT_EQ(s->stresses.sigmaz[i][d], 0.0L);
    }
  }
}

// The reference figures of the default system have seven digits.
constexpr Real figures = 5e-7L;

TEST(SolutionProperties, DefaultSystemCooledBy1000KelvinGivesTheReferenceFigures) {
  auto s = testing::defaultSystem({-1000, 0, 0});
  testing::analyse(*s);
  EXPECT_TRUE(testing::relativelyNear(s->solution.a[1], -6.673984e-3L, figures));
  EXPECT_TRUE(testing::relativelyNear(s->solution.a[2], -4.418364e-3L, figures));
  EXPECT_TRUE(testing::relativelyNear(s->solution.b[2], -5.075144e-13L, figures));
  EXPECT_TRUE(testing::relativelyNear(s->solution.axialStrain, -4.221975e-3L, figures));
  EXPECT_TRUE(testing::relativelyNear(s->stresses.sigmar[1][10], 727.8639e6L, figures));
  EXPECT_TRUE(testing::relativelyNear(s->stresses.sigmar[2][0], 727.8639e6L, figures));
  EXPECT_TRUE(testing::relativelyNear(s->stresses.sigmaz[1][0], -856.4481e6L, figures));
  EXPECT_TRUE(testing::relativelyNear(s->stresses.sigmaz[2][0], 35.68534e6L, figures));
}

TEST(SolutionProperties, TenCylindersLeaveEverythingBeyondThemUntouched) {
  auto s = makeSystem({}, {-400, 10, 5}, 10);
  s->cylinderCount = maxCylinders;
  for (int k = 1; k <= maxCylinders; ++k) {
    s->outerRadius[k] = 2e-6L * k;
    s->layers[k] = libraryMaterial(k % 2 == 0 ? 'G' : 'D');
  }
  constexpr Real mark = -12345;
  s->outerRadius[11] = 1;
  s->layers[11] = libraryMaterial('J');
  s->layerConstants[11] = {mark, mark, mark, mark, mark, mark};
  s->solution.a[11] = s->solution.b[11] = mark;
  s->equations.rightHandSide[21] = s->equations.rightHandSide[22] = mark;
  for (auto* table : {&s->stresses.sigmar, &s->stresses.sigmah, &s->stresses.sigmaz}) {
    (*table)[11].fill(mark);
    for (int i = 1; i <= maxCylinders; ++i) {
      for (int d = 11; d <= maxPoints; ++d) (*table)[i][d] = mark;
    }
  }
  testing::analyse(*s);
  EXPECT_EQ(s->equations.equationCount, 20);
  EXPECT_EQ(s->layerConstants[11].c11, mark);
  EXPECT_EQ(s->layerConstants[11].betaZ, mark);
  EXPECT_EQ(s->solution.a[11], mark);
  EXPECT_EQ(s->solution.b[11], mark);
  EXPECT_EQ(s->equations.rightHandSide[21], mark);
  EXPECT_EQ(s->equations.rightHandSide[22], mark);
  for (int k = 1; k <= equationSlots; ++k) {
    for (int slot : {21, 22}) {
      EXPECT_EQ(s->equations.coefficientMatrix[slot][k], 0.0L) << slot << ", " << k;
      EXPECT_EQ(s->equations.coefficientMatrix[k][slot], 0.0L) << k << ", " << slot;
    }
  }
  for (auto* table : {&s->stresses.sigmar, &s->stresses.sigmah, &s->stresses.sigmaz}) {
    for (int d = 0; d <= maxPoints; ++d) EXPECT_EQ((*table)[11][d], mark) << d;
    for (int i = 1; i <= maxCylinders; ++i) {
      EXPECT_NE((*table)[i][10], mark) << i;
      for (int d = 11; d <= maxPoints; ++d) EXPECT_EQ((*table)[i][d], mark) << i << ", " << d;
    }
  }
}

}  // namespace
}  // namespace coax
