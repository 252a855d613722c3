/*
 * Runs the analysis steps under the arithmetic guard and turns a completed, singular or faulted
 * run into one outcome value. Both entry points share this path and differ only in whether
 * stresses follow the solution. The step order is fixed: clearing sets the equation count the
 * solver reads and zeroes cells the assembly leaves unwritten, and the assembly needs the layer
 * constants.
 */
#include "analysis/analysis.h"

#include "analysis/arithmetic_guard.h"
#include "analysis/equation_assembly.h"
#include "analysis/layer_constants.h"
#include "analysis/linear_solver.h"
#include "analysis/stress_evaluation.h"
#include "textio/exit_codes.h"

namespace coax {
namespace {

Outcome outcomeOfFault(int exitCode) {
  switch (exitCode) {
    case exitcode::divisionByZero:
      return Outcome::divisionByZero;
    case exitcode::floatingOverflow:
      return Outcome::overflow;
    default:
      return Outcome::invalidOperation;
  }
}

AnalysisOutcome runSteps(CylinderSystem& system, bool withStresses) {
  bool solved = false;
  auto steps = [&system, &solved, withStresses] {
    clearEquations(system);
    computeLayerConstants(system);
    assembleEquations(system);
    solved = solveEquations(system);
    // A singular system skips this, so the solution and stress tables keep their earlier contents.
    if (solved && withStresses) evaluateStresses(system);
  };
  // A fault jumps out of the steps midway, so the model may be half written and solved is not
  // consulted.
  if (const auto fault = runGuarded(steps)) {
    return AnalysisOutcome{outcomeOfFault(fault->exitCode), fault->address};
  }
  return AnalysisOutcome{solved ? Outcome::complete : Outcome::singular, 0};
}

}  // namespace

AnalysisOutcome analyse(CylinderSystem& system) { return runSteps(system, true); }

AnalysisOutcome solveDisplacements(CylinderSystem& system) { return runSteps(system, false); }

int exitCodeOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::complete:
      return exitcode::success;
    case Outcome::singular:
      return exitcode::singularSystem;
    case Outcome::divisionByZero:
      return exitcode::divisionByZero;
    case Outcome::overflow:
      return exitcode::floatingOverflow;
    case Outcome::invalidOperation:
      break;
  }
  // Also covers a value outside the enumeration.
  return exitcode::invalidOperation;
}

std::string_view outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::complete:
      return "complete";
    case Outcome::singular:
      return "singular";
    case Outcome::divisionByZero:
      return "division_by_zero";
    case Outcome::overflow:
      return "overflow";
    case Outcome::invalidOperation:
      break;
  }
  return "invalid_operation";
}

}  // namespace coax
