#include "python/lock_handover.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace coax::python {
namespace {

using Clock = std::chrono::steady_clock;

// A solving thread holds the lock between two analyses for a microsecond or
// so, several when it reads the result, and eight of them keep it busy all
// the time on the default problem: a thread may wait for several others. It
// spins, yielding its core after the first few microseconds, for as long as
// seven others may hold the lock in turn (a nap lasts some tens of
// microseconds more than asked, which would leave the lock unused), then
// naps, then gives up.
constexpr auto pausing = std::chrono::microseconds(5);
constexpr auto spinning = std::chrono::microseconds(200);
constexpr auto napping = std::chrono::microseconds(20);
constexpr auto waitingAtMost = std::chrono::milliseconds(1);

// Whether a solving thread holds the lock, or is taking it, between two
// analyses. Set only by a thread about to take the lock or holding it,
// cleared by a thread that has released it: a hint about who has the lock,
// never the lock itself.
std::atomic<bool> lockBetween{false};

// How many solving threads are asking the interpreter for the lock. One
// that asked while another thread held it sleeps in the interpreter's queue,
// and woken there it is always later than a spinning thread: the others let
// it have the lock first, or it would wait for the interpreter's switch
// interval while every thread that releases the lock wakes it in vain.
std::atomic<int> asking{0};

bool claimed() {
  return asking.load(std::memory_order_relaxed) == 0 &&
         !lockBetween.load(std::memory_order_relaxed) &&
         !lockBetween.exchange(true, std::memory_order_acquire);
}

void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

void waitForTurn() {
  const Clock::time_point start = Clock::now();
  while (!claimed()) {
    const Clock::duration waited = Clock::now() - start;
    if (waited > waitingAtMost) return;
    if (waited < pausing) {
      pause();
    } else if (waited < spinning) {
      std::this_thread::yield();  // to the thread with the lock, should it share this core
    } else {
      std::this_thread::sleep_for(napping);
    }
  }
}

}  // namespace

LockReleased::LockReleased() : state_(PyEval_SaveThread()) {
  lockBetween.store(false, std::memory_order_release);
}

LockReleased::~LockReleased() {
  waitForTurn();
  asking.fetch_add(1, std::memory_order_relaxed);
  PyEval_RestoreThread(state_);
  asking.fetch_sub(1, std::memory_order_relaxed);
  lockBetween.store(true, std::memory_order_relaxed);
}

}  // namespace coax::python
