// A rod of one isotropic material cut into two cylinders, each into its
// rings, under axial load: the stress is uniaxial, sigma_z = the applied
// stress, whatever yields, so the plastic strain is uniform and has the
// closed forms of a bar. With linear hardening (von Mises, and Tresca at its
// corner, whose two faces give the same flow):
//   eps_z = sigma / E,                          sigma <= sigma_y,
//   eps_z = sigma / E + (sigma - sigma_y) / H,  beyond,
// the equivalent plastic strain (sigma - sigma_y) / H. These hold exactly,
// with no discretisation error at any ring count: the errors are rounding
// and the iteration's tolerance (measured, relative: 1e-17 at most).
#include <gtest/gtest.h>

#include <cmath>

#include "inelastic_fixture.h"

namespace coax {
namespace {

const testing::Isotropic titanium{110e9L, 0.33L};
constexpr Real yieldStress = 800e6L, hardening = 5e9L;

struct RodCase {
  const char* name;
  YieldCriterion criterion;
  Real load;  // Pa
};

const RodCase rodCases[] = {
    {"von Mises, elastic", YieldCriterion::vonMises, 500e6L},
    {"von Mises, yielded", YieldCriterion::vonMises, 900e6L},
    {"von Mises, far beyond", YieldCriterion::vonMises, 1200e6L},
    {"Tresca, elastic", YieldCriterion::tresca, 500e6L},
    {"Tresca at its corner, yielded", YieldCriterion::tresca, 900e6L},
    {"Tresca at its corner, far beyond", YieldCriterion::tresca, 1200e6L},
};

TEST(InelasticRod, BilinearUnderAxialLoad) {
  for (const RodCase& c : rodCases) {
    SCOPED_TRACE(c.name);
    const auto system = testing::rodSystem(titanium, c.load);
    InelasticCylinders cylinders =
        testing::allOf(*system, testing::plasticLaw(c.criterion, yieldStress, hardening), 7);
    cylinders[2].rings = 5;
    const InelasticResult result = testing::completed(*system, cylinders, testing::pathTo(*system));
    const Real plastic = c.load > yieldStress ? (c.load - yieldStress) / hardening : 0;
    const Real strain = c.load / titanium.modulus + plastic;
    EXPECT_TRUE(testing::relativelyNear(result.end.axialStrain, strain, 0x1p-52L));
    for (int k = 1; k <= 2; ++k) {
      EXPECT_TRUE(testing::relativelyNear(result.end.cylinders[k].plasticStrain + 1, plastic + 1,
                                          0x1p-52L));
      for (int d = 0; d <= system->pointCount; ++d) {
        EXPECT_TRUE(testing::relativelyNear(result.end.stresses.sigmaz[k][d], c.load, 0x1p-52L));
        EXPECT_LT(std::fabs(result.end.stresses.sigmar[k][d]), 1e-15L * c.load);
        EXPECT_LT(std::fabs(result.end.stresses.sigmah[k][d]), 1e-15L * c.load);
      }
    }
  }
}

// Held at a constant load above yield, the rod creeps at that stress and no
// more plastic strain is taken: eps_creep = A (sigma / ref)^n t exactly (the
// rate at the end of each increment is the rate throughout).
TEST(InelasticRod, CreepsAtItsLoadOnTheYieldSurface) {
  const Real load = 900e6L, hold = 3600, n = 3, coefficient = 1e-14L;
  for (const YieldCriterion criterion : {YieldCriterion::vonMises, YieldCriterion::tresca}) {
    const auto system = testing::rodSystem(titanium, load);
    InelasticLaw law = testing::plasticLaw(criterion, yieldStress, hardening);
    law.creep = CreepLaw{coefficient, 1e6L, n, 0};
    LoadPath path = testing::pathTo(*system);
    path.steps.push_back(LoadStep{path.steps.back().end, hold, 7});
    const InelasticResult result =
        testing::completed(*system, testing::allOf(*system, law, 4), path);
    const Real creep = coefficient * std::pow(load / 1e6L, n) * hold;
    const Real plastic = (load - yieldStress) / hardening;
    EXPECT_TRUE(testing::relativelyNear(result.end.cylinders[1].creepStrain, creep, 0x1p-50L));
    EXPECT_TRUE(testing::relativelyNear(result.end.cylinders[1].plasticStrain, plastic, 0x1p-50L));
    EXPECT_TRUE(testing::relativelyNear(result.end.axialStrain,
                                        load / titanium.modulus + plastic + creep, 0x1p-52L));
  }
}

// A yield stress falling with temperature under a constant load: the rod
// yields where sigma_y(T) falls to the load and ends with (sigma -
// sigma_y(T_end)) / H. The path crosses the middle row, where the
// increments are cut.
TEST(InelasticRod, YieldsAsItsYieldStressFallsWithTemperature) {
  const Real load = 600e6L;
  const auto system = testing::rodSystem(titanium, load);
  InelasticLaw law;
  law.yield = {{300, 900e6L, hardening}, {600, 650e6L, hardening}, {900, 300e6L, hardening}};
  const PathState cold = pathStateOf(*system, 300);
  PathState hot = pathStateOf(*system, 800);
  LoadPath path = straightPath(stressFreeState(cold, 300), cold, 2);
  path.steps.push_back(LoadStep{hot, 0, 5});
  const InelasticResult result = testing::completed(*system, testing::allOf(*system, law, 3), path);
  const Real hotYield = 650e6L + (800 - 600) / 300.0L * (300e6L - 650e6L);
  const Real plastic = (load - hotYield) / hardening;
  EXPECT_TRUE(testing::relativelyNear(result.end.cylinders[2].plasticStrain, plastic, 0x1p-50L));
}

// Without hardening nothing holds a load beyond the yield stress (a rod),
// or beyond 2k ln(b/a) (Hill's tube, wholly plastic): the path stops where
// the load reaches it, with no number.
TEST(InelasticRod, LoadBeyondCollapseDoesNotConverge) {
  const auto rod = testing::rodSystem(titanium, 1.1L * yieldStress);
  const InelasticResult pulled = analyseInelastic(
      *rod, testing::allOf(*rod, testing::plasticLaw(YieldCriterion::vonMises, yieldStress), 0),
      testing::pathTo(*rod));
  EXPECT_EQ(pulled.outcome, PathOutcome::notConverged);
  EXPECT_EQ(pulled.stop.step, 1);
  EXPECT_NEAR(static_cast<double>(pulled.stop.fraction), 1 / 1.1, 1e-6);
  testing::TubeCase tubeCase;
  tubeCase.pressure = 1.01L * yieldStress * std::log(tubeCase.outer / tubeCase.bore);
  const auto tube = testing::tubeSystem(tubeCase);
  const InelasticResult burst = analyseInelastic(
      *tube, testing::allOf(*tube, testing::plasticLaw(YieldCriterion::tresca, yieldStress), 0),
      testing::pathTo(*tube));
  EXPECT_EQ(burst.outcome, PathOutcome::notConverged);
  // The rings' collapse load, within their error of Hill's.
  EXPECT_NEAR(static_cast<double>(burst.stop.fraction), 1 / 1.01, 1e-3);
}

}  // namespace
}  // namespace coax
