#include "study/study_run.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "study/goal_seek.h"
#include "study/parameter_key.h"

namespace coax::study {
namespace {

// What the threads of one run share, under one lock: which chunk is next,
// how far delivery has come and which finished chunks wait for it.
class ChunkQueue {
 public:
  explicit ChunkQueue(const ChunkPlan& plan)
      : layout_(plan), finished_(std::max<std::size_t>(plan.slots, 1), false) {}

  std::size_t chunks() const { return layout_.chunks; }
  Chunk chunk(std::size_t index) const { return layout_.chunk(index); }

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

  // Every thread made: chunks may be taken from now on.
  void open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    claimable_.notify_all();
  }

  void stop() {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    claimable_.notify_all();
  }

  void rethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  bool stopped() const { return stop_ || failure_ != nullptr; }
  bool claimable() const { return open_ && next_ < delivered_ + finished_.size(); }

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
  bool open_ = false;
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

void runChunksInOrder(const ChunkPlan& plan,
                      const std::function<void(const Chunk&, std::size_t worker)>& work,
                      const std::function<void(const Chunk&)>& deliver) {
  ChunkQueue queue(plan);
  const std::size_t threads =
      std::min(static_cast<std::size_t>(std::max(plan.threads, 1)), queue.chunks());
  {
    std::vector<std::jthread> pool;
    try {
      pool.reserve(threads - 1);
      for (std::size_t worker = 1; worker < threads; ++worker) {
        pool.emplace_back([&queue, &work, worker] { queue.work(work, worker); });
      }
    } catch (...) {
      // A thread the system cannot make (no memory for its stack): the
      // threads made so far stop at once rather than run the study alone.
      // None has begun a chunk, so none has asked for memory of its own
      // (its heap, its thread-local data) where the address space ran
      // out, which the C library could only meet by ending the process.
      queue.stop();
      throw;
    }
    queue.open();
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
  StudyWorkers workers(study, threads, false);
  ChunkPlan plan{variantCount(study), chunkSizeFor(study, 32), threads, 0};
  plan.slots = (plan.count + plan.chunkSize - 1) / plan.chunkSize;  // nothing waits for delivery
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
      [&](const Chunk&) { betweenChunks(); });
}

}  // namespace coax::study
