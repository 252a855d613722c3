// The analysis of one problem (the five steps of runAnalysis) in process,
// on the systems of the example answer files: as coaxstress runs it, with
// the traps on, and as the library runs it, faults told by the flags.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "analysis/analysis.h"
#include "app/arithmetic_guard.h"
#include "app/run_program.h"
#include "example_answers.h"
#include "input/problem_definition.h"
#include "model/cylinder_system.h"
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

// The library's analysis (as studies and the Python package run it): masked,
// the flags read after it, and for a fault of several kinds a run again in
// checked arithmetic up to the step that faulted. Each system is an
// example's with one change.
enum class Change { none, coreDividesByZero, loadOverflows };

void libraryAnalysis(benchmark::State& state, const std::string& name, Change change) {
  auto system = std::make_unique<CylinderSystem>();
  if (!defineFromExample(name, *system)) {
    state.SkipWithError("example answer file not readable");
    return;
  }
  if (change == Change::coreDividesByZero) system->layers[1].axialModulus = 0;  // g = x / 0
  if (change == Change::loadOverflows) system->loadCase.temperatureChange = 1e4930L;
  const Outcome expected = change == Change::coreDividesByZero ? Outcome::divisionByZero
                           : change == Change::loadOverflows   ? Outcome::overflow
                                                               : Outcome::complete;
  if (analyse(*system).outcome != expected) {
    state.SkipWithError("the system does not end as expected");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(analyse(*system));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(libraryAnalysis, default_system, std::string("default_system.txt"), Change::none);
BENCHMARK_CAPTURE(libraryAnalysis, ten_cylinders, std::string("ten_cylinders.txt"), Change::none);
BENCHMARK_CAPTURE(libraryAnalysis, default_system_core_divides_by_zero,
                  std::string("default_system.txt"), Change::coreDividesByZero);
BENCHMARK_CAPTURE(libraryAnalysis, ten_cylinders_core_divides_by_zero,
                  std::string("ten_cylinders.txt"), Change::coreDividesByZero);
BENCHMARK_CAPTURE(libraryAnalysis, ten_cylinders_load_overflows, std::string("ten_cylinders.txt"),
                  Change::loadOverflows);

BENCHMARK_CAPTURE(analyseExample, default_system, std::string("default_system.txt"));
BENCHMARK_CAPTURE(analyseExample, coated_fibre, std::string("coated_fibre.txt"));
BENCHMARK_CAPTURE(analyseExample, ten_cylinders, std::string("ten_cylinders.txt"));

}  // namespace
}  // namespace coax::bench
