// A transversely isotropic cylinder of the layered analysis: six constants,
// u = a r + b / r (a solid core without its b), its free strain the same
// radially and in the hoop direction.
#pragma once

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

 private:
  Real freeAxial() const;

  bool hasB_;  // false for a solid core, whose 1/r terms are neither formed nor used
  Real inner_, outer_;
  LayerConstants c_;
  FreeStrain free_;
  Real freeRadial_ = 0;  // Pa: what holds the free strain back to none, radially
};

static_assert(LayerKind<TransverseLayer<Real>>);

}  // namespace coax
