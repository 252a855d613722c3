// The parts of the return mapping (return_mapping.h) that its two criteria
// share: a root of one unknown within a bracket, and the return along a line
// Gamma = (top - phi) / stiffness of the equivalent stress phi, which
// Tresca's faces and corners are and which gives von Mises its first guess.
#pragma once

#include <cmath>
#include <limits>

#include "analysis/return_mapping.h"

namespace coax {

inline constexpr Real returnEpsilon = std::numeric_limits<Real>::epsilon();
inline constexpr Real greatestReal = std::numeric_limits<Real>::max();

struct Slope {
  Real value = 0, slope = 0;
};

// The root of f between lo and hi (f(lo) below zero where `rising`, above it
// otherwise), from x: Newton's steps while they stay inside the bracket,
// which every evaluation narrows, and halving where a step would leave it.
// Ends where a step is a few units in the last place of x: Newton's steps
// then have converged to the arithmetic's limit. A step is divided out only
// where it is shorter than the bracket, so that no division raises a fault
// (an analysis's faults are its own: see ring_analysis.h).
template <typename F>
Real bracketedRoot(F f, Real lo, Real hi, Real x, bool rising) {
  for (int k = 0; k < 400; ++k) {
    const Slope at = f(x);
    if (at.value == 0) return x;
    if ((at.value < 0) == rising) {
      lo = x;
    } else {
      hi = x;
    }
    Real next = lo + (hi - lo) / 2;
    if (std::fabs(at.value) < std::fabs(at.slope) * (hi - lo)) {
      const Real newton = x - at.value / at.slope;
      if (newton > lo && newton < hi) next = newton;
    }
    if (std::fabs(next - x) <= 4 * returnEpsilon * std::fabs(x) || !(hi > lo)) return next;
    x = next;
  }
  return x;
}

// The equivalent creep strain of the increment at equivalent stress s.
Real creepAt(const LawConstants& law, Real s);

// The returned equivalent stress phi, the multiplier Gamma and its creep
// part.
struct Returned {
  Real stress = 0, multiplier = 0, creep = 0;
  bool plastic = false;
};

// d phi / d Gamma along the law, which the tangent takes: creep alone
// phi = ref (Gamma / k)^(1/n); on the yield surface
// phi = sigma_y0 + H (ep + Gamma - k (phi / ref)^n).
Real flowSlope(const LawConstants& law, const Returned& r);

// Gamma = (top - phi) / stiffness: a Tresca face's top is its trial
// difference and its stiffness n . C n; von Mises with isotropic elasticity
// has q of the trial and 3G.
struct Line {
  Real top = 0, stiffness = 0;
};

// Creep alone where it leaves the stress within the yield surface, else on
// the surface; false where nothing flows.
bool returnOnLine(const LawConstants& law, const Line& line, Real plasticStrain, Returned& r);

// Its equivalent stress and strains; the increment and derivative left 0.
ReturnedStrain fromReturned(const Returned& r);

Vector3 deviator(const Vector3& s);

// returnMap of each criterion.
ReturnedStrain trescaReturn(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial,
                            Real plasticStrain);
ReturnedStrain misesReturn(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial,
                           Real plasticStrain);

}  // namespace coax
