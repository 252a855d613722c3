// The three stress components at the sample radii of every cylinder.
#pragma once

#include "model/cylinder_system.h"

namespace coax {

// Point `point` (0..pointCount) of cylinder `cylinder`, in metres: the
// points divide the cylinder's wall evenly, from its inner radius (0 for the
// core) to its outer one. The stresses and the result files use these.
Real sampleRadius(const CylinderSystem& system, int cylinder, int point);

// Fills points 0..pointCount of cylinders 1..cylinderCount of the tables.
void evaluateStresses(CylinderSystem& system);

}  // namespace coax
