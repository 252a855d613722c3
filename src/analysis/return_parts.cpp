#include "analysis/return_parts.h"

#include <algorithm>

namespace coax {
namespace {

// Creep alone: Gamma = k (phi / ref)^n with phi = top - stiffness Gamma. The
// step of no relaxation, Gamma0 = k (top / ref)^n, bounds it: where it
// leaves phi0 = top - stiffness Gamma0 above top / 2, the root is solved for
// w = ln Gamma between ln k (phi0 / ref)^n and ln Gamma0, phi then top less
// a small part of it; else for v = ln phi, which resolves a phi far below
// the top after a long step, between the step of full relaxation,
// ref (top / (stiffness k))^(1/n), and 2^(-1/n) of it (or top / 2). Either
// unknown taken where phi is close to what it is not computed from would be
// the difference of nearly equal values.
Returned creepOnLine(const LawConstants& law, const Line& line) {
  const Real n = law.exponent;
  const Real logK = std::log(law.creepStrain), logStiffness = std::log(line.stiffness);
  const Real logReference = std::log(law.referenceStress), logTop = std::log(line.top);
  const Real logStep = logK + n * (logTop - logReference);
  const Real unrelaxed = line.top - std::exp(logStep + logStiffness);
  Returned r;
  if (unrelaxed > line.top / 2) {
    auto f = [&](Real w) {
      const Real relaxation = line.stiffness * std::exp(w);
      const Real phi = line.top - relaxation;
      return Slope{w - logK - n * (std::log(phi) - logReference), 1 + n * relaxation / phi};
    };
    const Real lo = logK + n * (std::log(unrelaxed) - logReference);
    const Real w = lo < logStep ? bracketedRoot(f, lo, logStep, logStep, true) : logStep;
    r.multiplier = std::exp(w);
    r.stress = line.top - line.stiffness * r.multiplier;
  } else {
    auto f = [&](Real v) {
      const Real phi = std::exp(v);
      const Real gap = line.top - phi;
      // At the top within rounding: below every value of the bracket.
      if (!(gap > 0)) return Slope{-greatestReal, -1};
      return Slope{std::log(gap) - logStiffness - logK - n * (v - logReference), -phi / gap - n};
    };
    const Real relaxed = (logTop - logStiffness - logK) / n + logReference;
    const Real lo = std::min(logTop - std::log(2.0L), relaxed - std::log(2.0L) / n);
    const Real hi = std::min(logTop, relaxed);
    const Real v = lo < hi ? bracketedRoot(f, lo, hi, (lo + hi) / 2, false) : hi;
    r.stress = std::exp(v);
    r.multiplier = (line.top - r.stress) / line.stiffness;
  }
  r.creep = r.multiplier;
  return r;
}

// On the yield surface: phi = sigma_y(ep + Gamma - creep(phi)).
Returned plasticOnLine(const LawConstants& law, const Line& line, Real plasticStrain) {
  const Real h = law.hardeningModulus;
  Returned r;
  r.plastic = true;
  if (!law.creeping()) {
    r.multiplier = (line.top - law.flowStress(plasticStrain)) / (line.stiffness + h);
    r.stress = law.flowStress(plasticStrain + r.multiplier);
    return r;
  }
  auto f = [&](Real phi) {
    const Real creep = creepAt(law, phi);
    const Real gamma = (line.top - phi) / line.stiffness;
    return Slope{phi - law.flowStress(plasticStrain + gamma - creep),
                 1.0L + h / line.stiffness + h * law.exponent * creep / phi};
  };
  r.stress = bracketedRoot(f, 0.0L, line.top, line.top / 2, true);
  r.multiplier = (line.top - r.stress) / line.stiffness;
  r.creep = creepAt(law, r.stress);
  return r;
}

}  // namespace

Real creepAt(const LawConstants& law, Real s) {
  if (!law.creeping() || s <= 0) return 0;
  return law.creepStrain * std::pow(s / law.referenceStress, law.exponent);
}

Real flowSlope(const LawConstants& law, const Returned& r) {
  // Creep too slight to leave the trial: the slope is unbounded there, and
  // the greatest value gives the limit of each form it enters.
  if (!r.plastic) return r.multiplier > 0 ? r.stress / (law.exponent * r.multiplier) : greatestReal;
  const Real h = law.hardeningModulus;
  if (r.creep == 0) return h;
  return h / (1.0L + h * law.exponent * r.creep / r.stress);
}

bool returnOnLine(const LawConstants& law, const Line& line, Real plasticStrain, Returned& r) {
  if (!(line.top > 0)) return false;
  if (law.creeping()) {
    r = creepOnLine(law, line);
    if (!law.plastic || r.stress <= law.flowStress(plasticStrain)) return true;
  } else if (!law.plastic || line.top <= law.flowStress(plasticStrain)) {
    return false;
  }
  r = plasticOnLine(law, line, plasticStrain);
  return true;
}

ReturnedStrain fromReturned(const Returned& r) {
  ReturnedStrain out;
  out.equivalentStress = r.stress;
  out.yielding = r.plastic;
  out.creep = r.creep;
  out.plastic = r.multiplier - r.creep;
  return out;
}

Vector3 deviator(const Vector3& s) {
  const Real mean = (s[0] + s[1] + s[2]) / 3;
  return {s[0] - mean, s[1] - mean, s[2] - mean};
}

}  // namespace coax
