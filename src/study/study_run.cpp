#include "study/study_run.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "study/goal_seek.h"
#include "study/parameter_key.h"
#include "study/thread_data.h"

namespace coax::study {
namespace {

// How far the start of a run has come: every thread made, then each in turn
// makes its thread-local data, then all make what they keep, then they work.
enum class Stage { making, threadData, prepare, work };

// What the threads of one run share, under one lock: how far the start has
// come, which chunk is next, how far delivery has come and which finished
// chunks wait for it.
class ChunkQueue {
 public:
  explicit ChunkQueue(const ChunkPlan& plan)
      : layout_(plan), finished_(std::max<std::size_t>(plan.slots, 1), false) {}

  Chunk chunk(std::size_t index) const { return layout_.chunk(index); }

  // A worker's part of the run: its start, then its chunks.
  void serve(const std::function<void(std::size_t)>& prepare,
             const std::function<void(const Chunk&, std::size_t)>& work, std::size_t worker) {
    if (madeThreadData() && prepared(prepare, worker)) this->work(work, worker);
  }

  // The calling thread's part of the start, once the workers are made: it
  // lets them start and waits until the last of them opens the chunks, or
  // one could not start. (The workers take each stage to the next, so that
  // the calling thread is woken once.)
  void start(std::size_t workers) {
    std::unique_lock lock(mutex_);
    workers_ = workers;
    advance(workers == 0 ? Stage::work : Stage::threadData);
    deliverable_.wait(lock, [&] { return stopped() || stage_ == Stage::work; });
  }

  // A worker's loop: chunks until there are none left or the run stops.
  void work(const std::function<void(const Chunk&, std::size_t)>& work, std::size_t worker) {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++waiting_;
      claimable_.wait(lock, [&] { return stopped() || next_ >= layout_.chunks || claimable(); });
      --waiting_;
      if (stopped() || next_ >= layout_.chunks) return;
      const std::size_t index = next_++;
      lock.unlock();
      const bool done = attempt([&] { work(chunk(index), worker); });
      lock.lock();
      if (!done) return;
      markFinished(index);
    }
  }

  // The calling thread's loop: each finished chunk delivered in order, and
  // a chunk worked on itself whenever none is waiting.
  void deliverInOrder(const std::function<void(const Chunk&, std::size_t)>& work,
                      const std::function<void(const Chunk&)>& deliver) {
    std::unique_lock lock(mutex_);
    while (delivered_ < layout_.chunks && !stopped()) {
      const std::size_t slot = delivered_ % finished_.size();
      if (finished_[slot]) {
        lock.unlock();
        const bool done = attempt([&] { deliver(chunk(delivered_)); });
        lock.lock();
        if (!done) break;
        finished_[slot] = false;
        ++delivered_;
        if (waiting_ > 0) claimable_.notify_all();
      } else if (next_ < layout_.chunks && claimable()) {
        const std::size_t index = next_++;
        lock.unlock();
        const bool done = attempt([&] { work(chunk(index), 0); });
        lock.lock();
        if (!done) break;
        markFinished(index);
      } else {
        deliverable_.wait(lock);
      }
    }
    stop_ = true;
    claimable_.notify_all();
  }

  void stop() {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    claimable_.notify_all();
  }

  void rethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
    if (unavailable_)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }

 private:
  bool stopped() const { return stop_ || unavailable_ || failure_ != nullptr; }
  bool claimable() const { return stage_ == Stage::work && next_ < delivered_ + finished_.size(); }

  void advance(Stage stage) {
    stage_ = stage;
    claimable_.notify_all();
  }

  // One more worker past a stage, counted in `past`: the last one takes the
  // start to `next`; one that could not stops the run.
  void passed(std::size_t& past, Stage next, bool made) {
    if (!made) {
      unavailable_ = true;
      claimable_.notify_all();
      deliverable_.notify_one();
    } else if (++past == workers_) {
      advance(next);
      if (next == Stage::work) deliverable_.notify_one();
    }
  }

  // Waits for the start to reach `stage`; false when the run stopped first.
  bool reached(std::unique_lock<std::mutex>& lock, Stage stage) {
    claimable_.wait(lock, [&] { return stopped() || stage_ >= stage; });
    return !stopped();
  }

  // A worker's thread-local data, made while the calling thread and every
  // other worker wait: none of them takes the memory that makeThreadData
  // gives back for it. A thread without it must throw nothing.
  bool madeThreadData() {
    std::unique_lock lock(mutex_);
    if (!reached(lock, Stage::threadData)) return false;
    lock.unlock();
    bool made = false;
    {
      const std::lock_guard turn(oneAtATime_);
      made = makeThreadData();
    }
    lock.lock();
    passed(started_, Stage::prepare, made);
    return made && reached(lock, Stage::prepare);
  }

  // What a worker keeps, made by prepare; a bad_alloc is a thread that
  // cannot be made.
  bool prepared(const std::function<void(std::size_t)>& prepare, std::size_t worker) {
    bool made = true;
    const bool done = attempt([&] {
      try {
        if (prepare) prepare(worker);
      } catch (const std::bad_alloc&) {
        made = false;
      }
    });
    const std::lock_guard lock(mutex_);
    if (done) passed(ready_, Stage::work, made);
    return done && made;
  }

  void markFinished(std::size_t index) {
    finished_[index % finished_.size()] = true;
    if (index == delivered_) deliverable_.notify_one();
  }

  // Runs a step with the lock released; false when it threw, which stops
  // the run and keeps the first failure.
  template <typename Step>
  bool attempt(Step&& step) {
    try {
      step();
      return true;
    } catch (...) {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      claimable_.notify_all();
      deliverable_.notify_one();
      return false;
    }
  }

  ChunkLayout layout_;
  std::mutex mutex_;
  std::condition_variable claimable_;
  std::condition_variable deliverable_;
  std::size_t next_ = 0;
  std::size_t delivered_ = 0;
  std::size_t waiting_ = 0;  // workers waiting for a slot
  std::vector<bool> finished_;
  Stage stage_ = Stage::making;
  std::mutex oneAtATime_;     // a worker making its thread-local data
  std::size_t workers_ = 0;   // the threads made besides the calling one
  std::size_t started_ = 0;   // workers past their thread-local data
  std::size_t ready_ = 0;     // workers past prepare
  bool unavailable_ = false;  // a worker without its data or prepare's memory
  bool stop_ = false;
  std::exception_ptr failure_;
};

}  // namespace

ChunkLayout::ChunkLayout(const ChunkPlan& plan) : count(plan.count), size(plan.chunkSize) {
  const std::size_t whole = (count + size - 1) / size;
  // The last chunks cut in quarters on several threads: a thread that takes
  // a whole one as the others run out of work keeps them waiting for up to
  // a whole chunk's time, longer on a core the machine shares.
  const std::size_t cut =
      plan.threads > 1 && size >= 4 ? std::min(whole, static_cast<std::size_t>(plan.threads)) : 0;
  piece = (size + 3) / 4;
  head = whole - cut;
  chunks = head + (count - std::min(count, head * size) + piece - 1) / piece;
}

Chunk ChunkLayout::chunk(std::size_t index) const {
  const std::size_t begin = index < head ? index * size : head * size + (index - head) * piece;
  return {index, begin, std::min(count, begin + (index < head ? size : piece))};
}

std::size_t chunkSizeFor(const Study& study, std::size_t target) {
  std::size_t run = 1;
  for (auto k = study.varied.rbegin(); k != study.varied.rend(); ++k) {
    const auto key = parseParameterKey(k->key);
    if (!key ||
        (key->kind != ParameterKey::Kind::load && key->kind != ParameterKey::Kind::points)) {
      break;
    }
    run *= valueCount(*k);
    if (run > 4 * target) return target;
  }
  return run <= target ? run * (target / run) : run;
}

std::size_t slotsFor(int threads, std::size_t chunkBytes) {
  // A thread that the system sets aside for a while holds up delivery; the
  // others go on until the slots are full, so there are as many as the
  // bytes held allow: tens of milliseconds of work.
  constexpr std::size_t heldBytes = std::size_t{32} << 20;
  const std::size_t fewest = 4 * static_cast<std::size_t>(std::max(threads, 1)) + 4;
  return std::max(fewest, heldBytes / std::max<std::size_t>(chunkBytes, 1));
}

std::size_t poolThreads(const ChunkPlan& plan) {
  const auto threads = static_cast<std::size_t>(std::max(plan.threads, 1));
  return std::max<std::size_t>(1, std::min(threads, ChunkLayout(plan).chunks));
}

void runChunksInOrder(const ChunkPlan& plan,
                      const std::function<void(const Chunk&, std::size_t worker)>& work,
                      const std::function<void(const Chunk&)>& deliver,
                      const std::function<void(std::size_t worker)>& prepare) {
  // The calling thread's own first: it throws whatever stops the run. No
  // thread of the study has asked for memory yet, so a failure here is one
  // of the whole process.
  if (!makeThreadData()) throw std::bad_alloc();
  if (prepare) prepare(0);
  ChunkQueue queue(plan);
  const std::size_t threads = poolThreads(plan);
  {
    std::vector<std::jthread> pool;
    try {
      pool.reserve(threads - 1);
      for (std::size_t worker = 1; worker < threads; ++worker) {
        pool.emplace_back(
            [&queue, &prepare, &work, worker] { queue.serve(prepare, work, worker); });
      }
    } catch (...) {
      // A thread the system cannot make (no memory for its stack): the
      // threads made so far stop at once rather than run the study alone.
      // None has asked for memory of its own yet.
      queue.stop();
      throw;
    }
    queue.start(threads - 1);
    queue.deliverInOrder(work, deliver);
  }  // joins
  queue.rethrowFailure();
}

StudyWorkers::StudyWorkers(const Study& study, int threads, bool everyPoint)
    : study_(study),
      everyPoint_(everyPoint),
      workers_(static_cast<std::size_t>(std::max(threads, 1))) {}

StudyWorker& StudyWorkers::of(std::size_t worker) {
  std::unique_ptr<StudyWorker>& made = workers_.at(worker);
  if (!made) {
    made = std::make_unique<StudyWorker>(study_);
    made->workspace.everyPoint = everyPoint_;
  }
  return *made;
}

void summariseStudy(const Study& written, int threads, const VariantStore& store,
                    const std::function<void()>& betweenChunks) {
  const Study study = written.seek ? resolveGoalSeek(written) : written;
  ChunkPlan plan{variantCount(study), chunkSizeFor(study, 32), threads, 0};
  plan.slots = (plan.count + plan.chunkSize - 1) / plan.chunkSize;  // nothing waits for delivery
  StudyWorkers workers(study, static_cast<int>(poolThreads(plan)), false);
  runChunksInOrder(
      plan,
      [&](const Chunk& chunk, std::size_t worker) {
        StudyWorker& own = workers.of(worker);
        Workspace& workspace = own.workspace;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
          const Outcome outcome =
              solveProblemIn(own.problems.at(i), workspace, workspace.quantities);
          store(i, outcome, workspace.quantities);
        }
      },
      [&](const Chunk&) { betweenChunks(); }, [&](std::size_t worker) { workers.of(worker); });
}

}  // namespace coax::study
