// The processed six-constant analysis written out by hand, as a reference
// for the layered analysis.
#pragma once

#include "analysis/outcome.h"
#include "model/cylinder_system.h"

namespace coax::testing {

// The outcome of a processed problem without orthotropic cylinders, with
// its solution and stress tables when complete.
Outcome referenceProcessedAnalysis(CylinderSystem& system);

}  // namespace coax::testing
