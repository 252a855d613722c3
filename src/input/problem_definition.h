// The question-and-answer dialogue that fills the inputs of the model.
#pragma once

#include "model/cylinder_system.h"
#include "textio/text_stream.h"

namespace coax {

// Asks for the data points, the default or a user-defined system and the
// load, and stores them (in SI) in the model.
void defineProblem(CylinderSystem& system, Console& console);

// The built-in graphite core in a SiC sheath, stored directly in SI; then an
// empty line.
void loadDefaultSystem(CylinderSystem& system, TextSink& out);

}  // namespace coax
