// Builders for the processed coatings and tubes, and an independent solution
// of the same elasticity problem in 50 significant digits: its own stiffness
// (the compliance matrix inverted numerically), its own unknowns (b[1] always
// one, held at 0 by an equation for a solid core) and its own elimination
// (largest pivot first). It shares no code with the analysis.
#pragma once

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/processing.h"
#include "analysis_fixture.h"

namespace coax::testing {

using High = boost::multiprecision::cpp_bin_float_50;

// Applies the processing; the test fails where it is refused.
inline void applyOrFail(const Processing& processing, CylinderSystem& system) {
  const auto refused = applyProcessing(processing, system);
  ASSERT_FALSE(refused) << "refused: fault " << static_cast<int>(refused->fault) << " of cylinder "
                        << refused->cylinder;
}

inline CylinderProcessing misfit(Real transverse, Real axial) {
  CylinderProcessing cylinder;
  cylinder.misfitTransverse = transverse;
  cylinder.misfitAxial = axial;
  return cylinder;
}

inline CylinderProcessing ownChange(Real temperatureChange) {
  CylinderProcessing cylinder;
  cylinder.temperatureChange = temperatureChange;
  return cylinder;
}

// A linear form over the unknowns plus a constant.
struct Form {
  std::vector<High> coefficients;
  High constant = 0;
};

class ReferenceSolution {
 public:
  // Each cylinder's free strain (transverse, axial) as the test works it out.
  using Strains = std::vector<std::pair<High, High>>;

  // For the cylinders, bore and loads of a processed system, with the free
  // strains given, or (without them) the system's own.
  explicit ReferenceSolution(const CylinderSystem& system, Strains strains = {})
      : system_(system), strains_(std::move(strains)) {
    n_ = system.cylinderCount;
    for (int k = 1; k <= n_; ++k) {
      stiffness_.push_back(invertedCompliance(system.layers[k]));
      if (strains_.size() < static_cast<std::size_t>(k)) {
        const FreeStrain& f = system.processing.freeStrain[k];
        strains_.emplace_back(High(f.transverse), High(f.axial));
      }
    }
    solve();
  }

  High radialStress(int k, High r) const { return value(radialForm(k, r)); }
  High hoopStress(int k, High r) const { return value(hoopForm(k, r)); }
  High axialStress(int k) const { return value(axialForm(k)); }
  High axialStrain() const { return x_[unknownStrain()]; }

 private:
  using Matrix = std::array<std::array<High, 3>, 3>;

  static Matrix invertedCompliance(const LayerMaterial& m) {
    const High ea = m.axialModulus, et = m.transverseModulus;
    const High nu12 = m.poisson12, nu13 = m.poisson13;
    Matrix s{{{1 / et, -nu12 / et, -nu13 / ea},
              {-nu12 / et, 1 / et, -nu13 / ea},
              {-nu13 / ea, -nu13 / ea, 1 / ea}}};
    Matrix c{};
    const High det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                     s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                     s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
        c[i][j] = (s[i1][j1] * s[i2][j2] - s[i1][j2] * s[i2][j1]) / det;
      }
    }
    return c;
  }

  int unknownA(int k) const { return k - 1; }
  int unknownB(int k) const { return n_ + k - 1; }
  int unknownStrain() const { return 2 * n_; }
  int unknownCount() const { return 2 * n_ + 1; }

  Form empty() const { return {std::vector<High>(static_cast<std::size_t>(unknownCount())), 0}; }

  // sigma_i = C (e - e_free), e = (a - b/r^2, a + b/r^2, ez).
  Form stressForm(int k, High r, int component) const {
    const Matrix& c = stiffness_[static_cast<std::size_t>(k - 1)];
    const auto& [et, ea] = strains_[static_cast<std::size_t>(k - 1)];
    Form form = empty();
    const High rr = r * r;
    const High cr = c[component][0], ch = c[component][1], cz = c[component][2];
    form.coefficients[unknownA(k)] = cr + ch;
    form.coefficients[unknownB(k)] = r == 0 ? High(0) : (ch - cr) / rr;
    form.coefficients[unknownStrain()] = cz;
    form.constant = -(cr + ch) * et - cz * ea;
    return form;
  }
  Form radialForm(int k, High r) const { return stressForm(k, r, 0); }
  Form hoopForm(int k, High r) const { return stressForm(k, r, 1); }
  Form axialForm(int k) const { return stressForm(k, 1, 2); }

  Form displacementForm(int k, High r) const {
    Form form = empty();
    form.coefficients[unknownA(k)] = r;
    form.coefficients[unknownB(k)] = 1 / r;
    return form;
  }

  static Form difference(Form a, const Form& b) {
    for (std::size_t j = 0; j < a.coefficients.size(); ++j) a.coefficients[j] -= b.coefficients[j];
    a.constant -= b.constant;
    return a;
  }

  High radius(int k) const { return High(system_.outerRadius[k]); }

  void solve() {
    const ProcessedCase& p = system_.processing;
    std::vector<Form> rows;
    for (int k = 1; k < n_; ++k) {
      rows.push_back(
          difference(displacementForm(k, radius(k)), displacementForm(k + 1, radius(k))));
      rows.push_back(difference(radialForm(k, radius(k)), radialForm(k + 1, radius(k))));
    }
    Form outer = radialForm(n_, radius(n_));
    outer.constant -= High(system_.loadCase.appliedRadialStress);
    rows.push_back(outer);
    const High bore = radius(0);
    if (bore != 0) {
      Form inner = radialForm(1, bore);
      inner.constant += High(p.internalPressure);
      rows.push_back(inner);
    } else {
      Form noB = empty();
      noB.coefficients[unknownB(1)] = 1;
      rows.push_back(noB);
    }
    Form axial = empty();
    if (p.ends == EndCondition::prescribedStrain) {
      axial.coefficients[unknownStrain()] = 1;
      axial.constant = -High(p.prescribedAxialStrain);
    } else {
      for (int k = 1; k <= n_; ++k) {
        const High area = radius(k) * radius(k) - radius(k - 1) * radius(k - 1);
        const Form f = axialForm(k);
        for (std::size_t j = 0; j < f.coefficients.size(); ++j)
          axial.coefficients[j] += f.coefficients[j] * area;
        axial.constant += f.constant * area;
      }
      axial.constant -=
          High(system_.loadCase.appliedAxialStress) * (radius(n_) * radius(n_) - bore * bore);
      if (p.closedEnds) axial.constant -= High(p.internalPressure) * bore * bore;
    }
    rows.push_back(axial);
    x_ = eliminate(rows);
  }

  static std::vector<High> eliminate(std::vector<Form> rows) {
    const std::size_t n = rows.size();
    for (std::size_t k = 0; k < n; ++k) {
      std::size_t best = k;
      for (std::size_t i = k + 1; i < n; ++i) {
        if (abs(rows[i].coefficients[k]) > abs(rows[best].coefficients[k])) best = i;
      }
      std::swap(rows[k], rows[best]);
      for (std::size_t i = k + 1; i < n; ++i) {
        const High m = rows[i].coefficients[k] / rows[k].coefficients[k];
        for (std::size_t j = k; j < n; ++j) rows[i].coefficients[j] -= m * rows[k].coefficients[j];
        rows[i].constant -= m * rows[k].constant;
      }
    }
    std::vector<High> x(n);
    for (std::size_t k = n; k-- > 0;) {
      High sum = -rows[k].constant;
      for (std::size_t j = k + 1; j < n; ++j) sum -= rows[k].coefficients[j] * x[j];
      x[k] = sum / rows[k].coefficients[k];
    }
    return x;
  }

  High value(const Form& form) const {
    High sum = form.constant;
    for (std::size_t j = 0; j < form.coefficients.size(); ++j) sum += form.coefficients[j] * x_[j];
    return sum;
  }

  const CylinderSystem& system_;
  Strains strains_;
  int n_ = 0;
  std::vector<Matrix> stiffness_;
  std::vector<High> x_;
};

inline Real largestStress(const CylinderSystem& s) {
  Real largest = 0;
  for (int i = 1; i <= s.cylinderCount; ++i) {
    for (int d = 0; d <= s.pointCount; ++d) {
      largest = std::max({largest, std::fabs(s.stresses.sigmar[i][d]),
                          std::fabs(s.stresses.sigmah[i][d]), std::fabs(s.stresses.sigmaz[i][d])});
    }
  }
  return largest;
}

}  // namespace coax::testing
