// The analysis of one problem (the five steps of runAnalysis) in process,
// on the systems of the example answer files.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/run_program.h"
#include "example_answers.h"
#include "input/problem_definition.h"
#include "model/cylinder_system.h"
#include "analysis/arithmetic_guard.h"
#include "textio/console.h"
#include "textio/text_stream.h"

namespace coax::bench {
namespace {

// The model after the dialogue of an example file, exactly as a run has it
// when the analysis starts.
bool defineFromExample(const std::string& name, CylinderSystem& system) {
  const std::string answers = readExample(name);
  if (answers.empty()) return false;
  MemorySource in(answers);
  MemorySink out;
  Console console{in, out};
  defineProblem(system, console);
  return true;
}

bool sameStresses(const StressTables& left, const StressTables& right) {
  return std::memcmp(&left, &right, sizeof left) == 0;
}

void analyseExample(benchmark::State& state, const std::string& name) {
  // The record is large (tens of KiB); it lives on the heap like the
  // program's one record lives outside the stack frames that use it.
  auto system = std::make_unique<CylinderSystem>();
  if (!defineFromExample(name, *system)) {
    state.SkipWithError("example answer file not readable");
    return;
  }
  MemorySource noAnswers("");
  MemorySink console;
  Console quietConsole{noAnswers, console};

  // Every step rewrites what it derives from the inputs, so analysing the
  // same record again must give the same stresses bit for bit; otherwise
  // the loop below would not measure real analyses.
  runAnalysis(*system, quietConsole);
  const auto first = std::make_unique<StressTables>(system->stresses);
  runAnalysis(*system, quietConsole);
  if (!sameStresses(*first, system->stresses)) {
    state.SkipWithError("a repeated analysis gave different stresses");
    return;
  }

  // The program analyses with the arithmetic traps on.
  enableArithmeticTraps();
  for (auto _ : state) {
    runAnalysis(*system, quietConsole);
    benchmark::DoNotOptimize(system->stresses);
    benchmark::ClobberMemory();
  }
  disableArithmeticTraps();

  state.SetItemsProcessed(state.iterations());
  state.counters["cylinders"] = system->cylinderCount;
  state.counters["points"] = system->pointCount;
}

BENCHMARK_CAPTURE(analyseExample, default_system, std::string("default_system.txt"));
BENCHMARK_CAPTURE(analyseExample, coated_fibre, std::string("coated_fibre.txt"));
BENCHMARK_CAPTURE(analyseExample, ten_cylinders, std::string("ten_cylinders.txt"));

}  // namespace
}  // namespace coax::bench
