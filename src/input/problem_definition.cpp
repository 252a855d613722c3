#include "input/problem_definition.h"

namespace coax {

void defineProblem(CylinderSystem&, Console&) {}

void loadDefaultSystem(CylinderSystem&, TextSink&) {}

}  // namespace coax
