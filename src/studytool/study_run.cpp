#include "studytool/study_run.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "studytool/goal_seek.h"
#include "studytool/problem_solver.h"

namespace coax::study {

void runInOrderedBatches(std::size_t count, int threads, std::size_t batchSize,
                         const std::function<void(std::size_t, std::size_t)>& work,
                         const std::function<void(std::size_t, std::size_t)>& batchDone) {
  const auto workers = static_cast<std::size_t>(std::max(threads, 1));
  std::size_t doneBegin = 0;
  std::size_t doneEnd = 0;
  for (std::size_t begin = 0; begin < count; begin += batchSize) {
    const std::size_t end = std::min(count, begin + batchSize);
    // Runs of neighbouring indices per claim keep threads off each other's
    // cache lines where work writes per-index results side by side.
    constexpr std::size_t claim = 16;
    std::atomic<std::size_t> next{begin};
    auto drain = [&](std::size_t worker) {
      for (std::size_t first; (first = next.fetch_add(claim)) < end;) {
        for (std::size_t i = first; i < std::min(end, first + claim); ++i) work(i, worker);
      }
    };
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < std::min(workers, end - begin); ++t) pool.emplace_back(drain, t);
    // The batch before is handed on while this one is worked on.
    if (doneEnd > doneBegin) batchDone(doneBegin, doneEnd);
    drain(0);
    pool.clear();  // joins
    doneBegin = begin;
    doneEnd = end;
  }
  if (doneEnd > doneBegin) batchDone(doneBegin, doneEnd);
}

std::vector<VariantSummary> summariseStudy(const Study& written, int threads) {
  const Study study = written.seek ? resolveGoalSeek(written) : written;
  std::vector<VariantSummary> summaries(variantCount(study));
  std::vector<std::unique_ptr<Workspace>> workspaces(static_cast<std::size_t>(std::max(threads, 1)));
  for (auto& workspace : workspaces) workspace = std::make_unique<Workspace>();
  runInOrderedBatches(
      summaries.size(), threads, 16384,
      [&](std::size_t i, std::size_t worker) {
        VariantSummary& summary = summaries[i];
        summary.outcome = solveProblemIn(variantProblem(study, i), *workspaces[worker], summary.quantities);
      },
      [](std::size_t, std::size_t) {});
  return summaries;
}

}  // namespace coax::study
