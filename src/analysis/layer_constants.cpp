#include "analysis/layer_constants.h"

namespace coax {
void computeLayerConstants(CylinderSystem&) {}
}  // namespace coax
