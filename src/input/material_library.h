// The two ways the dialogue gives a cylinder its material.
#pragma once

#include "model/cylinder_system.h"
#include "model/material_store.h"
#include "textio/text_stream.h"

namespace coax {

// Picks a library material by letter, echoes its constants and stores it
// (in SI) in slot currentCylinder.
void chooseLibraryMaterial(CylinderSystem& system, Console& console);

// Asks for the six constants of slot currentCylinder, converting each to SI.
void enterMaterial(CylinderSystem& system, Console& console);

}  // namespace coax
