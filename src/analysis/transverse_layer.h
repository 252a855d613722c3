// A transversely isotropic cylinder of the layered analysis: six constants,
// u = a r + b / r (a solid core without its b), its free strain the same
// radially and in the hoop direction.
#pragma once

#include "analysis/checked_real.h"
#include "analysis/layer.h"
#include "model/cylinder_system.h"

namespace coax {

template <typename Number>
class TransverseLayer {
 public:
  // Its constants into the system's layerConstants, for every transverse
  // cylinder before any row is written, as the textbook analysis has them.
  static void prepare(CylinderSystem& system, int k);

  // Cylinder k of a system whose constants are prepared.
  TransverseLayer(const CylinderSystem& system, int k);

  LinearTerms displacement(Real r, Side side) const;
  LinearTerms radialStress(Real r, Side side) const;
  void rowTerms(Real r, Side side, LinearTerms& displacementTerms,
                LinearTerms& radialStressTerms) const {
    displacementTerms = displacement(r, side);
    radialStressTerms = radialStress(r, side);
  }
  LinearTerms axialForce() const;
  void evaluate(CylinderSystem& system, int i) const;

  // Of solved cylinder k: u at r (m) of a solution of its cylinders, and
  // its axial force over pi.
  static Real displacementAt(const CylinderSystem& solved, const DisplacementSolution& solution,
                             int k, Real r);
  static Real axialForceOf(const CylinderSystem& solved, int k);

 private:
  Real freeAxial() const;

  bool hasB_;  // false for a solid core, whose 1/r terms are neither formed nor used
  Real inner_, outer_;
  LayerConstants c_;
  FreeStrain free_;
  Real freeRadial_ = 0;  // Pa: what holds the free strain back to none, radially
};

// The row terms inline, where the rows are written: they are most of what a
// row costs.
template <typename Number>
inline LinearTerms TransverseLayer<Number>::displacement(Real radius, Side side) const {
  const bool inner = side == Side::inner;
  const Real a = inner ? radius : -radius;
  if (!hasB_) return LinearTerms{a, 0.0L, 0.0L, 0.0L};
  const Number r = radius;
  return LinearTerms{a, valueOf((inner ? 1.0L : -1.0L) / r), 0.0L, 0.0L};
}

// On the outer side the b term is the reversed difference over r^2, which
// is +0 where c11 = c12, as a negated quotient would not be.
template <typename Number>
inline LinearTerms TransverseLayer<Number>::radialStress(Real radius, Side side) const {
  const Number r = radius, c11 = c_.c11, c12 = c_.c12;
  if (side == Side::inner) {
    const Real sum = valueOf(c11 + c12);
    const Real b = hasB_ ? valueOf((c12 - c11) / (r * r)) : 0.0L;
    return LinearTerms{sum, b, c_.c13, -freeRadial_};
  }
  const Real sum = valueOf(-(c11 + c12));
  const Real b = hasB_ ? valueOf((c11 - c12) / (r * r)) : 0.0L;
  return LinearTerms{sum, b, -c_.c13, -freeRadial_};
}

static_assert(LayerKind<TransverseLayer<Real>>);

}  // namespace coax
