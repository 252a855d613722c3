#include "analysis/return_parts.h"

namespace coax {
namespace {

// ---- von Mises with any other elastic stiffness: the flow mu s (mu = 3 Gamma /
// (2 q)), the returned stress sigma(mu) = (I + mu C P)^-1 trial, P the
// deviatoric projection, and q(mu) its equivalent stress, which falls as mu
// grows while Gamma(mu) = 2 mu q / 3 rises.

struct MisesPoint {
  Vector3 stress{};
  Real q = 0, slope = 0;  // q and dq / dmu
};

MisesPoint misesAt(const ElasticMatrices& e, const Vector3& trial, Real mu) {
  Matrix3 m{};
  Matrix3 cp{};
  for (int i = 0; i < 3; ++i) {
    const Real rowMean = (e.stiffness[i][0] + e.stiffness[i][1] + e.stiffness[i][2]) / 3;
    for (int j = 0; j < 3; ++j) {
      cp[i][j] = e.stiffness[i][j] - rowMean;
      m[i][j] = (i == j ? 1.0L : 0.0L) + mu * cp[i][j];
    }
  }
  const Matrix3 mInverse = inverse(m);
  MisesPoint p;
  p.stress = times(mInverse, trial);
  p.q = equivalentStress(YieldCriterion::vonMises, p.stress);
  const Vector3 dStress = scaled(-1.0L, times(mInverse, times(cp, p.stress)));
  p.slope = p.q == 0 ? 0.0L : 1.5L * dot(deviator(p.stress), dStress) / p.q;
  return p;
}

// A first guess at mu from the return along the line that isotropic
// elasticity of the same n . C n gives (3 G there).
Real misesGuess(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial, Real q,
                Real plasticStrain) {
  const Vector3 n = scaled(1.5L / q, deviator(trial));
  Returned r;
  const bool flows = returnOnLine(law, Line{q, dot(n, times(e.stiffness, n))}, plasticStrain, r);
  return flows && r.multiplier > 0 && r.stress > 0 ? 1.5L * r.multiplier / r.stress : 0.0L;
}

// Creep alone: ln Gamma(mu) = ln(k (q / ref)^n), rising in t = ln mu.
Real misesCreep(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial,
                Real guess) {
  const Real n = law.exponent;
  const Real logFactor = std::log(law.creepStrain);
  const Real logReference = std::log(law.referenceStress);
  auto f = [&](Real t) {
    const Real mu = std::exp(t);
    const MisesPoint p = misesAt(e, trial, mu);
    // No deviatoric stress left (mu beyond all bounds): above every value.
    if (!(p.q > 0)) return Slope{greatestReal, 1};
    const Real logQ = std::log(p.q);
    return Slope{std::log(2.0L / 3.0L) + t + logQ - logFactor - n * (logQ - logReference),
                 1.0L + (1.0L - n) * mu * p.slope / p.q};
  };
  Real lo = std::log(guess) - 1, hi = std::log(guess) + 1;
  for (Real step = 1; f(lo).value > 0; step *= 2) lo -= step;
  for (Real step = 1; f(hi).value < 0; step *= 2) hi += step;
  return std::exp(bracketedRoot(f, lo, hi, std::log(guess), true));
}

// On the yield surface: q(mu) = sigma_y(ep + Gamma(mu) - creep(q)), falling.
Real misesPlastic(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial,
                  Real plasticStrain, Real guess) {
  const Real h = law.hardeningModulus;
  auto f = [&](Real mu) {
    const MisesPoint p = misesAt(e, trial, mu);
    const Real creep = creepAt(law, p.q);
    const Real gamma = 2 * mu * p.q / 3;
    const Real dGamma = 2 * (p.q + mu * p.slope) / 3;
    const Real dCreep = p.q == 0 ? 0.0L : law.exponent * creep / p.q * p.slope;
    return Slope{p.q - law.flowStress(plasticStrain + gamma - creep),
                 p.slope - h * (dGamma - dCreep)};
  };
  Real hi = 2 * guess;
  for (int k = 0; k < 200 && f(hi).value > 0; ++k) hi *= 2;
  return bracketedRoot(f, 0.0L, hi, guess, false);
}

// dIncrement / dTrial = S - S C_alg S, C_alg = X - (X n)(X n)^T / (n X n + phi'),
// X = (S + Gamma dn/dsigma)^-1 and dn/dsigma = (3/2 P - n n^T) / q.
Matrix3 misesDerivative(const ElasticMatrices& e, const Vector3& stress, Real q, Real gamma,
                        Real flowSlope) {
  const Vector3 n = scaled(1.5L / q, deviator(stress));
  Matrix3 m = e.compliance;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const Real projection = (i == j ? 1.0L : 0.0L) - 1.0L / 3.0L;
      m[i][j] += gamma * (1.5L * projection - n[i] * n[j]) / q;
    }
  }
  const Matrix3 x = inverse(m);
  const Vector3 xn = times(x, n);
  Matrix3 algorithmic = difference(x, outer(scaled(1.0L / (dot(n, xn) + flowSlope), xn), xn));
  const Matrix3& s = e.compliance;
  return difference(s, product(product(s, algorithmic), s));
}

// Creep alone where it leaves the stress within the yield surface, else on
// the surface; false where there is no flow at all.
bool misesMultiplier(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial,
                     Real q, Real plasticStrain, Real& mu, bool& plastic) {
  plastic = law.plastic && q > law.flowStress(plasticStrain);
  if (!law.creeping() && !plastic) return false;
  Real guess = misesGuess(law, e, trial, q, plasticStrain);
  if (!(guess > 0)) guess = 1.5L * creepAt(law, q) / q;  // no relaxation within the step
  if (!(guess > 0)) return false;  // a creep strain below the arithmetic's reach
  if (law.creeping()) {
    mu = misesCreep(law, e, trial, guess);
    plastic = law.plastic && misesAt(e, trial, mu).q > law.flowStress(plasticStrain);
    if (!plastic) return true;
  }
  mu = misesPlastic(law, e, trial, plasticStrain, guess);
  return true;
}

// Isotropic elasticity: the return along the trial's normal n, Gamma from
// the line q = q_trial - 3G Gamma, and dIncrement / dTrial =
// n n^T / (3G + phi') + Gamma / q_trial (3/2 P - n n^T).
ReturnedStrain radialReturn(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial,
                            Real q, Real plasticStrain) {
  ReturnedStrain out;
  out.equivalentStress = q;
  Returned r;
  if (!returnOnLine(law, Line{q, 3 * e.shear}, plasticStrain, r)) return out;
  const Vector3 n = scaled(1.5L / q, deviator(trial));
  out = fromReturned(r);
  out.increment = scaled(r.multiplier, n);
  const Real along = 1 / (3 * e.shear + flowSlope(law, r)), across = r.multiplier / q;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const Real projection = (i == j ? 1.0L : 0.0L) - 1.0L / 3.0L;
      out.derivative[i][j] = (along - across) * n[i] * n[j] + across * 1.5L * projection;
    }
  }
  return out;
}

}  // namespace

ReturnedStrain misesReturn(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial,
                           Real plasticStrain) {
  ReturnedStrain out;
  const Real q = equivalentStress(YieldCriterion::vonMises, trial);
  out.equivalentStress = q;
  if (!(q > 0)) return out;
  if (e.shear > 0) return radialReturn(law, e, trial, q, plasticStrain);
  Real mu = 0;
  bool plastic = false;
  if (!misesMultiplier(law, e, trial, q, plasticStrain, mu, plastic)) return out;
  const MisesPoint p = misesAt(e, trial, mu);
  Returned r{p.q, 2 * mu * p.q / 3, 0, plastic};
  r.creep = plastic ? creepAt(law, p.q) : r.multiplier;
  out = fromReturned(r);
  out.increment = scaled(mu, deviator(p.stress));
  out.derivative = misesDerivative(e, p.stress, p.q, r.multiplier, flowSlope(law, r));
  return out;
}

}  // namespace coax
