// The return mapping of one ring: its returned stress meets its law (on the
// yield surface with the hardened yield stress, or creeping at the rate of
// its own stress over the increment), its flow is the criterion's normal
// there, and its derivative is the derivative of its increment, which the
// iteration over the rings relies on to be Newton's (a wrong one would only
// slow it, so it is checked here, against central differences of the
// increment itself).
#include "analysis/return_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "inelastic_fixture.h"

namespace coax {
namespace {

constexpr Real mpa = 1e6L, gpa = 1e9L;

ElasticMatrices elasticOf(Real axialModulus, Real transverseModulus, Real poisson) {
  LayerMaterial m;
  m.axialModulus = axialModulus;
  m.transverseModulus = transverseModulus;
  m.poisson12 = m.poisson13 = poisson;
  const OrthotropicMaterial nine = orthotropicOf(m);
  return elasticMatricesOf(nine, orthotropicStiffness(nine));
}

struct ReturnCase {
  const char* name;
  YieldCriterion criterion;
  Real yieldStress, hardening;  // MPa, GPa; no yield where the yield stress is 0
  Real creepStrain, exponent;   // of the increment at 100 MPa; 0: none
  Real transverseModulus;       // GPa, the axial one 200 GPa
  Vector3 trial;                // MPa
  Real plasticStrain;
};

LawConstants lawOf(const ReturnCase& c) {
  LawConstants law;
  law.criterion = c.criterion;
  law.plastic = c.yieldStress > 0;
  law.yieldStress = c.yieldStress * mpa;
  law.hardeningModulus = c.hardening * gpa;
  law.creepStrain = c.creepStrain;
  law.exponent = c.exponent;
  law.referenceStress = 100 * mpa;
  return law;
}

Vector3 trialOf(const ReturnCase& c) { return scaled(mpa, c.trial); }

constexpr YieldCriterion mises = YieldCriterion::vonMises, tresca = YieldCriterion::tresca;

// For isotropic elasticity a Tresca face's return moves s1 and s3 by 2G Gamma
// (here some 300 MPa) and leaves s2: nearer than that to s1 or s3, the trial
// returns to a corner. A short step of creep leaves the trial nearly as it
// is, a long one relaxes it nearly wholly.
const ReturnCase returnCases[] = {
    {"von Mises, hardening", mises, 400, 10, 0, 1, 200, {-300, 600, 100}, 0.01L},
    {"von Mises, no hardening, transverse", mises, 400, 0, 0, 1, 120, {-300, 600, 100}, 0},
    {"Tresca face", tresca, 400, 10, 0, 1, 200, {1000, 500, 0}, 0},
    {"Tresca corner, s2 up to s1", tresca, 400, 10, 0, 1, 200, {850, 0, 1000}, 0},
    {"Tresca corner, s2 down to s3", tresca, 400, 0, 0, 1, 200, {150, 1000, 0}, 0},
    {"von Mises creep", mises, 0, 0, 2e-3L, 5, 200, {-200, 300, 50}, 0},
    {"von Mises creep, a short step", mises, 0, 0, 1e-9L, 5, 200, {-200, 300, 50}, 0},
    {"von Mises creep, transversely isotropic", mises, 0, 0, 2e-3L, 5, 120, {-200, 300, 50}, 0},
    {"von Mises creep, a long step of n = 10", mises, 0, 0, 1e3L, 10, 150, {-200, 300, 50}, 0},
    {"von Mises creep, yielding", mises, 300, 5, 1e-3L, 3, 200, {-300, 600, 100}, 0.002L},
    {"von Mises creep, yielding, transverse",
     mises,
     300,
     5,
     1e-3L,
     3,
     150,
     {-300, 600, 100},
     0.002L},
    {"Tresca creep", tresca, 0, 0, 2e-3L, 4, 200, {1000, 500, 0}, 0},
    {"Tresca creep, a short step", tresca, 0, 0, 1e-9L, 4, 200, {1000, 500, 0}, 0},
};

// A case's elasticity, law and return.
struct Returned {
  ElasticMatrices elastic;
  LawConstants law;
  ReturnedStrain strain;
  Vector3 stress;
};

Returned returnOf(const ReturnCase& c) {
  const ElasticMatrices e = elasticOf(200 * gpa, c.transverseModulus * gpa, 0.3L);
  const LawConstants law = lawOf(c);
  const ReturnedStrain r = returnMap(law, e, trialOf(c), c.plasticStrain);
  return {e, law, r, minus(trialOf(c), times(e.stiffness, r.increment))};
}

TEST(ReturnMapping, ReturnedStressMeetsTheLaw) {
  for (const ReturnCase& c : returnCases) {
    SCOPED_TRACE(c.name);
    const Returned returned = returnOf(c);
    const LawConstants& law = returned.law;
    const ReturnedStrain& r = returned.strain;
    const Vector3& stress = returned.stress;
    const Real equivalent = equivalentStress(c.criterion, stress);
    EXPECT_TRUE(testing::relativelyNear(r.equivalentStress, equivalent, 1e-15L));
    if (r.yielding) {
      EXPECT_TRUE(
          testing::relativelyNear(equivalent, law.flowStress(c.plasticStrain + r.plastic), 1e-15L));
    }
    const Real creepAtStress =
        c.creepStrain * std::pow(equivalent / law.referenceStress, c.exponent);
    EXPECT_TRUE(testing::relativelyNear(r.creep + 1, creepAtStress + 1, 1e-15L));
    // The increment is work conjugate: its dissipation is the equivalent
    // stress times the equivalent strain's increment.
    EXPECT_TRUE(testing::relativelyNear(dot(stress, r.increment),
                                        equivalent * (r.plastic + r.creep), 1e-14L));
    EXPECT_NEAR(static_cast<double>(r.increment[0] + r.increment[1] + r.increment[2]), 0, 1e-18);
    if (c.criterion == YieldCriterion::tresca) {
      // At a corner two principal stresses meet: the greatest two, or the
      // least two.
      Vector3 sorted = stress;
      std::sort(sorted.begin(), sorted.end());
      const std::string name = c.name;
      const bool upper = name.find("up to s1") != std::string::npos;
      const bool lower = name.find("down to s3") != std::string::npos;
      EXPECT_EQ(testing::relativelyNear(sorted[2], sorted[1], 1e-15L).operator bool(), upper);
      EXPECT_EQ(testing::relativelyNear(sorted[0], sorted[1], 1e-15L).operator bool(), lower);
    } else {
      // Along the deviatoric stress.
      const Real mean = (stress[0] + stress[1] + stress[2]) / 3;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(static_cast<double>(r.increment[i] * (stress[(i + 1) % 3] - mean)),
                    static_cast<double>(r.increment[(i + 1) % 3] * (stress[i] - mean)), 1e-10);
      }
    }
  }
}

TEST(ReturnMapping, DerivativeIsTheIncrementsDerivative) {
  for (const ReturnCase& c : returnCases) {
    SCOPED_TRACE(c.name);
    const Returned returned = returnOf(c);
    const ElasticMatrices& e = returned.elastic;
    const LawConstants& law = returned.law;
    const ReturnedStrain& r = returned.strain;
    const Real step = 1e-6L * largestMagnitude(trialOf(c));
    Real largest = 0, worst = 0;
    for (int j = 0; j < 3; ++j) {
      Vector3 up = trialOf(c), down = trialOf(c);
      up[j] += step;
      down[j] -= step;
      const Vector3 slope =
          scaled(1 / (2 * step), minus(returnMap(law, e, up, c.plasticStrain).increment,
                                       returnMap(law, e, down, c.plasticStrain).increment));
      for (int i = 0; i < 3; ++i) {
        largest = std::max(largest, std::fabs(r.derivative[i][j]));
        worst = std::max(worst, std::fabs(r.derivative[i][j] - slope[i]));
      }
    }
    EXPECT_GT(largest, 0);
    EXPECT_LT(worst, 1e-8L * largest);
  }
}

// Inside the yield surface without creep, or with no deviatoric stress,
// nothing flows.
TEST(ReturnMapping, ElasticInsideTheSurface) {
  const ElasticMatrices e = elasticOf(200 * gpa, 200 * gpa, 0.3L);
  for (const YieldCriterion criterion : {YieldCriterion::vonMises, YieldCriterion::tresca}) {
    ReturnCase c{"", criterion, 400, 1, 0, 1, 200, {-100, 200, 0}, 0};
    const ReturnedStrain inside = returnMap(lawOf(c), e, trialOf(c), 0);
    EXPECT_FALSE(inside.yielding);
    EXPECT_EQ(inside.increment, (Vector3{0, 0, 0}));
    EXPECT_EQ(inside.derivative, Matrix3{});
    c.creepStrain = 1;
    const Vector3 hydrostatic{-500 * mpa, -500 * mpa, -500 * mpa};
    const ReturnedStrain pressed = returnMap(lawOf(c), e, hydrostatic, 0);
    EXPECT_EQ(pressed.increment, (Vector3{0, 0, 0}));
  }
}

}  // namespace
}  // namespace coax
