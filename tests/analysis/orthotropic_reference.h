// The elasticity of a stack of cylindrically orthotropic layers solved in 50
// significant digits by another route than the closed form: with s = ln r,
// the hoop strain w = u / r and the radial stress obey the linear system
//
//   dw/ds = strain_r - w,   d(sigma_r)/ds = sigma_theta - sigma_r,
//
// with constant coefficients in each layer (strain_r from the radial law),
// which is integrated outward by its Taylor series in steps of s, across
// the interfaces where w and sigma_r are continuous. A solid core is the
// same system's exact solution from its eigenvectors: bounded at the axis
// means no part along the eigenvalue below -1. Stiffnesses are the
// compliance matrix inverted numerically.
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/orthotropic_layer.h"

namespace coax::testing {

using Precise = boost::multiprecision::cpp_bin_float_50;

struct ReferenceLayer {
  OrthotropicMaterial material;
  OrthotropicFreeStrain freeStrain;
  Real outerRadius = 0;  // m
};

struct ReferenceProblem {
  std::vector<ReferenceLayer> layers;
  Real bore = 0;              // m; 0 is a solid core
  Real internalPressure = 0;  // Pa
  Real outerStress = 0;       // Pa, radial, at the outer surface
  Real axialStress = 0;       // Pa, over the cross-section, with free ends
  std::optional<Real> axialStrain;
  bool closedEnds = false;
};

class OrthotropicReference {
 public:
  explicit OrthotropicReference(ReferenceProblem problem) : problem_(std::move(problem)) {
    for (const ReferenceLayer& layer : problem_.layers) laws_.push_back(lawOf(layer));
    solve();
  }

  Precise axialStrain() const { return strain_; }
  const std::array<std::array<Precise, 3>, 3>& stiffness(int k) const {
    return laws_[static_cast<std::size_t>(k - 1)].c;
  }
  // At a radius r > 0 within layer k (1..N).
  Precise radialStress(int k, Precise r) const { return stateAt(k, r).sigmaR; }
  Precise hoopStress(int k, Precise r) const { return stresses(k, stateAt(k, r))[1]; }
  Precise axialStress(int k, Precise r) const { return stresses(k, stateAt(k, r))[2]; }
  Precise displacement(int k, Precise r) const { return stateAt(k, r).w * r; }

  // The finite limits at the axis of a core whose eigenvalue lambda - 1 is
  // positive: the state there is the constant (particular) one.
  std::array<Precise, 3> centreStresses() const { return stresses(1, laws_[0].particular); }

 private:
  struct State {
    Precise w = 0, sigmaR = 0;
  };
  struct Law {
    std::array<std::array<Precise, 3>, 3> c{};
    std::array<Precise, 3> beta{};  // C times the free strain
    State particular;               // the constant solution at the axial strain
    Precise growth = 0;             // the larger eigenvalue (lambda - 1)
    State grown;                    // its eigenvector
    Precise drift = 0;              // with lambda = 1, the amount of it per unit of ln r
  };

  static Law lawOf(const ReferenceLayer& layer) {
    const OrthotropicMaterial& m = layer.material;
    const Precise er = m.radialModulus, et = m.hoopModulus, ez = m.axialModulus;
    std::array<std::array<Precise, 3>, 3> s{
        {{1 / er, -Precise(m.nuRTheta) / er, -Precise(m.nuZR) / ez},
         {-Precise(m.nuRTheta) / er, 1 / et, -Precise(m.nuZTheta) / ez},
         {-Precise(m.nuZR) / ez, -Precise(m.nuZTheta) / ez, 1 / ez}}};
    Law law;
    const Precise det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                        s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                        s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
        law.c[i][j] = (s[i1][j1] * s[i2][j2] - s[i1][j2] * s[i2][j1]) / det;
      }
    }
    const std::array<Precise, 3> free{layer.freeStrain.radial, layer.freeStrain.hoop,
                                      layer.freeStrain.axial};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) law.beta[i] += law.c[i][j] * free[j];
    }
    return law;
  }

  // d/ds (w, sigma_r) = M (w, sigma_r) + f, f from the axial strain.
  struct Derivative {
    Precise mww, mws, msw, mss;  // M
    Precise fw, fs;              // f
  };
  Derivative derivativeOf(const Law& law) const {
    const auto& c = law.c;
    // strain_r = (sigma_r - c_rt w - c_rz ez + beta_r) / c_rr
    const Precise rw = -c[0][1] / c[0][0], rs = 1 / c[0][0];
    const Precise r0 = (law.beta[0] - c[0][2] * strain_) / c[0][0];
    // sigma_theta = c_rt strain_r + c_tt w + c_tz ez - beta_t
    const Precise tw = c[0][1] * rw + c[1][1], ts = c[0][1] * rs;
    const Precise t0 = c[0][1] * r0 + c[1][2] * strain_ - law.beta[1];
    return Derivative{rw - 1, rs, tw, ts - 1, r0, t0};
  }

  std::array<Precise, 3> stresses(int k, const State& y) const {
    const Law& law = laws_[static_cast<std::size_t>(k - 1)];
    const auto& c = law.c;
    const Precise radial = (y.sigmaR - c[0][1] * y.w - c[0][2] * strain_ + law.beta[0]) / c[0][0];
    std::array<Precise, 3> sigma{};
    for (int i = 0; i < 3; ++i) {
      sigma[i] = c[i][0] * radial + c[i][1] * y.w + c[i][2] * strain_ - law.beta[i];
    }
    return sigma;
  }

  // The state and the integral of sigma_z r dr after a step h from s0.
  std::pair<State, Precise> step(int k, const State& start, Precise s0, Precise h,
                                 bool withForce) const {
    const Law& law = laws_[static_cast<std::size_t>(k - 1)];
    const Derivative m = derivativeOf(law);
    const auto& c = law.c;
    // sigma_z = zw w + zs sigma_r + z0
    const Precise zw = c[2][1] - c[2][0] * c[0][1] / c[0][0], zs = c[2][0] / c[0][0];
    const Precise z0 =
        c[2][0] * (law.beta[0] - c[0][2] * strain_) / c[0][0] + c[2][2] * strain_ - law.beta[2];
    constexpr int terms = 60;
    std::vector<State> derivatives{start};
    for (int n = 1; n < terms; ++n) {
      const State& y = derivatives.back();
      State next{m.mww * y.w + m.mws * y.sigmaR, m.msw * y.w + m.mss * y.sigmaR};
      if (n == 1) {
        next.w += m.fw;
        next.sigmaR += m.fs;
      }
      derivatives.push_back(next);
    }
    // sigma_z(s0 + tau) e^(2 (s0 + tau)), integrated over tau from 0 to h.
    std::vector<Precise> sigmaZ;
    for (int n = 0; n < terms; ++n) {
      const State& y = derivatives[static_cast<std::size_t>(n)];
      sigmaZ.push_back(zw * y.w + zs * y.sigmaR + (n == 0 ? z0 : Precise(0)));
    }
    State end;
    Precise power = 1, factorial = 1;
    for (int n = 0; n < terms; ++n) {
      if (n > 0) {
        power *= h;
        factorial *= n;
      }
      end.w += derivatives[static_cast<std::size_t>(n)].w * power / factorial;
      end.sigmaR += derivatives[static_cast<std::size_t>(n)].sigmaR * power / factorial;
    }
    if (!withForce) return {end, 0};
    // h^(i+1) / (i+1), and 2^j / j!
    std::vector<Precise> integrated(terms + 1), weights(terms);
    Precise hPower = h;
    for (int i = 0; i <= terms; ++i, hPower *= h) integrated[at(i)] = hPower / (i + 1);
    weights[0] = 1;
    for (int j = 1; j < terms; ++j) weights[at(j)] = weights[at(j - 1)] * 2 / j;
    Precise force = 0, nFactorial = 1;
    for (int n = 0; n < terms; ++n) {
      if (n > 0) nFactorial *= n;
      Precise sum = 0;
      for (int j = 0; n + j < terms; ++j) sum += weights[at(j)] * integrated[at(n + j)];
      force += sigmaZ[at(n)] / nFactorial * sum;
    }
    return {end, force * exp(2 * s0)};
  }

  static std::size_t at(int index) { return static_cast<std::size_t>(index); }

  // From state `start` at radius `from` to radius `to` within layer k.
  std::pair<State, Precise> propagate(int k, State start, Precise from, Precise to,
                                      bool withForce = false) const {
    const Precise s0 = log(from), s1 = log(to);
    const Precise count = ceil((s1 - s0) / Precise("0.0625"));
    const int steps = static_cast<int>(count.convert_to<double>()) + 1;
    const Precise h = (s1 - s0) / steps;
    Precise force = 0;
    for (int i = 0; i < steps; ++i) {
      const auto [next, part] = step(k, start, s0 + h * i, h, withForce);
      start = next;
      force += part;
    }
    return {start, force};
  }

  // The forcing split along the two eigenvectors: the part along the one
  // below -1 is held by a constant, the part along lambda - 1 by a constant
  // too, or (lambda = 1) by a term in s, the r ln r of the closed form.
  void coreLaw() {
    Law& law = laws_[0];
    const Derivative m = derivativeOf(law);
    const Precise det = m.mww * m.mss - m.mws * m.msw;
    const Precise trace = m.mww + m.mss;
    law.growth = (trace + sqrt(trace * trace - 4 * det)) / 2;
    const Precise decay = trace - law.growth;
    law.grown = State{m.mws, law.growth - m.mww};
    const State decaying{m.mws, decay - m.mww};
    const Precise split = law.grown.w * decaying.sigmaR - decaying.w * law.grown.sigmaR;
    const Precise along = (m.fw * decaying.sigmaR - decaying.w * m.fs) / split;
    const Precise across = (law.grown.w * m.fs - m.fw * law.grown.sigmaR) / split;
    law.particular = State{-across / decay * decaying.w, -across / decay * decaying.sigmaR};
    law.drift = 0;
    if (abs(law.growth) < Precise("1e-30")) {
      law.growth = 0;
      law.drift = along;
    } else {
      law.particular.w -= along / law.growth * law.grown.w;
      law.particular.sigmaR -= along / law.growth * law.grown.sigmaR;
    }
  }

  // The core's amount of the growing eigenvector at radius r.
  Precise coreAmount(Precise r) const {
    const Law& law = laws_[0];
    if (law.growth == 0) return core_ + law.drift * log(r / radius(1));
    return core_ * pow(r / radius(1), law.growth);
  }

  Precise radius(int k) const {
    return k == 0 ? Precise(problem_.bore)
                  : Precise(problem_.layers[static_cast<std::size_t>(k - 1)].outerRadius);
  }

  // For a start (w at the bore, or the core's eigenvector amount) and the
  // axial strain: the states where the layers begin, the outer radial
  // stress and twice the axial force over 2 pi.
  struct Sweep {
    std::vector<State> starts;
    Precise outerStress = 0, force = 0;
  };
  Sweep sweep(Precise start, Precise axialStrain) {
    strain_ = axialStrain;
    const int n = static_cast<int>(problem_.layers.size());
    Sweep result;
    State y;
    int first = 1;
    if (problem_.bore == 0) {
      coreLaw();
      const Law& law = laws_[0];
      y = State{law.particular.w + start * law.grown.w,
                law.particular.sigmaR + start * law.grown.sigmaR};
      core_ = start;
      const Precise r1 = radius(1);
      const auto zero = stresses(1, law.particular);
      const Precise along = stresses(1, law.grown)[2] - stresses(1, State{})[2];
      result.force = zero[2] * r1 * r1 / 2 +
                     along * (start * r1 * r1 / (law.growth + 2) - law.drift * r1 * r1 / 4);
      result.starts.push_back(State{});
      first = 2;
    } else {
      y = State{start, -Precise(problem_.internalPressure)};
    }
    for (int k = first; k <= n; ++k) {
      result.starts.push_back(y);
      const auto [end, force] = propagate(k, y, radius(k - 1), radius(k), true);
      y = end;
      result.force += force;
    }
    result.outerStress = y.sigmaR;
    return result;
  }

  std::pair<Precise, Precise> residuals(Precise start, Precise axialStrain) {
    const Sweep s = sweep(start, axialStrain);
    const Precise outer = s.outerStress - Precise(problem_.outerStress);
    if (problem_.axialStrain) return {outer, axialStrain - Precise(*problem_.axialStrain)};
    const Precise rn = radius(static_cast<int>(problem_.layers.size())), bore = radius(0);
    Precise applied = Precise(problem_.axialStress) * (rn * rn - bore * bore);
    if (problem_.closedEnds) applied += Precise(problem_.internalPressure) * bore * bore;
    return {outer, 2 * s.force - applied};
  }

  // The residuals are linear in the two unknowns.
  void solve() {
    const auto r00 = residuals(0, 0), r10 = residuals(1, 0), r01 = residuals(0, 1);
    const Precise a11 = r10.first - r00.first, a12 = r01.first - r00.first;
    const Precise a21 = r10.second - r00.second, a22 = r01.second - r00.second;
    const Precise det = a11 * a22 - a12 * a21;
    const Precise start = (-r00.first * a22 + a12 * r00.second) / det;
    const Precise axial = (-a11 * r00.second + a21 * r00.first) / det;
    starts_ = sweep(start, axial).starts;
  }

  State stateAt(int k, Precise r) const {
    const std::size_t slot = static_cast<std::size_t>(k - 1);
    if (k == 1 && problem_.bore == 0) {
      const Law& law = laws_[0];
      const Precise grown = coreAmount(r);
      return State{law.particular.w + grown * law.grown.w,
                   law.particular.sigmaR + grown * law.grown.sigmaR};
    }
    return propagate(k, starts_[slot], radius(k - 1), r).first;
  }

  ReferenceProblem problem_;
  std::vector<Law> laws_;
  std::vector<State> starts_;
  Precise strain_ = 0;
  Precise core_ = 0;
};

}  // namespace coax::testing
