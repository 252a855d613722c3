// The inelastic analysis where nothing is inelastic, the ring system against
// the layered analysis, its refusals and its error estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/processed_quantities.h"
#include "analysis/ring_evaluation.h"
#include "analysis/ring_increment.h"
#include "inelastic_fixture.h"

namespace coax {
namespace {

constexpr Real gpa = 1e9L;

// A three-cylinder tube: a titanium liner, a carbon interlayer with its own
// misfit radially and in the hoop direction (so nine constants, the r ln r
// form), a hoop-wound overwrap of nine constants; under pressure, a
// temperature change and closed ends.
std::unique_ptr<CylinderSystem> woundTube(Real pressure, Real change) {
  auto system = testing::makeSystem({{50, testing::isotropicMaterial(110 * gpa, 0.33L, 9e-6L)},
                                     {56, testing::isotropicMaterial(30 * gpa, 0.25L, 4e-6L)},
                                     {80, {}}},
                                    {change, 0, 0}, 8);
  Processing processing;
  processing.boreRadius = 40e-6L;
  processing.internalPressure = pressure;
  processing.closedEnds = true;
  CylinderProcessing liner, interlayer, wrap;
  interlayer.misfitRadial = 1e-3L;
  interlayer.misfitHoop = -0.5e-3L;
  wrap.orthotropic = OrthotropicMaterial{9 * gpa, 140 * gpa, 9 * gpa,  0.019L, 0.4L,
                                         0.019L,  30e-6L,    -0.5e-6L, 30e-6L};
  processing.cylinders = {liner, interlayer, wrap};
  testing::applyOrFail(processing, *system);
  return system;
}

// A fibre in a matrix cooled, plane strain: no bore, the fibre a core.
std::unique_ptr<CylinderSystem> cooledFibre(bool inelasticCore) {
  auto system = testing::makeSystem(
      {{7, testing::libraryMaterial('G')}, {20, testing::libraryMaterial('A')}}, {-300, 0, 0}, 10);
  Processing processing;
  processing.axialStrain = 0;
  CylinderProcessing fibre;
  if (inelasticCore) {
    fibre.misfitRadial = 2e-3L;
    fibre.misfitHoop = 1e-3L;
  }
  processing.cylinders = {fibre};
  testing::applyOrFail(processing, *system);
  return system;
}

InelasticLaw neverYields() {
  InelasticLaw law = testing::plasticLaw(YieldCriterion::vonMises, 1e12L, 1 * gpa);
  law.creep = CreepLaw{1e-20L, 1e6L, 4, 0};
  return law;
}

Real largestFiniteStress(const StressTables& t, const CylinderSystem& s) {
  Real largest = 0;
  for (int k = 1; k <= s.cylinderCount; ++k) {
    for (int d = 0; d <= s.pointCount; ++d) {
      for (const Real x : {t.sigmar[k][d], t.sigmah[k][d], t.sigmaz[k][d]}) {
        if (std::isfinite(x)) largest = std::max(largest, std::fabs(x));
      }
    }
  }
  return largest;
}

bool sameTables(const StressTables& x, const StressTables& y) {
  return std::memcmp(&x, &y, sizeof(StressTables)) == 0;
}

// Without an inelastic cylinder, or where no ring ever takes an inelastic
// strain (yield never reached, creep given no time), the result is analyse's
// of the problem, to the last bit.
TEST(RingAnalysis, ElasticPathsAreTheElasticAnalysis) {
  struct Case {
    const char* name;
    std::unique_ptr<CylinderSystem> system;
    int inelastic;  // 0: none
  };
  Case cases[] = {
      {"wound tube, none inelastic", woundTube(100e6L, -80), 0},
      {"wound tube, the liner never yielding", woundTube(100e6L, -80), 1},
      {"fibre and matrix, the matrix never yielding", cooledFibre(false), 2},
      {"the dialogue's default, the fibre never yielding", testing::defaultSystem({-200, 100, 20}),
       1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto expected = std::make_unique<CylinderSystem>(*c.system);
    testing::analyse(*expected);
    InelasticCylinders cylinders;
    if (c.inelastic) cylinders[c.inelastic] = {neverYields(), 12};
    InelasticOptions options;
    options.keepSteps = true;
    const InelasticResult result =
        testing::completed(*c.system, cylinders, testing::pathTo(*c.system, 4), options);
    EXPECT_TRUE(sameTables(result.end.stresses, expected->stresses));
    EXPECT_EQ(std::memcmp(&result.end.axialStrain, &expected->solution.axialStrain, 10), 0);
    EXPECT_EQ(result.steps.size(), c.inelastic ? 1u : 0u);
    if (c.inelastic) {
      EXPECT_TRUE(sameTables(result.steps[0].stresses, expected->stresses));
    }
  }
}

// The ring system solved with rings that take no inelastic strain is the
// layered analysis's problem: its stresses agree with analyse's to a few
// units in the last place of the greatest (an infinity at a core's axis
// where its free strains differ radially and in the hoop direction, as both
// have it), and so do its displacements and forces.
TEST(RingAnalysis, ElasticRingsAgreeWithTheLayeredAnalysis) {
  struct Case {
    const char* name;
    std::unique_ptr<CylinderSystem> system;
    std::array<int, 4> rings;  // of cylinders 1..3; 0: elastic
  };
  Case cases[] = {
      {"wound tube, liner and interlayer in rings", woundTube(150e6L, -120), {0, 9, 5, 0}},
      {"fibre in rings, matrix whole", cooledFibre(true), {0, 6, 0, 0}},
      {"fibre whole, matrix in rings", cooledFibre(false), {0, 0, 25, 0}},
      {"the dialogue's default, both in rings",
       testing::defaultSystem({-200, 100, 20}),
       {0, 4, 11, 0}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto expected = std::make_unique<CylinderSystem>(*c.system);
    testing::analyse(*expected);
    InelasticCylinders cylinders;
    for (int k = 1; k <= c.system->cylinderCount; ++k) {
      if (c.rings[k]) cylinders[k] = {neverYields(), c.rings[k]};
    }
    auto model = std::make_unique<RingModel>();
    prepareModel(*model, *c.system, cylinders, 1);
    long solves = 0;
    ASSERT_EQ(solveIncrement(*model, pathStateOf(*c.system, 0), 0, solves),
              IncrementEnd::converged);
    std::swap(model->accepted, model->trial);
    assembleAccepted(*model, model->accepted);
    InelasticState state;
    evaluateState(*model, *c.system, state);
    const Real scale = largestFiniteStress(expected->stresses, *c.system);
    const StressTables &got = state.stresses, &want = expected->stresses;
    for (int k = 1; k <= c.system->cylinderCount; ++k) {
      for (int d = 0; d <= c.system->pointCount; ++d) {
        for (const auto table :
             {&StressTables::sigmar, &StressTables::sigmah, &StressTables::sigmaz}) {
          const Real x = (got.*table)[k][d], y = (want.*table)[k][d];
          if (std::isinf(y)) {
            EXPECT_EQ(x, y) << k << " " << d;
          } else {
            EXPECT_LT(std::fabs(x - y), 1e-16L * scale) << k << " " << d;
          }
        }
      }
    }
    EXPECT_TRUE(testing::relativelyNear(state.axialStrain, expected->solution.axialStrain, 1e-15L));
    EXPECT_TRUE(testing::relativelyNear(state.outerDisplacement,
                                        outerDisplacement(*expected, expected->solution), 1e-15L));
    EXPECT_TRUE(testing::relativelyNear(state.meanAxialStress + scale,
                                        meanAxialStress(*expected) + scale, 1e-16L));
  }
}

// Each input the analysis refuses, before anything is solved, with its
// reason and the cylinder or step it concerns.
TEST(RingAnalysis, RefusesWhatItCannotTake) {
  const auto system = testing::tubeSystem({});
  const LoadPath path = testing::pathTo(*system);
  auto lawWith = [](auto change) {
    InelasticLaw law = testing::plasticLaw(YieldCriterion::vonMises, 400e6L, 1 * gpa);
    change(law);
    return law;
  };
  struct Case {
    const char* name;
    InelasticLaw law;
    int rings;
    RefusalReason reason;
  };
  const Case cases[] = {
      {"no yield stress and no creep", InelasticLaw{}, 0, RefusalReason::noFlow},
      {"a yield stress of 0", lawWith([](InelasticLaw& l) { l.yield[0].yieldStress = 0; }), 0,
       RefusalReason::yieldStress},
      {"a negative hardening modulus",
       lawWith([](InelasticLaw& l) { l.yield[0].hardeningModulus = -1; }), 0,
       RefusalReason::hardeningModulus},
      {"yield rows not rising", lawWith([](InelasticLaw& l) {
         l.yield = {{500, 4e8L, 0}, {400, 3e8L, 0}};
       }),
       0, RefusalReason::yieldRowsNotRising},
      {"a creep exponent below 1", lawWith([](InelasticLaw& l) {
         l.creep = CreepLaw{1e-20L, 1e6L, 0.5L, 0};
       }),
       0, RefusalReason::creepExponent},
      {"a creep coefficient of 0", lawWith([](InelasticLaw& l) {
         l.creep = CreepLaw{0, 1e6L, 3, 0};
       }),
       0, RefusalReason::creepCoefficient},
      {"a negative activation energy", lawWith([](InelasticLaw& l) {
         l.creep = CreepLaw{1e-20L, 1e6L, 3, -1};
       }),
       0, RefusalReason::activationEnergy},
      {"an activation energy with no temperature on the path", lawWith([](InelasticLaw& l) {
         l.creep = CreepLaw{1e-20L, 1e6L, 3, 3e5L};
       }),
       0, RefusalReason::noTemperature},
      {"yield rows with no temperature on the path", lawWith([](InelasticLaw& l) {
         l.yield = {{300, 4e8L, 0}, {500, 3e8L, 0}};
       }),
       0, RefusalReason::noTemperature},
      {"more rings than the limit", lawWith([](InelasticLaw&) {}), maxRings + 1,
       RefusalReason::rings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InelasticCylinders cylinders;
    cylinders[1] = {c.law, c.rings};
    const InelasticResult result = analyseInelastic(*system, cylinders, path);
    EXPECT_EQ(result.outcome, PathOutcome::refused);
    EXPECT_EQ(result.refusal.reason, c.reason);
    EXPECT_EQ(result.refusal.cylinder, 1);
    EXPECT_NE(describeRefusal(result.refusal).find("cylinder 1"), std::string::npos);
  }
  InelasticCylinders cylinders;
  cylinders[1] = {testing::plasticLaw(YieldCriterion::vonMises, 400e6L), 0};
  LoadPath bad = path;
  bad.steps[0].increments = maxIncrements + 1;
  EXPECT_EQ(analyseInelastic(*system, cylinders, bad).refusal.reason, RefusalReason::increments);
  bad = path;
  bad.steps[0].duration = -1;
  const InelasticRefusal negative = analyseInelastic(*system, cylinders, bad).refusal;
  EXPECT_EQ(negative.reason, RefusalReason::duration);
  EXPECT_EQ(negative.step, 1);
  // Radial and hoop constants that differ: no six-constant law.
  bad = path;
  bad.steps[0].end.cylinders[1].material.hoopModulus *= 2;
  EXPECT_EQ(analyseInelastic(*system, cylinders, bad).refusal.reason,
            RefusalReason::notSixConstants);
}

// The estimate is the difference of the result and one with twice the rings:
// of a second-order method about 3/4 of the result's own error (on the steady
// creep of a tube, whose closed form is in creep_test.cpp).
TEST(RingAnalysis, ErrorEstimateIsThreeQuartersOfTheError) {
  testing::TubeCase tubeCase;
  tubeCase.pressure = 100e6L;
  tubeCase.planeStrain = false;
  const auto system = testing::tubeSystem(tubeCase);
  const Real a = tubeCase.bore, b = tubeCase.outer, p = tubeCase.pressure, n = 3;
  const InelasticCylinders cylinders = testing::allOf(
      *system, testing::creepLaw(YieldCriterion::vonMises, CreepLaw{1e-16L, 1e6L, n, 0}), 8);
  LoadPath path = testing::pathTo(*system, 1);
  path.steps.push_back(LoadStep{path.steps.back().end, 5e7L, 20});
  const InelasticResult result = testing::completed(*system, cylinders, path);
  const RingErrorEstimate estimate = estimateRingError(*system, cylinders, path, result);
  ASSERT_EQ(estimate.outcome, PathOutcome::complete);
  const Real spread = std::pow(b / a, 2 / n) - 1;
  Real error = 0;
  for (int d = 0; d <= system->pointCount; ++d) {
    const Real power = std::pow(b / testing::pointRadius(*system, 1, d), 2 / n);
    const Real radial = -p * (power - 1) / spread;
    const Real hoop = p * (1 - (1 - 2 / n) * power) / spread;
    error = std::max({error, std::fabs(result.end.stresses.sigmar[1][d] - radial),
                      std::fabs(result.end.stresses.sigmah[1][d] - hoop),
                      std::fabs(result.end.stresses.sigmaz[1][d] - (radial + hoop) / 2)});
  }
  EXPECT_GT(estimate.largestStressDifference, 0.6L * error);
  EXPECT_LT(estimate.largestStressDifference, 0.9L * error);
}

// A fibre in a matrix cooled from 1200 K, the matrix's yield stress falling
// with temperature (Ti-6Al-4V's order of magnitude): no closed form, but the
// estimate, the difference from twice the rings, falls at second order,
// and the whole matrix yields. Measured (MPa): 0.37, 0.096, 0.024 for 10, 20
// and 40 rings.
TEST(RingAnalysis, CooledCompositeConvergesAtSecondOrder) {
  auto system = testing::makeSystem({{70, testing::isotropicMaterial(400 * gpa, 0.19L, 4.3e-6L)},
                                     {100, testing::isotropicMaterial(110 * gpa, 0.33L, 9.5e-6L)}},
                                    {}, 10);
  Processing processing;
  processing.finalTemperature = 293;
  processing.stressFreeTemperature = 1200;
  testing::applyOrFail(processing, *system);
  InelasticLaw matrix;
  matrix.yield = {{293, 400e6L, 2 * gpa},
                  {600, 250e6L, 2 * gpa},
                  {900, 120e6L, 1 * gpa},
                  {1200, 30e6L, 0.5L * gpa}};
  const PathState cold = pathStateOf(*system, 293);
  const LoadPath path = straightPath(stressFreeState(cold, 1200), cold, 30);
  std::vector<Real> estimates;
  for (const int rings : {10, 20, 40}) {
    InelasticCylinders cylinders;
    cylinders[2] = {matrix, rings};
    const InelasticResult result = testing::completed(*system, cylinders, path);
    EXPECT_TRUE(result.end.cylinders[2].yielded);
    EXPECT_EQ(result.end.cylinders[2].yieldedInner, 70e-6L);
    EXPECT_EQ(result.end.cylinders[2].yieldedOuter, 100e-6L);
    const RingErrorEstimate estimate = estimateRingError(*system, cylinders, path, result);
    ASSERT_EQ(estimate.outcome, PathOutcome::complete);
    estimates.push_back(estimate.largestStressDifference);
  }
  testing::expectOrder(estimates, 2, 3.5L, "estimates");
}

}  // namespace
}  // namespace coax
