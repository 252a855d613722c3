#include "analysis/stress_evaluation.h"

namespace coax {
void evaluateStresses(CylinderSystem&) {}
}  // namespace coax
