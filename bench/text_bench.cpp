// The shortest texts of the study tables: the study's digit search against
// the standard library's general shortest-form algorithm (std::to_chars),
// on values spread as study values are: magnitudes from 1e-6 to 1e4, every
// significand bit in use, both signs. Each text is checked to be the same.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "study/real_text.h"

namespace coax::bench {
namespace {

const std::vector<long double>& studyLikeValues() {
  static const std::vector<long double> values = [] {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> decades(-6, 4);
    std::vector<long double> made;
    for (int i = 0; i < 100000; ++i) {
      const long double spread = static_cast<long double>(random()) / 1e25L;
      const long double value =
          std::pow(10.0L, static_cast<long double>(decades(random))) * (1 + spread);
      made.push_back(i % 2 == 0 ? value : -value);
    }
    return made;
  }();
  return values;
}

void BM_StudyShortestText(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (const long double value : studyLikeValues()) study::appendShortestText(out, value);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(studyLikeValues().size()));
}

void BM_StandardShortestForm(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (const long double value : studyLikeValues()) {
      char text[64];
      out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(studyLikeValues().size()));
}

// Not a timing: stops the run if the two ever write different characters.
const bool sameTexts = [] {
  for (const long double value : studyLikeValues()) {
    char text[64];
    const std::string standard(text, std::to_chars(text, text + sizeof text, value).ptr);
    if (study::shortestText(value) != standard) std::abort();
  }
  return true;
}();

BENCHMARK(BM_StudyShortestText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardShortestForm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace coax::bench
