// The analysis as one call: a problem in, its outcome and (when complete)
// the solution and stress tables out. No console and no state outside the
// model, so analyses run at the same time on any number of threads. The
// summary's own steps (the unit load cases beside the load case, what is
// kept from one problem to the next) are in analysis_steps.h.
#pragma once

#include "analysis/outcome.h"
#include "model/cylinder_system.h"

namespace coax {

struct AnalysisOutcome {
  Outcome outcome = Outcome::complete;
};

// Clears and fills the equations, solves them and evaluates the stresses of
// the inputs in `system` (counts, radii, layers, load case). An arithmetic
// fault ends the analysis as it would end coaxstress: the first fault wins,
// whatever the caller's floating-point environment and signal handlers. The
// faults are told by the status flags, without a signal handler (see
// fault_flags.h), and the caller's environment is left as it was.
AnalysisOutcome analyse(CylinderSystem& system);

// The steps of analyse under the caller's own floating-point environment, for
// a caller that traps the faults itself (coaxstress): true when solved, false
// for a singular system. The steps allocate and hold nothing, so a fault that
// traps may abandon them anywhere.
bool solveAndEvaluate(CylinderSystem& system);

}  // namespace coax
