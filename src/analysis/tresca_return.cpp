#include <algorithm>
#include <array>
#include <cstddef>

#include "analysis/return_parts.h"

namespace coax {
namespace {

Vector3 unit(int i) {
  Vector3 e{};
  e[static_cast<std::size_t>(i)] = 1;
  return e;
}

// Indices of the principal stresses from the greatest; equal ones keep the
// order radial, hoop, axial.
std::array<int, 3> ordered(const Vector3& s) {
  std::array<int, 3> order{0, 1, 2};
  std::stable_sort(order.begin(), order.end(), [&s](int i, int j) {
    return s[static_cast<std::size_t>(i)] > s[static_cast<std::size_t>(j)];
  });
  return order;
}

Real at(const Vector3& s, int i) { return s[static_cast<std::size_t>(i)]; }

// One face, normal n.
bool trescaFace(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial,
                const Vector3& n, Real plasticStrain, ReturnedStrain& out) {
  const Vector3 cn = times(e.stiffness, n);
  const Real cnn = dot(n, cn);
  Returned r;
  if (!returnOnLine(law, Line{dot(n, trial), cnn}, plasticStrain, r)) return false;
  out = fromReturned(r);
  out.increment = scaled(r.multiplier, n);
  out.derivative = outer(scaled(1.0L / (cnn + flowSlope(law, r)), n), n);
  return true;
}

// The corner of faces a and b, both on the surface: with M = [a b]^T C [a b]
// and t their trial values, (Gamma_a, Gamma_b) = M^-1 (t - phi), whose sum is
// the line Gamma = (top - phi) / stiffness with u = M^-1 (1, 1),
// top = u . t / (u1 + u2) and stiffness = 1 / (u1 + u2).
void trescaCorner(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial,
                  const Vector3& a, const Vector3& b, Real plasticStrain, ReturnedStrain& out) {
  const Vector3 ca = times(e.stiffness, a), cb = times(e.stiffness, b);
  const Real maa = dot(a, ca), mab = dot(a, cb), mbb = dot(b, cb);
  const Real det = maa * mbb - mab * mab;
  const Real ta = dot(a, trial), tb = dot(b, trial);
  const Real ua = (mbb - mab) / det, ub = (maa - mab) / det;
  const Real sum = ua + ub;
  Returned r;
  // Elastic there only at a tie of rounding: the face's return then stands.
  if (!returnOnLine(law, Line{(ua * ta + ub * tb) / sum, 1.0L / sum}, plasticStrain, r)) return;
  const Real ra = ta - r.stress, rb = tb - r.stress;
  const Real ga = (mbb * ra - mab * rb) / det, gb = (maa * rb - mab * ra) / det;
  out = fromReturned(r);
  out.increment = plus(scaled(ga, a), scaled(gb, b));
  // (M + phi' 1 1^T)^-1, then [a b] times it times [a b]^T.
  const Real s = flowSlope(law, r);
  const Real paa = maa + s, pab = mab + s, pbb = mbb + s;
  const Real pdet = paa * pbb - pab * pab;
  const Matrix3 aa = outer(a, a), ab = outer(a, b), ba = outer(b, a), bb = outer(b, b);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      out.derivative[i][j] = (pbb * aa[i][j] - pab * (ab[i][j] + ba[i][j]) + paa * bb[i][j]) / pdet;
    }
  }
}

}  // namespace

ReturnedStrain trescaReturn(const LawConstants& law, const ElasticMatrices& e, const Vector3& trial,
                            Real plasticStrain) {
  const auto [i1, i2, i3] = ordered(trial);
  const Vector3 face = minus(unit(i1), unit(i3));
  ReturnedStrain out;
  out.equivalentStress = at(trial, i1) - at(trial, i3);
  if (!trescaFace(law, e, trial, face, plasticStrain, out)) return out;
  const Vector3 returned = minus(trial, times(e.stiffness, out.increment));
  if (at(returned, i2) > at(returned, i1)) {
    trescaCorner(law, e, trial, face, minus(unit(i2), unit(i3)), plasticStrain, out);
  } else if (at(returned, i2) < at(returned, i3)) {
    trescaCorner(law, e, trial, face, minus(unit(i1), unit(i2)), plasticStrain, out);
  }
  return out;
}

}  // namespace coax
