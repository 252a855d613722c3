// An isotropic fibre in an isotropic matrix under a temperature change, in
// generalised plane strain with free ends, against the textbook solution
// derived here in terms of the interface pressure p and the axial strain.
//
// Fibre (radius a): uniform state sigma_r = sigma_theta = -p, so Hooke's law
// gives sigma_z1 = E1 (ez - t1) - 2 nu1 p and the hoop strain
// e1 = -p (1 + nu1)(1 - 2 nu1) / E1 - nu1 (ez - t1) + t1, with t = alpha dT.
// Matrix (a to b): the Lame tube under internal pressure p, with
// s = a^2 / (b^2 - a^2): sigma_r = p s (1 - b^2/r^2),
// sigma_theta = p s (1 + b^2/r^2), sigma_z2 = E2 (ez - t2) + 2 nu2 s p, and
// at r = a the hoop strain e2 = p (1 + nu2 + 2 s (1 - nu2^2)) / E2
// - nu2 (ez - t2) + t2.
// Equal hoop strains at the interface and zero axial force
// (s sigma_z1 + sigma_z2 = 0) give two linear equations in p and ez.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis_fixture.h"

namespace coax {
namespace {

using testing::isotropicMaterial;

struct Phase {
  Real modulus, poisson, expansivity;  // Pa, -, 1/K
};

struct TwoCylinderCase {
  const char* name;
  Phase fibre, matrix;
  Real fibreRadius, matrixRadius;  // microns
  Real temperatureChange;
};

struct ClosedForm {
  Real pressure, axialStrain, fibreAxialStress, matrixAxialStress, fibreHoopStrain, s;
};

ClosedForm closedForm(const TwoCylinderCase& c, Real a, Real b) {
  const Phase& f = c.fibre;
  const Phase& m = c.matrix;
  const Real s = a * a / (b * b - a * a);
  const Real t1 = f.expansivity * c.temperatureChange;
  const Real t2 = m.expansivity * c.temperatureChange;
  // Hoop strain compatibility: p11 p + p12 ez = q1.
  const Real p11 = (1 + f.poisson) * (1 - 2 * f.poisson) / f.modulus +
                   (1 + m.poisson + 2 * s * (1 - m.poisson * m.poisson)) / m.modulus;
  const Real p12 = f.poisson - m.poisson;
  const Real q1 = (1 + f.poisson) * t1 - (1 + m.poisson) * t2;
  // Axial force balance: p21 p + p22 ez = q2.
  const Real p21 = 2 * s * (m.poisson - f.poisson);
  const Real p22 = s * f.modulus + m.modulus;
  const Real q2 = s * f.modulus * t1 + m.modulus * t2;
  const Real determinant = p11 * p22 - p12 * p21;
  ClosedForm result;
  result.s = s;
  result.pressure = (q1 * p22 - p12 * q2) / determinant;
  result.axialStrain = (p11 * q2 - p21 * q1) / determinant;
  result.fibreAxialStress = f.modulus * (result.axialStrain - t1) - 2 * f.poisson * result.pressure;
  result.matrixAxialStress =
      m.modulus * (result.axialStrain - t2) + 2 * m.poisson * s * result.pressure;
  result.fibreHoopStrain = -result.pressure * (1 + f.poisson) * (1 - 2 * f.poisson) / f.modulus -
                           f.poisson * (result.axialStrain - t1) + t1;
  return result;
}

const TwoCylinderCase cases[] = {
    {"SiC in glass", {400e9L, 0.19L, 4.34e-6L}, {71e9L, 0.22L, 5e-6L}, 7, 20, -500},
    {"W in Al, thin sheath", {411e9L, 0.28L, 4.5e-6L}, {68.6e9L, 0.345L, 23.5e-6L}, 50, 60, 200},
    {"glass in epoxy, dilute", {71e9L, 0.22L, 5e-6L}, {3.5e9L, 0.38L, 58e-6L}, 5, 100, -100},
    {"same elasticity, other expansion",
     {44.7e9L, 0.291L, 26e-6L},
     {44.7e9L, 0.291L, 50e-6L},
     10,
     30,
     -300},
    {"no lateral contraction in the fibre", {300e9L, 0, 8e-6L}, {2e9L, 0.45L, 70e-6L}, 1, 3, 80},
};

// Both sides round independently: agreement to a few tens of units in the
// last place of the largest stress.
constexpr Real agreement = 1e-17L;

TEST(ClosedForm, IsotropicFibreInMatrixMatchesTheTextbookSolution) {
  for (const TwoCylinderCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto system = testing::makeSystem(
        {{c.fibreRadius, isotropicMaterial(c.fibre.modulus, c.fibre.poisson, c.fibre.expansivity)},
         {c.matrixRadius,
          isotropicMaterial(c.matrix.modulus, c.matrix.poisson, c.matrix.expansivity)}},
        {c.temperatureChange, 0, 0}, 12);
    testing::analyse(*system);
    const Real a = system->outerRadius[1], b = system->outerRadius[2];
    const ClosedForm expected = closedForm(c, a, b);
    const StressTables& t = system->stresses;

    const Real scale =
        std::max({std::fabs(expected.pressure), std::fabs(expected.fibreAxialStress),
                  std::fabs(expected.matrixAxialStress),
                  std::fabs(expected.pressure * expected.s * (1 + b * b / (a * a)))});
    const Real tolerance = agreement * scale;
    EXPECT_TRUE(
        testing::relativelyNear(system->solution.axialStrain, expected.axialStrain, 1e-17L));
    EXPECT_TRUE(testing::relativelyNear(system->solution.a[1], expected.fibreHoopStrain, 1e-17L));
    for (int d = 0; d <= system->pointCount; ++d) {
      EXPECT_TRUE(testing::near(t.sigmar[1][d], -expected.pressure, tolerance)) << d;
      EXPECT_TRUE(testing::near(t.sigmah[1][d], -expected.pressure, tolerance)) << d;
      EXPECT_TRUE(testing::near(t.sigmaz[1][d], expected.fibreAxialStress, tolerance)) << d;

      const Real step = (b - a) / system->pointCount;
      const Real r = d * step + a;
      const Real ratio = b * b / (r * r);
      EXPECT_TRUE(
          testing::near(t.sigmar[2][d], expected.pressure * expected.s * (1 - ratio), tolerance))
          << d;
      EXPECT_TRUE(
          testing::near(t.sigmah[2][d], expected.pressure * expected.s * (1 + ratio), tolerance))
          << d;
      EXPECT_TRUE(testing::near(t.sigmaz[2][d], expected.matrixAxialStress, tolerance)) << d;
    }
  }
}

}  // namespace
}  // namespace coax
