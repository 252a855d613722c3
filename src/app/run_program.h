// The run sequence: start-up, banner, dialogue, analysis, result files.
#pragma once

#include "analysis/outcome.h"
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

// The analysis, with the arithmetic traps on as the whole run has them; a
// singular system ends the run with the singular stop, a fault with the
// fatal stop at the instruction that raised it.
void runAnalysis(CylinderSystem& system, Console& console);

// The exit code with which coaxstress ends for an outcome: 0, 1, 200
// (division by zero), 205 (overflow), 207 (invalid operation).
int exitCodeOf(Outcome outcome);

}  // namespace coax
