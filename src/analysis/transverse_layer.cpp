#include "analysis/transverse_layer.h"

#include <cstddef>

#include "analysis/checked_real.h"
#include "analysis/layer_constants.h"
#include "analysis/stress_evaluation.h"

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

}  // namespace

template <typename Number>
void TransverseLayer<Number>::prepare(CylinderSystem& system, int k) {
  system.layerConstants[slot(k)] = layerConstantsOf<Number>(system.layers[slot(k)]);
}

template <typename Number>
TransverseLayer<Number>::TransverseLayer(const CylinderSystem& system, int k)
    : hasB_(k > 1 || system.outerRadius[0] != 0),
      inner_(system.outerRadius[slot(k - 1)]),
      outer_(system.outerRadius[slot(k)]),
      c_(system.layerConstants[slot(k)]),
      free_(system.processing.freeStrain[slot(k)]) {
  const Number c11 = c_.c11, c12 = c_.c12, c13 = c_.c13;
  const Number transverse = free_.transverse, axial = free_.axial;
  freeRadial_ = valueOf((c11 + c12) * transverse + c13 * axial);
}

// Formed only where it is taken, the axial force row and the points: under
// a prescribed axial strain a singular problem takes it nowhere, and its
// faults are then none of the analysis's.
template <typename Number>
Real TransverseLayer<Number>::freeAxial() const {
  const Number c13 = c_.c13, c33 = c_.c33;
  const Number transverse = free_.transverse, axial = free_.axial;
  return valueOf((2.0L * c13) * transverse + c33 * axial);
}

template <typename Number>
LinearTerms TransverseLayer<Number>::axialForce() const {
  const Number r = outer_, inside = inner_;
  const Number area = r * r - inside * inside;
  const Number c13 = c_.c13, c33 = c_.c33, free = freeAxial();
  return LinearTerms{valueOf((c13 * 2.0L) * area), 0.0L, valueOf(c33 * area),
                     valueOf(-(free * area))};
}

// At the sample radii as sampleRadius works them out.
template <typename Number>
void TransverseLayer<Number>::evaluate(CylinderSystem& system, int i) const {
  const Number a = system.solution.a[slot(i)];
  const Number b = system.solution.b[slot(i)];
  const Number strain = system.solution.axialStrain;
  const Number inner = inner_, outer = outer_;
  const Number step = (outer - inner) / static_cast<Real>(system.pointCount);
  const Number c11 = c_.c11, c12 = c_.c12, c13 = c_.c13, c33 = c_.c33;
  const Number freeRadial = freeRadial_, freeAxial = this->freeAxial();
  StressTables& tables = system.stresses;
  for (int d = 0; d <= system.pointCount; ++d) {
    Number rho = static_cast<Real>(d) * step + inner;
    if (valueOf(rho) == 0.0L) rho = centreRadius;
    const Number q = b / (rho * rho);
    tables.sigmar[slot(i)][slot(d)] =
        valueOf(c11 * (a - q) + c12 * (a + q) + c13 * strain - freeRadial);
    tables.sigmah[slot(i)][slot(d)] =
        valueOf(c11 * (a + q) + c12 * (a - q) + c13 * strain - freeRadial);
    tables.sigmaz[slot(i)][slot(d)] = valueOf(2.0L * c13 * a + c33 * strain - freeAxial);
  }
}

template <typename Number>
Real TransverseLayer<Number>::displacementAt(const CylinderSystem&, const DisplacementSolution& s,
                                             int k, Real r) {
  return s.a[slot(k)] * r + s.b[slot(k)] / r;
}

// Its axial stress is the same at every point.
template <typename Number>
Real TransverseLayer<Number>::axialForceOf(const CylinderSystem& solved, int k) {
  const auto& r = solved.outerRadius;
  const Real area = r[slot(k)] * r[slot(k)] - r[slot(k - 1)] * r[slot(k - 1)];
  return solved.stresses.sigmaz[slot(k)][0] * area;
}

template class TransverseLayer<Real>;
template class TransverseLayer<CheckedReal>;

}  // namespace coax
