// The kinds of layer of the layered analysis, and which kind each cylinder
// of a system is. A new kind is its own class (see layer.h), one more type
// in AnyLayer, and its test in makeLayer and prepareLayer.
#pragma once

#include <cstddef>
#include <variant>

#include "analysis/orthotropic_cylinder.h"
#include "analysis/transverse_layer.h"
#include "model/cylinder_system.h"

namespace coax {

template <typename Number>
using AnyLayer = std::variant<TransverseLayer<Number>, OrthotropicCylinderLayer<Number>>;

// What a kind works out of its cylinder before any row is written.
template <typename Number>
void prepareLayer(CylinderSystem& system, int k) {
  if (!system.processing.orthotropic[static_cast<std::size_t>(k)].active) {
    TransverseLayer<Number>::prepare(system, k);
  }
}

// Cylinder k as its kind's layer, made in `into` (a std::optional of
// AnyLayer), keeping in `kept` (in Real) when given.
template <typename Number, typename Slot>
void makeLayer(Slot& into, const CylinderSystem& system, int k, OrthotropicKept* kept) {
  if (system.processing.orthotropic[static_cast<std::size_t>(k)].active) {
    into.emplace(std::in_place_type<OrthotropicCylinderLayer<Number>>, system, k, kept);
    return;
  }
  into.emplace(std::in_place_type<TransverseLayer<Number>>, system, k);
}

// Of solved cylinder k, whatever its kind: u at r (m) of a solution of its
// cylinders, and its axial force over pi.
inline Real layerDisplacement(const CylinderSystem& solved, const DisplacementSolution& solution,
                              int k, Real r) {
  if (solved.processing.orthotropic[static_cast<std::size_t>(k)].active) {
    return OrthotropicCylinderLayer<Real>::displacementAt(solved, solution, k, r);
  }
  return TransverseLayer<Real>::displacementAt(solved, solution, k, r);
}

inline Real layerAxialForce(const CylinderSystem& solved, int k, OrthotropicKept* kept) {
  if (solved.processing.orthotropic[static_cast<std::size_t>(k)].active) {
    return OrthotropicCylinderLayer<Real>::axialForceOf(solved, k, kept);
  }
  return TransverseLayer<Real>::axialForceOf(solved, k);
}

}  // namespace coax
