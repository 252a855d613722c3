// Stiffness and thermal constants of each cylinder from its six engineering
// constants.
#pragma once

#include "model/cylinder_system.h"

namespace coax {

// Fills slots 1..cylinderCount of layerConstants from layers. Computed in
// `Number` (Real, or CheckedReal to look at every operation's faults). It
// allocates and holds nothing, so a fault that traps may abandon it anywhere.
template <typename Number = Real>
void computeLayerConstants(CylinderSystem& system);

// The constants of one layer, as computeLayerConstants stores them.
template <typename Number = Real>
LayerConstants layerConstantsOf(const LayerMaterial& material);

}  // namespace coax
