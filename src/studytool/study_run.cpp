#include "studytool/study_run.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "studytool/goal_seek.h"
#include "studytool/problem_solver.h"

namespace coax::study {

void runInOrderedBatches(std::size_t count, int threads, std::size_t batchSize,
                         const std::function<void(std::size_t)>& work,
                         const std::function<void(std::size_t, std::size_t)>& batchDone) {
  const auto workers = static_cast<std::size_t>(std::max(threads, 1));
  for (std::size_t begin = 0; begin < count; begin += batchSize) {
    const std::size_t end = std::min(count, begin + batchSize);
    std::atomic<std::size_t> next{begin};
    auto drain = [&] {
      for (std::size_t i; (i = next.fetch_add(1)) < end;) work(i);
    };
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < std::min(workers, end - begin); ++t) pool.emplace_back(drain);
    drain();
    pool.clear();  // joins
    batchDone(begin, end);
  }
}

std::vector<VariantSummary> summariseStudy(const Study& written, int threads) {
  const Study study = written.seek ? resolveGoalSeek(written) : written;
  std::vector<VariantSummary> summaries(variantCount(study));
  runInOrderedBatches(
      summaries.size(), threads, 4096,
      [&](std::size_t i) {
        SolvedProblem solved = solveProblem(variantProblem(study, i));
        summaries[i] = VariantSummary{solved.outcome, std::move(solved.quantities)};
      },
      [](std::size_t, std::size_t) {});
  return summaries;
}

}  // namespace coax::study
