#pragma once

#include <cstring>

#include "model/cylinder_system.h"

namespace coax {

// Whether two extended values are the very same number: only the ten
// significant bytes, the rest being padding. Read where they lie: a copy
// would go through the x87 unit, and a 10-byte store that the next integer
// load reads stalls the processor.
inline bool sameBits(const Real& a, const Real& b) { return std::memcmp(&a, &b, 10) == 0; }

// Whether two orthotropic layers have the very same nine constants, so that
// what was worked out from the one holds for the other to the last bit.
inline bool sameBits(const OrthotropicMaterial& x, const OrthotropicMaterial& y) {
  return sameBits(x.radialModulus, y.radialModulus) && sameBits(x.hoopModulus, y.hoopModulus) &&
         sameBits(x.axialModulus, y.axialModulus) && sameBits(x.nuRTheta, y.nuRTheta) &&
         sameBits(x.nuZR, y.nuZR) && sameBits(x.nuZTheta, y.nuZTheta) &&
         sameBits(x.radialExpansivity, y.radialExpansivity) &&
         sameBits(x.hoopExpansivity, y.hoopExpansivity) &&
         sameBits(x.axialExpansivity, y.axialExpansivity);
}

}  // namespace coax
