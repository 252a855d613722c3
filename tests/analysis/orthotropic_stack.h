// A stack of orthotropic layers solved in 80 bits with the layer's closed
// form (its basis at each radius and its axial force), by elimination with
// the largest pivot first: the layer's terms on the problems the tests pose,
// apart from how the analysis assembles them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "analysis/orthotropic_layer.h"
#include "orthotropic_reference.h"

namespace coax::testing {

class OrthotropicStack {
 public:
  explicit OrthotropicStack(const ReferenceProblem& problem) : problem_(problem) {
    Real inner = problem.bore;
    for (const ReferenceLayer& layer : problem.layers) {
      const Real reference = inner == 0 ? layer.outerRadius : std::sqrt(inner * layer.outerRadius);
      layers_.push_back(
          orthotropicLayer(orthotropicStiffness(layer.material), layer.freeStrain, reference));
      inner = layer.outerRadius;
    }
    solve();
  }

  Real axialStrain() const { return x_.back(); }
  // At r > 0 in layer k; at r = 0 in a core, the limits at the axis.
  LayerStresses stresses(int k, Real r) const {
    const OrthotropicLayer& layer = layers_[slot(k - 1)];
    const Real a = x_[slot(2 * (k - 1))], b = x_[slot(2 * (k - 1) + 1)];
    if (r == 0) {
      const ReferenceLayer& core = problem_.layers[0];
      return centreStresses(layer, a, axialStrain(), axisTermsOf(core.material, core.freeStrain));
    }
    const LayerBasis basis = basisAt(layer, r);
    return LayerStresses{basis.radialStress.at(a, b, axialStrain()),
                         basis.hoopStress.at(a, b, axialStrain()),
                         basis.axialStress.at(a, b, axialStrain())};
  }

 private:
  static std::size_t slot(int index) { return static_cast<std::size_t>(index); }
  int count() const { return static_cast<int>(layers_.size()); }
  std::size_t unknowns() const { return slot(2 * count() + 1); }
  Real radius(int k) const {
    return k == 0 ? problem_.bore : problem_.layers[slot(k - 1)].outerRadius;
  }

  // The terms of layer k as a row over every unknown, the constant last.
  std::vector<Real> row(int k, const LinearTerms& terms) const {
    std::vector<Real> r(unknowns() + 1, 0.0L);
    r[slot(2 * (k - 1))] = terms.a;
    r[slot(2 * (k - 1) + 1)] = terms.b;
    r[unknowns() - 1] = terms.strain;
    r[unknowns()] = terms.constant;
    return r;
  }
  static std::vector<Real> minus(std::vector<Real> left, const std::vector<Real>& right) {
    for (std::size_t j = 0; j < left.size(); ++j) left[j] -= right[j];
    return left;
  }

  void solve() {
    const int n = count();
    std::vector<std::vector<Real>> rows;
    for (int k = 1; k < n; ++k) {
      const LayerBasis inner = basisAt(layers_[slot(k - 1)], radius(k));
      const LayerBasis outer = basisAt(layers_[slot(k)], radius(k));
      rows.push_back(minus(row(k, inner.displacement), row(k + 1, outer.displacement)));
      rows.push_back(minus(row(k, inner.radialStress), row(k + 1, outer.radialStress)));
    }
    std::vector<Real> surface = row(n, basisAt(layers_[slot(n - 1)], radius(n)).radialStress);
    surface.back() -= problem_.outerStress;
    rows.push_back(surface);
    std::vector<Real> inner(unknowns() + 1, 0.0L);
    if (problem_.bore == 0) {
      inner[1] = 1;  // a core has no b
    } else {
      inner = row(1, basisAt(layers_[0], radius(0)).radialStress);
      inner.back() += problem_.internalPressure;
    }
    rows.push_back(inner);
    std::vector<Real> axial(unknowns() + 1, 0.0L);
    if (problem_.axialStrain) {
      axial[unknowns() - 1] = 1;
      axial.back() = -*problem_.axialStrain;
    } else {
      for (int k = 1; k <= n; ++k) {
        const std::vector<Real> force =
            row(k, axialForceTerms(layers_[slot(k - 1)], radius(k - 1), radius(k)));
        for (std::size_t j = 0; j < axial.size(); ++j) axial[j] += 2 * force[j];
      }
      const Real rn = radius(n), bore = radius(0);
      axial.back() -= problem_.axialStress * (rn * rn - bore * bore);
      if (problem_.closedEnds) axial.back() -= problem_.internalPressure * bore * bore;
    }
    rows.push_back(axial);
    x_ = eliminate(rows);
  }

  // Each column and then each row scaled to a largest entry of 1 first: the
  // unknowns and equations differ in scale by twenty orders of magnitude.
  std::vector<Real> eliminate(std::vector<std::vector<Real>> rows) const {
    const std::size_t n = unknowns();
    std::vector<Real> columnScale(n, 0.0L);
    for (std::size_t j = 0; j < n; ++j) {
      for (const auto& row : rows) columnScale[j] = std::max(columnScale[j], std::fabs(row[j]));
      for (auto& row : rows) row[j] /= columnScale[j];
    }
    for (auto& row : rows) {
      Real largest = 0;
      for (std::size_t j = 0; j < n; ++j) largest = std::max(largest, std::fabs(row[j]));
      for (Real& entry : row) entry /= largest;
    }
    for (std::size_t k = 0; k < n; ++k) {
      std::size_t best = k;
      for (std::size_t i = k + 1; i < n; ++i) {
        if (std::fabs(rows[i][k]) > std::fabs(rows[best][k])) best = i;
      }
      std::swap(rows[k], rows[best]);
      for (std::size_t i = k + 1; i < n; ++i) {
        const Real m = rows[i][k] / rows[k][k];
        for (std::size_t j = k; j <= n; ++j) rows[i][j] -= m * rows[k][j];
      }
    }
    std::vector<Real> x(n);
    for (std::size_t k = n; k-- > 0;) {
      Real sum = -rows[k][n];
      for (std::size_t j = k + 1; j < n; ++j) sum -= rows[k][j] * x[j];
      x[k] = sum / rows[k][k];
    }
    for (std::size_t j = 0; j < n; ++j) x[j] /= columnScale[j];
    return x;
  }

  ReferenceProblem problem_;
  std::vector<OrthotropicLayer> layers_;
  std::vector<Real> x_;
};

}  // namespace coax::testing
