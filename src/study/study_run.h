// Running every variant of a study on several threads, in variant order.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/analysis.h"
#include "study/problem_solver.h"
#include "study/study_file.h"

namespace coax::study {

// A run of consecutive variants handed to one thread at a time: variants
// [begin, end), the index-th chunk of the study.
struct Chunk {
  std::size_t index = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// How the variants [0, count) are cut and how many chunks may be finished and
// not yet delivered.
struct ChunkPlan {
  std::size_t count = 0;
  std::size_t chunkSize = 1;
  int threads = 1;
  std::size_t slots = 1;  // chunk c's results may live in slot c % slots
};

// Where each chunk of a plan begins and ends: chunks of plan.chunkSize
// variants, the last plan.threads of them cut in four when plan.threads > 1
// (a few more eliminations, against threads that wait for the last one).
struct ChunkLayout {
  explicit ChunkLayout(const ChunkPlan& plan);
  Chunk chunk(std::size_t index) const;
  std::size_t count, size;
  std::size_t piece;   // the size of a cut chunk
  std::size_t head;    // the chunks before the cut ones
  std::size_t chunks;  // all of them
};

// About `target` variants a chunk, fitted to the runs of consecutive variants
// that share their cylinders (those that differ only in the loads or points
// of the fastest keys): a thread's first variant of a chunk eliminates its
// matrix afresh, and a run cut between chunks is eliminated by both, so
// runs of up to 4 · target variants are never cut (but in the last chunks,
// ChunkLayout).
std::size_t chunkSizeFor(const Study& study, std::size_t target);

// The slots that keep `threads` threads busy while chunks of about
// `chunkBytes` of results each wait for delivery.
std::size_t slotsFor(int threads, std::size_t chunkBytes);

// The threads a plan runs on: plan.threads, but no more than it has chunks.
std::size_t poolThreads(const ChunkPlan& plan);

// One pool of poolThreads(plan) threads (the calling thread among them) for
// the whole run. Each free thread takes the next chunk and calls work(chunk,
// worker), worker from 0 to poolThreads(plan) - 1 (no two calls with the same
// worker run at once); the calling thread calls deliver(chunk) for every
// chunk in order as soon as it is finished, while the others go on working.
// Work on chunk c + slots starts only once chunk c is delivered, so per-chunk
// results can be kept in slot c % slots. The first exception that work or
// deliver throws stops the run: no new chunk is started, the threads are
// joined and the exception is thrown here.
//
// No thread takes a chunk before every thread is made and has made what it
// keeps of its own: its thread-local data (makeThreadData), then what
// prepare(worker) makes, the calling thread's first, before the others are
// made. A thread that cannot be made, or whose data or prepare's memory
// (std::bad_alloc) cannot be had, stops the run before any chunk with the
// std::system_error of a thread the system cannot make
// (std::errc::resource_unavailable_try_again); a bad_alloc of the calling
// thread's prepare is thrown as it is.
void runChunksInOrder(const ChunkPlan& plan,
                      const std::function<void(const Chunk&, std::size_t worker)>& work,
                      const std::function<void(const Chunk&)>& deliver,
                      const std::function<void(std::size_t worker)>& prepare = {});

// What one thread of a study keeps from one variant to the next: its
// workspace and its variants' problems. Each is made by the thread that uses
// it, when it first asks (in runChunksInOrder's prepare, before it takes
// work), so that the memory it writes at every variant comes from that
// thread's own part of the heap and shares no cache line with another
// thread's.
struct StudyWorker {
  explicit StudyWorker(const Study& study) : problems(study) {}
  Workspace workspace;
  VariantProblems problems;
};

class StudyWorkers {
 public:
  // For workers 0 to threads - 1; everyPoint as in Workspace.
  StudyWorkers(const Study& study, int threads, bool everyPoint);
  // Worker `worker`'s, made on its first call; only that worker may ask.
  StudyWorker& of(std::size_t worker);

 private:
  const Study& study_;
  bool everyPoint_;
  std::vector<std::unique_ptr<StudyWorker>> workers_;
};

// Where a study's variants go as they are solved: store(variant, outcome,
// quantities), on the thread that solved it, once for each variant; the
// quantities (in the order of quantityNames) are empty unless complete.
using VariantStore =
    std::function<void(std::size_t variant, Outcome outcome, const std::vector<Real>& quantities)>;

// Every variant of a study (one for a goal seek: the variant found) handed to
// `store`. The calling thread calls betweenChunks() after each chunk of
// variants; whatever it or store throws stops the run (runChunksInOrder).
// Throws StudyError when the goal seek finds no sign change.
void summariseStudy(const Study& study, int threads, const VariantStore& store,
                    const std::function<void()>& betweenChunks);

}  // namespace coax::study
