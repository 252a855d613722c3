// The closed form of a cylindrically orthotropic layer against the
// elasticity problem solved another way in 50 digits, against Lekhnitskii's
// tube, at the axis of a solid core, as lambda tends to 1 and against the
// six-constant material.
#include "analysis/orthotropic_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/layer_constants.h"
#include "analysis_fixture.h"
#include "orthotropic_reference.h"
#include "orthotropic_stack.h"
#include "support/random_problem.h"

namespace coax {
namespace {

using testing::OrthotropicReference;
using testing::OrthotropicStack;
using testing::Precise;
using testing::ReferenceLayer;
using testing::ReferenceProblem;

constexpr Real gpa = 1e9L;

OrthotropicMaterial orthotropic(Real radialGpa, Real hoopGpa, Real axialGpa, Real nuRTheta,
                                Real nuZR, Real nuZTheta, Real alphaR = 0, Real alphaT = 0,
                                Real alphaZ = 0) {
  return OrthotropicMaterial{radialGpa * gpa, hoopGpa * gpa,  axialGpa * gpa, nuRTheta,      nuZR,
                             nuZTheta,        alphaR * 1e-6L, alphaT * 1e-6L, alphaZ * 1e-6L};
}

OrthotropicFreeStrain cooled(const OrthotropicMaterial& m, Real temperatureChange) {
  return {m.radialExpansivity * temperatureChange, m.hoopExpansivity * temperatureChange,
          m.axialExpansivity * temperatureChange};
}

// Sample radii of every layer, the inner one first (a core's from a fifth).
std::vector<std::pair<int, Real>> samples(const ReferenceProblem& problem, int perLayer = 5) {
  std::vector<std::pair<int, Real>> points;
  Real inner = problem.bore;
  int k = 0;
  for (const ReferenceLayer& layer : problem.layers) {
    ++k;
    const Real from = inner == 0 ? layer.outerRadius / 5 : inner;
    for (int i = 0; i < perLayer; ++i) {
      points.emplace_back(k, from + (layer.outerRadius - from) * static_cast<Real>(i) /
                                        static_cast<Real>(perLayer - 1));
    }
    inner = layer.outerRadius;
  }
  return points;
}

struct Comparison {
  Real largest = 0;     // Pa, of the reference's stresses
  Real difference = 0;  // Pa, the largest of any component
};

Comparison compare(const ReferenceProblem& problem, const OrthotropicStack& stack,
                   const OrthotropicReference& reference) {
  Comparison c;
  for (const auto& [k, r] : samples(problem)) {
    const LayerStresses s = stack.stresses(k, r);
    const Precise expected[3] = {reference.radialStress(k, r), reference.hoopStress(k, r),
                                 reference.axialStress(k, r)};
    const Real got[3] = {s.radial, s.hoop, s.axial};
    for (int i = 0; i < 3; ++i) {
      c.largest = std::max(c.largest, std::fabs(expected[i].convert_to<Real>()));
      c.difference =
          std::max(c.difference, std::fabs((Precise(got[i]) - expected[i]).convert_to<Real>()));
    }
  }
  return c;
}

class RandomProblems : public testing::RandomDraws {
 public:
  explicit RandomProblems(unsigned seed) : testing::RandomDraws(seed) {}

  ReferenceProblem problem() {
    ReferenceProblem p;
    const testing::RandomStack stack =
        testing::randomStack(*this, [&](Real r, Real temperatureChange) {
          ReferenceLayer layer;
          layer.material = testing::randomOrthotropicMaterial(*this);
          layer.freeStrain = cooled(layer.material, temperatureChange);
          layer.freeStrain.radial += uniform(-2e-3L, 2e-3L);
          layer.freeStrain.hoop += uniform(-2e-3L, 2e-3L);
          layer.outerRadius = r;
          p.layers.push_back(layer);
        });
    p.bore = stack.bore;
    p.internalPressure = stack.pressure;
    p.outerStress = stack.outerStress;
    p.axialStress = stack.axialStress;
    p.axialStrain = stack.axialStrain;
    p.closedEnds = stack.closedEnds;
    return p;
  }
};

TEST(OrthotropicLayer, RandomStacksAgreeWithTheFiftyDigitSolution) {
  RandomProblems random(20261224);
  Real worst = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const ReferenceProblem problem = random.problem();
    const OrthotropicStack stack(problem);
    const OrthotropicReference reference(problem);
    const Comparison c = compare(problem, stack, reference);
    worst = std::max(worst, c.difference / c.largest);
    EXPECT_LE(c.difference, 1e-15L * c.largest)
        << "trial " << trial << ": " << problem.layers.size() << " layers, bore "
        << static_cast<double>(problem.bore);
    EXPECT_LE(
        std::fabs((Precise(stack.axialStrain()) - reference.axialStrain()).convert_to<Real>()),
        1e-15L * std::fabs(reference.axialStrain().convert_to<Real>()) + 1e-30L)
        << "trial " << trial;
  }
  // The largest difference seen, for the record when the bound is approached.
  EXPECT_LE(worst, 1e-16L);
}

// A tube held at no axial strain is the plane problem Lekhnitskii solved:
// with k = sqrt(C_tt / C_rr), c = a / b and the pressure p in the bore,
//   sigma_r = p c^(k+1) / (1 - c^(2k)) ((r/b)^(k-1) - (b/r)^(k+1)),
//   sigma_t = p c^(k+1) k / (1 - c^(2k)) ((r/b)^(k-1) + (b/r)^(k+1)).
TEST(OrthotropicLayer, TubeUnderInternalPressureIsLekhnitskiis) {
  struct Case {
    const char* name;
    OrthotropicMaterial material;
    Real innerMicrons, outerMicrons;
  };
  const Case cases[] = {
      {"hoop-wound, k > 1", orthotropic(9, 140, 9, 0.019L, 0.4L, 0.019L), 50, 80},
      {"radially stiff, k < 1", orthotropic(200, 40, 60, 0.3L, 0.2L, 0.25L), 10, 60},
      {"nearly isotropic, thick", orthotropic(100, 100.001L, 80, 0.3L, 0.25L, 0.3L), 1, 100},
  };
  const Real pressure = 200e6L;
  for (const Case& c : cases) {
    ReferenceProblem problem;
    problem.bore = c.innerMicrons * 1e-6L;
    problem.layers.push_back({c.material, {}, c.outerMicrons * 1e-6L});
    problem.internalPressure = pressure;
    problem.axialStrain = 0;
    const OrthotropicStack stack(problem);
    const OrthotropicReference reference(problem);
    ASSERT_EQ(admissibilityOf(c.material, orthotropicStiffness(c.material)),
              Admissibility::admissible)
        << c.name;
    const ReferenceLayer& l = problem.layers[0];
    // k from the stiffnesses in 50 digits: those of the reference's inversion.
    const Precise k = sqrt(Precise(reference.stiffness(1)[1][1]) / reference.stiffness(1)[0][0]);
    const Precise a = problem.bore, b = l.outerRadius, ratio = a / b;
    const Precise scale = Precise(pressure) * pow(ratio, k + 1) / (1 - pow(ratio, 2 * k));
    Real worst = 0, worstReference = 0;
    for (int i = 0; i <= 8; ++i) {
      const Precise r = a + (b - a) * i / 8;
      const Precise radial = scale * (pow(r / b, k - 1) - pow(b / r, k + 1));
      const Precise hoop = scale * k * (pow(r / b, k - 1) + pow(b / r, k + 1));
      const LayerStresses got = stack.stresses(1, r.convert_to<Real>());
      worst = std::max({worst, std::fabs((Precise(got.radial) - radial).convert_to<Real>()),
                        std::fabs((Precise(got.hoop) - hoop).convert_to<Real>())});
      worstReference = std::max(
          {worstReference, std::fabs((reference.radialStress(1, r) - radial).convert_to<Real>()),
           std::fabs((reference.hoopStress(1, r) - hoop).convert_to<Real>())});
    }
    EXPECT_LE(worst, 1e-15L * pressure) << c.name;
    EXPECT_LE(worstReference, 1e-15L * pressure) << c.name;
  }
}

// A layer whose hoop modulus tends to its radial one: K grows as 1 / delta,
// and a form with K r and A r^lambda apart would lose digits as 1 / delta
// does. The stresses must instead move by at most about delta times their
// own size, from either side, onto the transversely isotropic layer (equal
// expansivities) or onto the r ln r layer (unequal ones), whose stresses at
// delta = 0 are the 50-digit solution's.
TEST(OrthotropicLayer, LambdaTendingToOneMeetsTheLimitSmoothly) {
  struct Case {
    const char* name;
    Real alphaR, alphaT;
  };
  const Case cases[] = {{"equal expansivities", 5, 5}, {"unequal expansivities", 3, 8}};
  auto problemFor = [](const Case& c, Real delta) {
    ReferenceProblem p;
    p.bore = 20e-6L;
    p.internalPressure = 150e6L;
    const OrthotropicMaterial layer =
        orthotropic(100, 100 * (1 + delta), 200, 0.25L, 0.2L, 0.2L, c.alphaR, c.alphaT, 2);
    const OrthotropicMaterial sheath = orthotropic(70, 70, 70, 0.3L, 0.3L, 0.3L, 23, 23, 23);
    p.layers.push_back({layer, cooled(layer, -600), 45e-6L});
    p.layers.push_back({sheath, cooled(sheath, -600), 90e-6L});
    return p;
  };
  for (const Case& c : cases) {
    const ReferenceProblem limitProblem = problemFor(c, 0);
    const OrthotropicStack limit(limitProblem);
    const OrthotropicReference reference(limitProblem);
    const Comparison atLimit = compare(limitProblem, limit, reference);
    EXPECT_LE(atLimit.difference, 1e-15L * atLimit.largest) << c.name;
    for (const Real size : {1e-2L, 1e-4L, 1e-6L, 1e-8L, 1e-10L, 1e-12L, 1e-14L, 1e-16L}) {
      for (const Real delta : {size, -size}) {
        const OrthotropicStack near(problemFor(c, delta));
        Real moved = 0;
        for (const auto& [k, r] : samples(limitProblem)) {
          const LayerStresses a = near.stresses(k, r), b = limit.stresses(k, r);
          moved = std::max({moved, std::fabs(a.radial - b.radial), std::fabs(a.hoop - b.hoop),
                            std::fabs(a.axial - b.axial)});
        }
        EXPECT_LE(moved, (std::fabs(delta) + 1e-17L) * atLimit.largest)
            << c.name << ", delta " << static_cast<double>(delta);
      }
    }
  }
}

// A solid core of a radially orthotropic material cooled uniformly: with
// lambda > 1 the stresses are bounded at the axis, where the radial and hoop
// stresses meet; with lambda < 1 they grow without bound towards it, and the
// limits given there are infinities of the sign the stresses take near it.
TEST(OrthotropicLayer, CooledSolidCoreIsBoundedOrSingularAtTheAxis) {
  struct Case {
    const char* name;
    OrthotropicMaterial material;
    bool bounded;
  };
  const Case cases[] = {
      {"hoop stiffer, lambda > 1", orthotropic(20, 200, 150, 0.03L, 0.2L, 0.25L, 12, -1, 1), true},
      {"radially stiffer, lambda < 1", orthotropic(200, 20, 150, 0.3L, 0.25L, 0.02L, -1, 12, 1),
       false},
      {"lambda just below 1", orthotropic(100, 95, 150, 0.3L, 0.25L, 0.25L, 3, 6, 1), false},
  };
  for (const Case& c : cases) {
    ReferenceProblem problem;
    problem.layers.push_back({c.material, cooled(c.material, -1000), 4e-6L});
    const OrthotropicStack stack(problem);
    const OrthotropicReference reference(problem);
    const Comparison away = compare(problem, stack, reference);
    EXPECT_LE(away.difference, 1e-15L * away.largest) << c.name;
    const LayerStresses centre = stack.stresses(1, 0);
    const Real nearAxis = 4e-6L * 1e-12L;
    const Precise near[3] = {reference.radialStress(1, nearAxis), reference.hoopStress(1, nearAxis),
                             reference.axialStress(1, nearAxis)};
    const Real got[3] = {centre.radial, centre.hoop, centre.axial};
    if (c.bounded) {
      const auto limits = reference.centreStresses();
      for (int i = 0; i < 3; ++i) {
        EXPECT_LE(std::fabs((Precise(got[i]) - limits[i]).convert_to<Real>()),
                  1e-15L * away.largest)
            << c.name << ", component " << i;
      }
      EXPECT_LE(std::fabs(centre.radial - centre.hoop), 1e-15L * away.largest) << c.name;
    } else {
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isinf(got[i])) << c.name << ", component " << i;
        EXPECT_EQ(std::signbit(got[i]), near[i] < 0) << c.name << ", component " << i;
        EXPECT_GT(abs(near[i]), 10 * away.largest) << c.name << ", component " << i;
      }
    }
  }
}

// A core whose hoop modulus is just above its radial one (lambda - 1 from
// 1e-18 to 1e-6) has bounded stresses at the axis, G / (lambda - 1) in each
// strain, a quotient of two differences of nearly equal stiffnesses. Formed
// from the stiffnesses it was their rounding alone: hundreds of MPa where the
// 50-digit solution has a fraction of one. With equal radial and hoop
// expansivities the axis values stay those of the nearly isotropic core;
// with unequal ones they grow as 1 / (lambda - 1), and are as exact.
TEST(OrthotropicLayer, AxisOfANearlyIsotropicCoreIsStableAsLambdaTendsToOne) {
  for (const Real alphaT : {5.0L, 5.5L}) {
    for (const Real closeness : {1e-18L, 1e-15L, 1e-12L, 1e-9L, 1e-6L}) {
      const std::string name =
          "alpha_theta " + std::to_string(static_cast<double>(alphaT)) +
          ", E_theta / E_r - 1 = " + std::to_string(static_cast<double>(closeness));
      const OrthotropicMaterial m =
          orthotropic(100, 100 * (1 + closeness), 150, 0.3L, 0.25L, 0.25L, 5, alphaT, 1);
      ReferenceProblem problem;
      problem.layers.push_back({m, cooled(m, -1000), 4e-6L});
      problem.axialStress = 80e6L;
      const OrthotropicStack stack(problem);
      const OrthotropicReference reference(problem);
      const auto limits = reference.centreStresses();
      const LayerStresses centre = stack.stresses(1, 0);
      const Real got[3] = {centre.radial, centre.hoop, centre.axial};
      for (int i = 0; i < 3; ++i) {
        const Real expected = limits[static_cast<std::size_t>(i)].convert_to<Real>();
        const Real scale = std::max(std::fabs(expected), 1e8L);
        EXPECT_LE(
            std::fabs((Precise(got[i]) - limits[static_cast<std::size_t>(i)]).convert_to<Real>()),
            1e-14L * scale)
            << name << ", component " << i << ": " << static_cast<double>(got[i]) << " against "
            << static_cast<double>(expected);
      }
    }
  }
}

// With radial = hoop constants the layer is the six-constant one: its
// stiffnesses and its stresses for any unknowns agree within a few units in
// the last place, on random materials and radii.
TEST(OrthotropicLayer, EqualRadialAndHoopConstantsAreTheSixConstantMaterial) {
  RandomProblems random(7);
  constexpr Real ulp = 0x1p-63L;
  for (int trial = 0; trial < 200; ++trial) {
    LayerMaterial six;
    six.axialModulus = random.uniform(10, 900) * gpa;
    six.transverseModulus = random.uniform(5, 400) * gpa;
    six.poisson12 = random.uniform(0.05L, 0.45L);
    six.poisson13 = random.uniform(0.05L, 0.4L);
    six.axialExpansivity = random.uniform(-2, 20) * 1e-6L;
    six.transverseExpansivity = random.uniform(-2, 20) * 1e-6L;
    auto system = testing::makeSystem({{10, six}}, {});
    computeLayerConstants(*system);
    const LayerConstants& expected = system->layerConstants[1];
    const OrthotropicMaterial nine = orthotropicOf(six);
    const OrthotropicStiffness c = orthotropicStiffness(nine);
    const Real scale = std::max(std::fabs(expected.c11), std::fabs(expected.c33));
    for (const auto& [got, want] : {std::pair{c.crr, expected.c11},
                                    {c.ctt, expected.c11},
                                    {c.crt, expected.c12},
                                    {c.crz, expected.c13},
                                    {c.ctz, expected.c13},
                                    {c.czz, expected.c33}}) {
      EXPECT_LE(std::fabs(got - want), 4 * ulp * scale) << "trial " << trial;
    }
    const Real temperatureChange = random.uniform(-1000, 500);
    const Real inner = random.uniform(1, 50) * 1e-6L, outer = inner * random.uniform(1.01L, 5);
    const OrthotropicLayer layer =
        orthotropicLayer(c, cooled(nine, temperatureChange), std::sqrt(inner * outer));
    const Real a = random.uniform(-1e-2L, 1e-2L), strain = random.uniform(-1e-2L, 1e-2L);
    const Real b = random.uniform(-1e-2L, 1e-2L) * inner * inner;
    const Real betaR = expected.betaR * temperatureChange,
               betaZ = expected.betaZ * temperatureChange;
    for (const Real r : {inner, (inner + outer) / 2, outer}) {
      const LayerBasis basis = basisAt(layer, r);
      const Real q = b / (r * r);
      const Real radial =
          expected.c11 * (a - q) + expected.c12 * (a + q) + expected.c13 * strain - betaR;
      const Real hoop =
          expected.c11 * (a + q) + expected.c12 * (a - q) + expected.c13 * strain - betaR;
      const Real axial = 2 * expected.c13 * a + expected.c33 * strain - betaZ;
      const Real size = std::max({std::fabs(radial), std::fabs(hoop), std::fabs(axial),
                                  scale * std::fabs(a), scale * std::fabs(strain)});
      EXPECT_LE(std::fabs(basis.radialStress.at(a, b, strain) - radial), 16 * ulp * size)
          << "trial " << trial;
      EXPECT_LE(std::fabs(basis.hoopStress.at(a, b, strain) - hoop), 16 * ulp * size)
          << "trial " << trial;
      EXPECT_LE(std::fabs(basis.axialStress.at(a, b, strain) - axial), 16 * ulp * size)
          << "trial " << trial;
      EXPECT_LE(std::fabs(basis.displacement.at(a, b, strain) - (a * r + b / r)),
                16 * ulp * (std::fabs(a * r) + std::fabs(b / r)))
          << "trial " << trial;
    }
  }
}

// Only an imaginary lambda breaks the solution's form; a compliance that is
// not positive definite is told apart so that it can be warned of.
TEST(OrthotropicLayer, AdmissibilityTellsAnImaginaryLambdaFromAnIndefiniteCompliance) {
  struct Case {
    const char* name;
    OrthotropicMaterial material;
    Admissibility expected;
  };
  const Case cases[] = {
      {"hoop-wound carbon/epoxy", orthotropic(9, 140, 9, 0.019L, 0.4L, 0.019L),
       Admissibility::admissible},
      {"isotropic", orthotropic(200, 200, 200, 0.3L, 0.3L, 0.3L), Admissibility::admissible},
      {"in-plane Poisson ratio past its bound", orthotropic(10, 100, 50, 0.4L, 0.2L, 0.2L),
       Admissibility::notPositiveDefinite},
      {"axial Poisson ratios past their bound", orthotropic(100, 100, 10, 0.3L, 0.9L, 0.9L),
       Admissibility::notPositiveDefinite},
      {"negative axial modulus", orthotropic(100, 120, -50, 0.3L, 0.2L, 0.2L),
       Admissibility::notPositiveDefinite},
      {"negative hoop modulus", orthotropic(100, -50, 100, 0.3L, 0.2L, 0.2L),
       Admissibility::imaginaryExponent},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(admissibilityOf(c.material, orthotropicStiffness(c.material)), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace coax
