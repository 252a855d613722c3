// Running every variant of a study on several threads, in variant order.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "analysis/analysis.h"
#include "study/study_file.h"

namespace coax::study {

// Calls work(i, worker) for every i in [0, count) on `threads` threads
// (worker from 0 to threads - 1: no two calls with the same worker run at
// once), a batch at a time, and batchDone(begin, end) on the calling thread
// for each batch, in order, while the next batch is being worked on.
// Whatever work writes for index i is complete when its batch is reported,
// and work for the next batch must not touch it: per-index storage is used
// in turns, i % (2 * batchSize).
void runInOrderedBatches(std::size_t count, int threads, std::size_t batchSize,
                         const std::function<void(std::size_t, std::size_t)>& work,
                         const std::function<void(std::size_t, std::size_t)>& batchDone);

// The summary of one variant: its outcome and, when complete, the derived
// quantities in the order of quantityNames.
struct VariantSummary {
  Outcome outcome = Outcome::complete;
  std::vector<Real> quantities;
};

// Every variant of a study (one for a goal seek: the variant found), in
// order. Throws StudyError when the goal seek finds no sign change.
std::vector<VariantSummary> summariseStudy(const Study& study, int threads);

}  // namespace coax::study
