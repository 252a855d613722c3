// Stiffness and thermal constants of each cylinder from its six engineering
// constants.
#pragma once

#include "model/cylinder_system.h"

namespace coax {

// Fills slots 1..cylinderCount of layerConstants from layers.
void computeLayerConstants(CylinderSystem& system);

}  // namespace coax
