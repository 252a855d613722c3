// Vectors and matrices of three: a ring's radial, hoop and axial stresses
// and strains, which are principal (the problem has no shear), and the maps
// between them.
#pragma once

#include <array>
#include <cmath>

#include "analysis/orthotropic_layer.h"
#include "model/cylinder_system.h"

namespace coax {

using Vector3 = std::array<Real, 3>;
using Matrix3 = std::array<Vector3, 3>;

inline Vector3 plus(const Vector3& x, const Vector3& y) {
  return {x[0] + y[0], x[1] + y[1], x[2] + y[2]};
}
inline Vector3 minus(const Vector3& x, const Vector3& y) {
  return {x[0] - y[0], x[1] - y[1], x[2] - y[2]};
}
inline Vector3 scaled(Real s, const Vector3& x) { return {s * x[0], s * x[1], s * x[2]}; }
inline Real dot(const Vector3& x, const Vector3& y) {
  return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
}
inline Real largestMagnitude(const Vector3& x) {
  return std::fmax(std::fabs(x[0]), std::fmax(std::fabs(x[1]), std::fabs(x[2])));
}

inline Vector3 times(const Matrix3& m, const Vector3& x) {
  return {dot(m[0], x), dot(m[1], x), dot(m[2], x)};
}
inline Matrix3 product(const Matrix3& m, const Matrix3& n) {
  Matrix3 p{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) p[i][j] = m[i][0] * n[0][j] + m[i][1] * n[1][j] + m[i][2] * n[2][j];
  }
  return p;
}
inline Matrix3 difference(const Matrix3& m, const Matrix3& n) {
  Matrix3 d{};
  for (int i = 0; i < 3; ++i) d[i] = minus(m[i], n[i]);
  return d;
}
inline Matrix3 outer(const Vector3& x, const Vector3& y) {
  return {scaled(x[0], y), scaled(x[1], y), scaled(x[2], y)};
}
inline Matrix3 identity3() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

// The inverse by cofactors; a singular matrix gives infinities or NaNs.
inline Matrix3 inverse(const Matrix3& m) {
  Matrix3 c{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      c[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
    }
  }
  const Real determinant = m[0][0] * c[0][0] + m[0][1] * c[1][0] + m[0][2] * c[2][0];
  for (auto& row : c) row = scaled(1.0L / determinant, row);
  return c;
}

inline Matrix3 stiffnessMatrix(const OrthotropicStiffness& c) {
  return {{{c.crr, c.crt, c.crz}, {c.crt, c.ctt, c.ctz}, {c.crz, c.ctz, c.czz}}};
}

}  // namespace coax
