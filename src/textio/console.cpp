#include "textio/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "textio/fatal_stop.h"

namespace coax {
namespace {

// The held console text lives outside any object because the signal
// handlers deliver it; these are the only mutable globals of the program.
// The counts come before the bytes, on the page the text starts on, so that
// setting them up touches no page that a short text leaves alone.
struct HeldText {
  int fd = -1;
  volatile std::size_t length = 0;     // bytes held
  volatile std::size_t delivered = 0;  // of those, already written
  char bytes[ConsoleOutput::capacity];
};
HeldText held;
volatile std::sig_atomic_t consoleBusy = 0;       // reading or writing the console
volatile std::sig_atomic_t interruptPending = 0;  // Ctrl-C seen outside console work

void checkInterrupt() {
  if (interruptPending) stopInterrupted();
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// A descriptor a parent left non-blocking reports "not yet" instead of
// waiting; the run waits here instead, as it would on a blocking one. Safe
// in a signal handler.
void awaitReady(int fd, short events) noexcept {
  pollfd entry{fd, events, 0};
  ::poll(&entry, 1, -1);
}

class BusyConsole {
 public:
  BusyConsole() {
    checkInterrupt();
    consoleBusy = 1;
  }
  ~BusyConsole() { consoleBusy = 0; }
};

void onInterrupt(int) {
  if (consoleBusy) stopInterrupted();
  interruptPending = 1;
}

void installHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked read returns to be checked
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void endIfInterrupted() { checkInterrupt(); }

bool deliverHeldConsoleText() noexcept {
  if (held.fd < 0) return true;
  bool complete = true;
  while (held.delivered < held.length) {
    const ssize_t written =
        ::write(held.fd, held.bytes + held.delivered, held.length - held.delivered);
    if (written <= 0) {
      if (written < 0 && errno == EINTR) continue;
      if (written < 0 && wouldBlock(errno)) {
        awaitReady(held.fd, POLLOUT);
        continue;
      }
      complete = false;
      break;
    }
    held.delivered = held.delivered + static_cast<std::size_t>(written);
  }
  held.length = 0;
  held.delivered = 0;
  return complete;
}

ConsoleOutput::ConsoleOutput(int fd) {
  held.fd = fd;
  held.length = 0;
  held.delivered = 0;
}

ConsoleOutput::~ConsoleOutput() { held.fd = -1; }

void ConsoleOutput::put(std::string_view text) {
  const BusyConsole busy;
  while (!text.empty()) {
    if (held.length == capacity) deliver();
    const std::size_t room = capacity - held.length;
    const std::size_t part = text.size() < room ? text.size() : room;
    std::memcpy(held.bytes + held.length, text.data(), part);
    held.length = held.length + part;
    text.remove_prefix(part);
  }
}

void ConsoleOutput::deliver() {
  while (held.delivered < held.length) {
    const ssize_t written =
        ::write(held.fd, held.bytes + held.delivered, held.length - held.delivered);
    if (written < 0 && errno == EINTR) {
      checkInterrupt();
      continue;
    }
    if (written < 0 && wouldBlock(errno)) {
      awaitReady(held.fd, POLLOUT);
      checkInterrupt();
      continue;
    }
    if (written <= 0) {
      // The console is gone or full: nothing more can reach it.
      held.length = 0;
      held.delivered = 0;
      runtimeError(exitcode::diskWriteError);
    }
    held.delivered = held.delivered + static_cast<std::size_t>(written);
  }
  held.length = 0;
  held.delivered = 0;
}

ConsoleInput::ConsoleInput(int fd, ConsoleOutput& output) : fd_(fd), output_(output) {}

bool ConsoleInput::fill() {
  if (start_ < end_) return true;
  if (ended_) return false;
  const BusyConsole busy;
  output_.deliver();
  for (;;) {
    const ssize_t count = ::read(fd_, buffer_, sizeof buffer_);
    if (count > 0) {
      start_ = 0;
      end_ = static_cast<std::size_t>(count);
      return true;
    }
    if (count < 0 && errno == EINTR) {
      checkInterrupt();
      continue;
    }
    if (count < 0 && wouldBlock(errno)) {
      awaitReady(fd_, POLLIN);
      checkInterrupt();
      continue;
    }
    // The end of input, or a read the system reports as failed, which counts
    // as the end of input.
    ended_ = true;
    return false;
  }
}

int ConsoleInput::peekByte() { return fill() ? buffer_[start_] : endOfInput; }

int ConsoleInput::nextByte() { return fill() ? buffer_[start_++] : endOfInput; }

void installRunGuards() {
  // A closed pipe or a file-size limit must surface as a failed write.
  installHandler(SIGPIPE, SIG_IGN);
  installHandler(SIGXFSZ, SIG_IGN);
  // A run started with interrupts ignored (a background job, nohup) keeps
  // ignoring them: the Ctrl-C is meant for the foreground.
  struct sigaction current {};
  if (sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler != SIG_IGN) {
    installHandler(SIGINT, onInterrupt);
  }
}

}  // namespace coax
