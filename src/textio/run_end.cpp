// The ends of a run of the program: every way out of the process.
#include <unistd.h>

#include "textio/console.h"
#include "textio/fatal_stop.h"

namespace coax {
namespace {

void writeRaw(const char* text, std::size_t length) noexcept {
  while (length > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace

// Everything here is safe inside a signal handler: an arithmetic fault (in
// the dialogue's conversions or the analysis) and Ctrl-C end the run through
// these.
void runtimeErrorAt(int code, std::uintptr_t address) {
  deliverHeldConsoleText();
  const FatalMessage message = fatalMessage(code, address);
  writeRaw(message.text, FatalMessage::length);
  _exit(code);
}

__attribute__((noinline)) void runtimeError(int code) {
  runtimeErrorAt(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

void stopRun(int exitCode) {
  if (!deliverHeldConsoleText()) runtimeError(exitcode::diskWriteError);
  _exit(exitCode);
}

void stopInterrupted() noexcept {
  deliverHeldConsoleText();
  _exit(exitcode::interrupted);
}

}  // namespace coax
