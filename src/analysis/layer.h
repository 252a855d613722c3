// A layer of the layered analysis: one cylinder of a processed coating or
// tube, of whatever kind. The analysis writes its boundary rows, its axial
// force row and their right-hand sides once, over layers; a layer supplies
// its displacement basis and stresses at a radius, its axial force, and its
// stresses at the sample points. A kind of layer is one class that meets
// LayerKind, listed in layer_kinds.h.
#pragma once

#include <concepts>

#include "model/cylinder_system.h"

namespace coax {

// A quantity of a layer at one radius as a linear form in its unknowns:
// a x a + b x b + strain x (axial strain) + constant. The constant is what
// the layer's free strains (thermal, misfit) give with the unknowns at 0.
struct LinearTerms {
  Real a = 0, b = 0, strain = 0, constant = 0;

  Real at(Real aValue, Real bValue, Real axialStrain) const {
    return a * aValue + b * bValue + strain * axialStrain + constant;
  }
};

// Which side of an interface row a layer's terms are on: a row is the inner
// side's terms less the outer side's, so the outer side's coefficients come
// negated, each as its kind forms it (a negated difference and the reversed
// difference are one value but for the sign of a zero, which the
// elimination can tell). The constant is the layer's own on either side.
enum class Side { inner, outer };

// What a kind of layer offers the analysis, each in its own order of
// operations, which the checked arithmetic's first fault follows:
// - displacement(r, side), radialStress(r, side): u in m and sigma_r in Pa
//   at r;
// - rowTerms(r, side, u, sigma_r): both at once, where a kind works them
//   out from one basis (in Real only: the two give the same values and
//   raise the same faults);
// - axialForce(): twice the integral of sigma_z r dr across its wall;
// - evaluate(system, i): the stress tables of cylinder i at its sample
//   points, from the system's solution.
template <typename Layer>
concept LayerKind = requires(const Layer& layer, Real r, Side side, LinearTerms& terms,
                             CylinderSystem& system, int i) {
  { layer.displacement(r, side) } -> std::same_as<LinearTerms>;
  { layer.radialStress(r, side) } -> std::same_as<LinearTerms>;
  {layer.rowTerms(r, side, terms, terms)};
  { layer.axialForce() } -> std::same_as<LinearTerms>;
  {layer.evaluate(system, i)};
};

}  // namespace coax
