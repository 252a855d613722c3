// The three stress components at the sample radii of every cylinder.
#pragma once

#include "model/cylinder_system.h"

namespace coax {

// Fills points 0..pointCount of cylinders 1..cylinderCount of the tables.
void evaluateStresses(CylinderSystem& system);

}  // namespace coax
