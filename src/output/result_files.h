// The completion message, the prefix question and the three result files.
#pragma once

#include "model/cylinder_system.h"
#include "textio/text_stream.h"

namespace coax {

void writeResultFiles(CylinderSystem& system, Console& console);

}  // namespace coax
