#include "app/run_program.h"

#include <unistd.h>

#include "analysis/analysis.h"
#include "app/arithmetic_guard.h"
#include "input/problem_definition.h"
#include "output/result_files.h"
#include "textio/answer_reader.h"
#include "textio/console.h"
#include "textio/exit_codes.h"
#include "textio/fatal_stop.h"
#include "textio/text_writer.h"

namespace coax {
namespace {

// The singular system is a documented end, not a failure: the user reads
// the message, presses Enter, and the exit code tells a script that no
// results exist.
[[noreturn]] void stopAsSingular(Console& console) {
  writeText(console.out, "A singular matrix has been produced - program stopped");
  writeLineEnd(console.out);
  skipAnswerLine(console.in);
  stopRun(exitcode::singularSystem);
}

// A fault stops the run at the instruction that raised it.
[[noreturn]] void stopAtFault(Outcome outcome, std::uintptr_t address) {
  runtimeErrorAt(exitCodeOf(outcome), address);
}

}  // namespace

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
  return exitcode::invalidOperation;
}

void runAnalysis(CylinderSystem& system, Console& console) {
  // The traps are on: a fault ends the run inside the steps.
  const bool solved = solveAndEvaluate(system);
  reportPendingFault();
  if (!solved) stopAsSingular(console);
}

void runStages(CylinderSystem& system, Console& console) {
  showBanner(console.out);
  defineProblem(system, console);
  runAnalysis(system, console);
  writeResultFiles(system, console);
}

int runProgram() {
  installRunGuards();
  // A fault anywhere (converting an answer to SI, the analysis) stops the run.
  installArithmeticGuard(stopAtFault);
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
