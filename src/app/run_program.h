// The run sequence: start-up, banner, dialogue, analysis, result files.
#pragma once

#include "model/cylinder_system.h"
#include "textio/text_stream.h"

namespace coax {

// The whole program on the process's standard input and output; returns the
// exit code of a complete run.
int runProgram();

// The stages after start-up on a given console and model; used by
// runProgram and by tests that drive a run in memory.
void runStages(CylinderSystem& system, Console& console);

void showBanner(TextSink& out);

// The analysis; an outcome other than complete ends the run as coaxstress
// ends it (the singular stop, the fatal stop).
void runAnalysis(CylinderSystem& system, Console& console);

}  // namespace coax
