#include "input/material_library.h"

namespace coax {

void chooseLibraryMaterial(CylinderSystem&, Console&) {}

void enterMaterial(CylinderSystem&, Console&) {}

}  // namespace coax
