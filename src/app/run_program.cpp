#include "app/run_program.h"

#include <unistd.h>

#include "analysis/analysis.h"
#include "analysis/arithmetic_guard.h"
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

}  // namespace

void runAnalysis(CylinderSystem& system, Console& console) {
  const AnalysisOutcome result = analyse(system);
  switch (result.outcome) {
    case Outcome::complete:
      return;
    case Outcome::singular:
      stopAsSingular(console);
    default:
      runtimeErrorAt(exitCodeOf(result.outcome), result.faultAddress);
  }
}

void runStages(CylinderSystem& system, Console& console) {
  showBanner(console.out);
  defineProblem(system, console);
  runAnalysis(system, console);
  writeResultFiles(system, console);
}

int runProgram() {
  installRunGuards();
  // A fault outside the analysis (converting an answer to SI) stops the run.
  installArithmeticGuard(runtimeErrorAt);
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
