#include "files/signal_end.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "files/unfinished_names.h"

namespace coax::files {
namespace {

// Never destroyed: the signal thread may still use it while the program's
// static objects are destroyed at its end.
struct Shared {
  std::mutex naming;
  std::vector<std::string> unfinished;
  std::function<void()> beforeEnd;
  bool started = false;
  bool committing = false;  // a set of outputs has begun to take its names
};

Shared& shared() {
  static Shared* const state = new Shared;
  return *state;
}

// Ended by the signal itself, as its default action would have ended it,
// so that a shell or a parent sees why the program stopped.
[[noreturn]] void endBy(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

// The thread that takes the signals. It runs outside any signal handler, so
// it may lock, write and remove files as any code does.
[[noreturn]] void endOnFirstSignal(sigset_t signals) {
  int signal = 0;
  std::unique_lock<std::mutex> lock;
  for (;;) {
    while (sigwait(&signals, &signal) != 0) {
    }
    lock = detail::namingLock();
    // Once the outputs take their names the run has done its work: ended by
    // the signal now, it would tell a parent that it stopped short while
    // its outputs stand replaced. It ends as it would have without it.
    if (!shared().committing) break;
    lock.unlock();
  }
  if (shared().beforeEnd) shared().beforeEnd();
  detail::removeUnfinished();
  endBy(signal);
}

bool ignored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

namespace detail {

std::unique_lock<std::mutex> namingLock() { return std::unique_lock<std::mutex>(shared().naming); }

void beginCommit() { shared().committing = true; }

void keepUnfinished(const std::string& name) { shared().unfinished.push_back(name); }

void forgetUnfinished(const std::string& name) {
  auto& names = shared().unfinished;
  const auto found = std::find(names.begin(), names.end(), name);
  if (found != names.end()) names.erase(found);
}

void removeUnfinished() {
  for (const std::string& name : shared().unfinished) ::unlink(name.c_str());
  shared().unfinished.clear();
}

}  // namespace detail

void endOnSignals(std::function<void()> beforeEnd) {
  std::unique_lock<std::mutex> lock = detail::namingLock();
  if (shared().started) return;
  shared().started = true;
  shared().beforeEnd = std::move(beforeEnd);
  sigset_t signals;
  sigemptyset(&signals);
  int taken = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    if (ignored(signal)) continue;
    sigaddset(&signals, signal);
    ++taken;
  }
  if (taken == 0) return;
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread(endOnFirstSignal, signals).detach();
}

void endByClosedPipe() {
  // Held to the end, so that the signal thread cannot begin another end.
  const std::unique_lock<std::mutex> lock = detail::namingLock();
  detail::removeUnfinished();
  endBy(SIGPIPE);
}

}  // namespace coax::files
