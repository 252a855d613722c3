#include "output/result_files.h"

namespace coax {

void writeResultFiles(CylinderSystem&, Console&) {}

}  // namespace coax
