// A thick tube a < r < b of a perfectly plastic Tresca material under
// internal pressure in plane strain, against Hill's solution. The axial
// stress stays between the others, so the plastic zone a < r < c is on the
// face sigma_theta - sigma_r = 2k (k = sigma_y / 2), where equilibrium
// d sigma_r / dr = 2k / r gives
//   sigma_r = -p + 2k ln(r / a),  sigma_theta = sigma_r + 2k,
// and the elastic zone c < r < b is Lame's tube that just yields at c:
//   sigma_r = -k (c/b)^2 ((b/r)^2 - 1),  sigma_theta = k (c/b)^2 ((b/r)^2 + 1).
// The radial stress is continuous at c: p = k (2 ln(c/a) + 1 - (c/b)^2).
//
// Unloading is elastic while the residual sigma_theta - sigma_r at the bore,
// 2k - 2p b^2 / (b^2 - a^2), stays above -2k: the residual stresses are Hill's
// less Lame's for the same pressure, and reverse yielding begins at
// p = 2k (1 - a^2/b^2). Beyond, the change on unloading is Hill's solution
// again with 2k in place of k (the stress may range over 2 sigma_y), its own
// front rho from p = 2k (2 ln(rho/a) + 1 - (rho/b)^2), and the residual is
// the loaded state less it.
//
// The fronts are put on cuts of the rings (c = a (b/a)^(m/8), with rings a
// multiple of 8): a front within a ring moves the error by a share of h^2
// that depends on where it lies, which would blur the order. Points within
// a/20 of a front are left out of the zones' errors, as the interpolation of
// the inelastic strain there carries its kink; the fronts are measured on
// their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "inelastic_fixture.h"

namespace coax {
namespace {

using testing::expectOrder;
using testing::pointRadius;

struct Stresses {
  Real radial, hoop;
};

// Hill's loaded tube, of shear yield stress k and front c.
struct Hill {
  Real a, b, k, c;

  Real pressure() const { return k * (2 * std::log(c / a) + 1 - (c / b) * (c / b)); }
  Stresses at(Real r) const {
    if (r <= c) {
      const Real radial = -pressure() + 2 * k * std::log(r / a);
      return {radial, radial + 2 * k};
    }
    const Real share = k * (c / b) * (c / b), ratio = (b / r) * (b / r);
    return {-share * (ratio - 1), share * (ratio + 1)};
  }
};

Stresses lame(Real a, Real b, Real p, Real r) {
  const Real share = p * a * a / (b * b - a * a), ratio = (b / r) * (b / r);
  return {share * (1 - ratio), share * (1 + ratio)};
}

// Hill's front for pressure p: the pressure rises with c.
Real frontFor(Real a, Real b, Real k, Real p) {
  Real lo = a, hi = b;
  for (int i = 0; i < 200; ++i) {
    const Real mid = (lo + hi) / 2;
    (Hill{a, b, k, mid}.pressure() < p ? lo : hi) = mid;
  }
  return lo;
}

constexpr Real yieldStress = 400e6L, k = yieldStress / 2;

InelasticLaw tresca() { return testing::plasticLaw(YieldCriterion::tresca, yieldStress); }

// The greatest error (over k) of the radial and hoop stresses at the sample
// points within [from, to] that lie at least a/20 from every front.
template <typename Expected>
Real zoneError(const CylinderSystem& s, const InelasticState& state, Expected expected,
               std::initializer_list<Real> fronts, Real from, Real to) {
  Real worst = 0;
  const Real a = s.outerRadius[0];
  for (int d = 0; d <= s.pointCount; ++d) {
    const Real r = pointRadius(s, 1, d);
    const bool nearFront = std::any_of(fronts.begin(), fronts.end(),
                                       [&](Real f) { return std::fabs(r - f) < a / 20; });
    if (nearFront || r < from || r > to) continue;
    const Stresses e = expected(r);
    worst = std::max({worst, std::fabs(state.stresses.sigmar[1][d] - e.radial),
                      std::fabs(state.stresses.sigmah[1][d] - e.hoop)});
  }
  return worst / k;
}

// Loaded to Hill's pressure for c = a 2^(3/8) (b = 2a): the stresses of both
// zones and the front, against 16..128 rings. Measured (errors over k; the
// front's over a):
//   rings          16       32       64       128
//   plastic zone   3.0e-3   7.2e-4   1.8e-4   4.4e-5
//   elastic zone   9.3e-4   2.3e-4   5.8e-5   1.4e-5
//   front          3.5e-3   8.3e-4   2.0e-4   5.0e-5
TEST(HillTube, LoadedStressesAndFrontFallAtSecondOrder) {
  testing::TubeCase tubeCase;
  const Real a = tubeCase.bore, b = tubeCase.outer;
  const Hill hill{a, b, k, a * std::pow(2.0L, 3.0L / 8)};
  tubeCase.pressure = hill.pressure();
  const auto system = testing::tubeSystem(tubeCase);
  std::vector<Real> plastic, elastic, front;
  for (const int rings : {16, 32, 64, 128}) {
    const InelasticResult result = testing::completed(
        *system, testing::allOf(*system, tresca(), rings), testing::pathTo(*system));
    const InelasticState& end = result.end;
    // sigma_z between the others everywhere: the face, as Hill's solution has it.
    for (int d = 0; d <= system->pointCount; ++d) {
      EXPECT_GT(end.stresses.sigmaz[1][d], end.stresses.sigmar[1][d]);
      EXPECT_LT(end.stresses.sigmaz[1][d], end.stresses.sigmah[1][d]);
    }
    auto expected = [&hill](Real r) { return hill.at(r); };
    plastic.push_back(zoneError(*system, end, expected, {hill.c}, a, hill.c));
    elastic.push_back(zoneError(*system, end, expected, {hill.c}, hill.c, b));
    EXPECT_TRUE(end.cylinders[1].yielded);
    EXPECT_EQ(end.cylinders[1].yieldedInner, a);
    front.push_back(std::fabs(end.cylinders[1].yieldedOuter - hill.c) / a);
  }
  expectOrder(plastic, 2, 3.5L, "plastic zone");
  expectOrder(elastic, 2, 3.5L, "elastic zone");
  expectOrder(front, 2, 3.5L, "front");
}

// The residual errors (over k) of a pressure cycle to Hill's pressure for a
// tube b = 4a, ring counts 16..128, where `change` is the change on
// unloading: in [a, split] and [split, b], points near `fronts` left out.
// With `unchanged`, no ring may yield on the way down.
template <typename Change>
std::array<std::vector<Real>, 2> cycleErrors(const Hill& hill, Change change, Real split,
                                             std::initializer_list<Real> fronts, bool unchanged) {
  testing::TubeCase tubeCase;
  tubeCase.outer = hill.b;
  const auto system = testing::tubeSystem(tubeCase);
  auto residual = [&](Real r) {
    const Stresses loaded = hill.at(r), unloaded = change(r);
    return Stresses{loaded.radial - unloaded.radial, loaded.hoop - unloaded.hoop};
  };
  std::array<std::vector<Real>, 2> errors;
  for (const int rings : {16, 32, 64, 128}) {
    InelasticOptions options;
    options.keepSteps = true;
    const InelasticResult result =
        testing::completed(*system, testing::allOf(*system, tresca(), rings),
                           testing::pressureCycle(*system, hill.pressure()), options);
    errors[0].push_back(zoneError(*system, result.end, residual, fronts, hill.a, split));
    errors[1].push_back(zoneError(*system, result.end, residual, fronts, split, hill.b));
    EXPECT_EQ(result.steps.size(), 2u);
    if (unchanged && result.steps.size() == 2) {
      EXPECT_EQ(result.steps[1].plasticStrain, result.steps[0].plasticStrain);
    }
  }
  return errors;
}

// Unloading from Hill's pressure for c = a sqrt 2 (b = 4a), below the onset
// of reverse yielding: the residual stresses are Hill's less Lame's, and no
// ring yields on the way down. Measured (errors over k):
//   rings              16       32       64       128
//   plastic zone       1.3e-2   3.0e-3   7.2e-4   1.8e-4
//   elastic zone       2.5e-3   6.3e-4   1.6e-4   3.9e-5
TEST(HillTube, UnloadingLeavesHillLessLame) {
  const Real a = testing::TubeCase{}.bore, b = 4 * a;
  const Hill hill{a, b, k, a * std::sqrt(2.0L)};
  const Real p = hill.pressure();
  ASSERT_LT(p, 2 * k * (1 - (a / b) * (a / b)));
  const auto errors = cycleErrors(
      hill, [&](Real r) { return lame(a, b, p, r); }, hill.c, {hill.c}, true);
  expectOrder(errors[0], 2, 3.5L, "plastic zone");
  expectOrder(errors[1], 2, 3.5L, "elastic zone");
}

// Unloading from Hill's pressure for c = a 4^(3/4) (b = 4a), beyond the onset:
// the bore yields again to rho = 1.21a, the residual stresses are Hill's less
// Hill's with 2k and front rho. Measured (errors over k):
//   rings              16       32       64       128
//   reverse zone       1.3e-2   3.0e-3   7.2e-4   1.8e-4
//   elsewhere          1.8e-2   4.2e-3   1.1e-3   2.6e-4
TEST(HillTube, ReverseYieldingLeavesHillLessHillOfTwiceTheYieldStress) {
  const Real a = testing::TubeCase{}.bore, b = 4 * a;
  const Hill hill{a, b, k, a * std::pow(4.0L, 3.0L / 4)};
  const Hill change{a, b, 2 * k, frontFor(a, b, 2 * k, hill.pressure())};
  ASSERT_GT(change.c, 1.2L * a);
  const auto errors = cycleErrors(
      hill, [&](Real r) { return change.at(r); }, change.c, {change.c, hill.c}, false);
  expectOrder(errors[0], 2, 3.5L, "reverse zone");
  expectOrder(errors[1], 2, 3.5L, "elsewhere");
}

// Reverse yielding begins at p = 2k (1 - a^2/b^2): 5% below it the bore's
// plastic strain stays as loading left it; 5% above, the bore yields again
// (rho = 1.025a, the first ring's midpoint at 1.018a).
TEST(HillTube, ReverseYieldingBeginsWhereHillSaysItDoes) {
  testing::TubeCase tubeCase;
  tubeCase.outer = 4 * tubeCase.bore;
  const Real a = tubeCase.bore, b = tubeCase.outer;
  const Real onset = 2 * k * (1 - (a / b) * (a / b));
  const auto system = testing::tubeSystem(tubeCase);
  for (const Real share : {0.95L, 1.05L}) {
    InelasticOptions options;
    options.keepSteps = true;
    const InelasticResult result =
        testing::completed(*system, testing::allOf(*system, tresca(), 0),
                           testing::pressureCycle(*system, share * onset), options);
    ASSERT_EQ(result.steps.size(), 2u);
    const Real loaded = result.steps[0].plasticStrain[1][0];
    const Real unloaded = result.steps[1].plasticStrain[1][0];
    EXPECT_GT(loaded, 0);
    if (share < 1) {
      EXPECT_EQ(unloaded, loaded) << static_cast<double>(share);
    } else {
      EXPECT_GT(unloaded, loaded) << static_cast<double>(share);
    }
  }
}

// A path may start at a load (solved elastically, with no inelastic strain
// yet, beyond yield here) and hold it for one increment: on a Tresca face
// without hardening the flow does not depend on the path, so the rings end
// where the straight path from the stress-free state does.
TEST(HillTube, PathFromItsLoadsEndsWhereTheStraightPathDoes) {
  testing::TubeCase tubeCase;
  const Hill hill{tubeCase.bore, tubeCase.outer, k, tubeCase.bore * std::pow(2.0L, 3.0L / 8)};
  tubeCase.pressure = hill.pressure();
  const auto system = testing::tubeSystem(tubeCase);
  const InelasticCylinders cylinders = testing::allOf(*system, tresca(), 32);
  const PathState loaded = pathStateOf(*system, 0);
  const InelasticResult straight = testing::completed(*system, cylinders, testing::pathTo(*system));
  const InelasticResult held =
      testing::completed(*system, cylinders, LoadPath{loaded, {LoadStep{loaded, 0, 1}}});
  for (int d = 0; d <= system->pointCount; ++d) {
    EXPECT_NEAR(static_cast<double>(held.end.stresses.sigmar[1][d] / k),
                static_cast<double>(straight.end.stresses.sigmar[1][d] / k), 1e-12);
    EXPECT_NEAR(static_cast<double>(held.end.stresses.sigmah[1][d] / k),
                static_cast<double>(straight.end.stresses.sigmah[1][d] / k), 1e-12);
  }
}

}  // namespace
}  // namespace coax
