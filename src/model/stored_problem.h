// What the dialogue stores without asking: the conversions of its typed
// radii and stresses to SI, and the default system. A study stores them the
// same way without the dialogue.
#pragma once

#include "model/cylinder_system.h"

namespace coax {

// The conversions of a typed radius (microns) and applied stress (MPa) to SI.
Real radiusFromMicrons(Real microns);
Real stressFromMegapascals(Real megapascals);

// The built-in graphite core in a SiC sheath, stored directly in SI.
void storeDefaultSystem(CylinderSystem& system);

}  // namespace coax
