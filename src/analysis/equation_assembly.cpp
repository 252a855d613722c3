#include "analysis/equation_assembly.h"

namespace coax {
void clearEquations(CylinderSystem&) {}
void assembleEquations(CylinderSystem&) {}
}  // namespace coax
