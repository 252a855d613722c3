#include "app/run_program.h"

#include <unistd.h>

#include "analysis/equation_assembly.h"
#include "analysis/layer_constants.h"
#include "analysis/linear_solver.h"
#include "analysis/stress_evaluation.h"
#include "input/problem_definition.h"
#include "output/result_files.h"
#include "textio/console.h"
#include "textio/exit_codes.h"

namespace coax {

void runAnalysis(CylinderSystem& system, Console& console) {
  clearEquations(system);
  computeLayerConstants(system);
  assembleEquations(system);
  solveEquations(system, console);
  evaluateStresses(system);
}

void runStages(CylinderSystem& system, Console& console) {
  showBanner(console.out);
  defineProblem(system, console);
  runAnalysis(system, console);
  writeResultFiles(system, console);
}

int runProgram() {
  installRunGuards();
  ConsoleOutput out(STDOUT_FILENO);
  ConsoleInput in(STDIN_FILENO, out);
  Console console{in, out};
  CylinderSystem system{};
  enableArithmeticTraps();
  runStages(system, console);
  out.deliver();
  return exitcode::success;
}

}  // namespace coax
