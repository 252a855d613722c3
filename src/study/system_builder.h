// A written problem as the model the dialogue would fill for the same
// answers, bit for bit.
#pragma once

#include "model/cylinder_system.h"
#include "study/problem.h"

namespace coax::study {

// Fills the inputs of `system` (points, cylinders, radii, materials, loads)
// in SI exactly as the dialogue converts the problem's numbers.
void buildSystem(const Problem& problem, CylinderSystem& system);

}  // namespace coax::study
