// The analysis as one call: a problem in, its outcome and (when complete)
// the solution and stress tables out. No console and no state outside the
// model, so analyses run at the same time on any number of threads.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/cylinder_system.h"

namespace coax {

enum class Outcome { complete, singular, divisionByZero, overflow, invalidOperation };

struct AnalysisOutcome {
  Outcome outcome = Outcome::complete;
  std::uintptr_t faultAddress = 0;  // for an arithmetic fault: where it was reported
};

// Clears and fills the equations, solves them and evaluates the stresses of
// the inputs in `system` (counts, radii, layers, load case). Arithmetic faults
// are trapped whatever the caller's floating-point environment.
AnalysisOutcome analyse(CylinderSystem& system);

// The same up to the solution (a, b, the axial strain), without the stress
// tables.
AnalysisOutcome solveDisplacements(CylinderSystem& system);

// The exit code with which coaxstress ends for the outcome (0, 1, 200, 205,
// 207) and the outcome's name in tables ("complete", "singular",
// "division_by_zero", "overflow", "invalid_operation").
int exitCodeOf(Outcome outcome);
std::string_view outcomeName(Outcome outcome);

}  // namespace coax
