// Norton creep, d eps / dt = A (sigma_eq / sigma_ref)^n, against two closed
// forms.
//
// A thick tube a < r < b under a constant internal pressure p with closed
// ends reaches a steady state, in which the stresses no longer change and so
// neither do the elastic strains: the creep rates alone are compatible, the
// flow incompressible with no axial rate, u' = C / r, and so
// sigma_theta - sigma_r is proportional to r^(-2/n); equilibrium then gives
//   sigma_r = -p ((b/r)^(2/n) - 1) / ((b/a)^(2/n) - 1),
//   sigma_theta = p (1 - (1 - 2/n) (b/r)^(2/n)) / ((b/a)^(2/n) - 1),
// whatever the elastic constants, and for von Mises sigma_z = (sigma_r +
// sigma_theta) / 2. The tube is held for 10^4 relaxation times
// (sigma / (E eps_dot) at the bore's stress).
//
// A bar held at a fixed axial strain relaxes uniaxially: d sigma / dt =
// -E A' sigma^n, A' = A exp(-Q / (R T)) / sigma_ref^n, so
//   sigma(t) = (sigma_0^(1-n) + (n - 1) E A' t)^(1 / (1 - n)).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "inelastic_fixture.h"

namespace coax {
namespace {

using testing::expectOrder;
using testing::pointRadius;

struct SteadyCase {
  const char* name;
  YieldCriterion criterion;
  Real exponent;
  Real coefficient;  // 1/s at 1 MPa: the bore's rate about 10^-10 / s
};

const SteadyCase steadyCases[] = {
    {"von Mises, n = 3", YieldCriterion::vonMises, 3, 1e-16L},
    {"von Mises, n = 10", YieldCriterion::vonMises, 10, 1e-30L},
    {"Tresca, n = 5", YieldCriterion::tresca, 5, 1e-20L},
};

// Measured (the greatest stress error over p at 31 points):
//   rings                 8        16       32
//   von Mises, n = 3      7.5e-3   1.8e-3   4.6e-4
//   von Mises, n = 10     1.2e-2   3.0e-3   7.4e-4
//   Tresca, n = 5         9.3e-3   2.3e-3   5.7e-4
// and a hold ten times as long (creep strains some 10^5 times the elastic
// ones) moves no stress by more than 2e-10 of p: the steady state is the
// rings' own.
void expectSteadyState(const SteadyCase& c) {
  testing::TubeCase tubeCase;
  tubeCase.pressure = 100e6L;
  tubeCase.planeStrain = false;
  const Real a = tubeCase.bore, b = tubeCase.outer, p = tubeCase.pressure, n = c.exponent;
  const auto system = testing::tubeSystem(tubeCase);
  const InelasticLaw law = testing::creepLaw(c.criterion, CreepLaw{c.coefficient, 1e6L, n, 0});
  const Real relaxation = 1e8L / (tubeCase.material.modulus * 1e-10L);
  LoadPath path = testing::pathTo(*system, 1);
  path.steps.push_back(LoadStep{path.steps.back().end, 1e4L * relaxation, 20});
  const Real spread = std::pow(b / a, 2 / n) - 1;
  std::vector<Real> errors;
  InelasticResult finest;
  for (const int rings : {8, 16, 32}) {
    finest = testing::completed(*system, testing::allOf(*system, law, rings), path);
    Real worst = 0;
    for (int d = 0; d <= system->pointCount; ++d) {
      const Real power = std::pow(b / pointRadius(*system, 1, d), 2 / n);
      const Real radial = -p * (power - 1) / spread;
      const Real hoop = p * (1 - (1 - 2 / n) * power) / spread;
      const StressTables& s = finest.end.stresses;
      worst =
          std::max({worst, std::fabs(s.sigmar[1][d] - radial), std::fabs(s.sigmah[1][d] - hoop)});
      if (c.criterion == YieldCriterion::vonMises) {
        worst = std::max(worst, std::fabs(s.sigmaz[1][d] - (radial + hoop) / 2));
      }
    }
    errors.push_back(worst / p);
  }
  expectOrder(errors, 2, 3.5L, c.name);
  path.steps.back().duration *= 10;
  const InelasticResult longer =
      testing::completed(*system, testing::allOf(*system, law, 32), path);
  Real moved = 0;
  for (int d = 0; d <= system->pointCount; ++d) {
    moved = std::max(
        {moved, std::fabs(longer.end.stresses.sigmar[1][d] - finest.end.stresses.sigmar[1][d]),
         std::fabs(longer.end.stresses.sigmah[1][d] - finest.end.stresses.sigmah[1][d])});
  }
  EXPECT_LT(moved / p, 1e-9L) << c.name;
}

TEST(SteadyCreep, TubeReachesNortonsSteadyStateAtSecondOrder) {
  for (const SteadyCase& c : steadyCases) {
    SCOPED_TRACE(c.name);
    expectSteadyState(c);
  }
}

// Backward Euler is first order in time: the relaxed stress of a bar with 10
// to 80 increments over a hold that halves it (n = 4, Q = 300 kJ/mol at 900
// K). Measured (error over sigma_0): 1.9e-2, 9.7e-3, 4.9e-3, 2.5e-3.
TEST(CreepRelaxation, BarRelaxesAtFirstOrderInTheIncrements) {
  const testing::Isotropic m{110e9L, 0.33L};
  const Real start = 300e6L, strain = start / m.modulus, n = 4, q = 300e3L, temperature = 900;
  const Real coefficient = 1e10L;  // 1/s at 1 MPa and no activation
  const auto system = testing::rodSystem(m, 0, strain);
  const Real rate = coefficient * std::exp(-q / (gasConstant * temperature)) / std::pow(1e6L, n);
  // sigma halves when (n - 1) E A' t = sigma_0^(1-n) (2^(n-1) - 1).
  const Real hold =
      (std::pow(2.0L, n - 1) - 1) / ((n - 1) * m.modulus * rate * std::pow(start, n - 1));
  const Real relaxed =
      std::pow(std::pow(start, 1 - n) + (n - 1) * m.modulus * rate * hold, 1 / (1 - n));
  const PathState end = pathStateOf(*system, temperature);
  const InelasticLaw law =
      testing::creepLaw(YieldCriterion::vonMises, CreepLaw{coefficient, 1e6L, n, q});
  std::vector<Real> errors;
  for (const int increments : {10, 20, 40, 80}) {
    LoadPath path = straightPath(stressFreeState(end, temperature), end, 1);
    path.steps.push_back(LoadStep{end, hold, increments});
    const InelasticResult result =
        testing::completed(*system, testing::allOf(*system, law, 3), path);
    errors.push_back(std::fabs(result.end.stresses.sigmaz[2][4] - relaxed) / start);
    EXPECT_LT(std::fabs(result.end.stresses.sigmar[2][4]), 1e-9L * start);
  }
  expectOrder(errors, 1, 1.8L, "increments");
}

}  // namespace
}  // namespace coax
