#include "textio/fatal_stop.h"

#include <unistd.h>

#include "textio/console.h"

extern "C" const char __executable_start[];

namespace coax {

void formatFaultAddress(std::uintptr_t address, char (&text)[10]) {
  static constexpr char hex[] = "0123456789ABCDEF";
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(__executable_start);
  const auto offset = static_cast<std::uint32_t>(address - base);
  for (int i = 0; i < 8; ++i) {
    const int position = i < 4 ? i : i + 1;
    text[position] = hex[(offset >> (28 - 4 * i)) & 0xFu];
  }
  text[4] = ':';
  text[9] = '\0';
}

#ifdef COAX_FUZZ_BUILD

void runtimeErrorAt(int code, std::uintptr_t) { throw RunStopped{code}; }

__attribute__((noinline)) void runtimeError(int code) { throw RunStopped{code}; }

void stopRun(int exitCode) { throw RunStopped{exitCode}; }

#else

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

// Everything here is safe inside a signal handler: the arithmetic-fault
// handler ends the run through this path.
void runtimeErrorAt(int code, std::uintptr_t address) {
  deliverHeldConsoleText();
  char message[] = "Runtime error 000 at XXXX:XXXX.\r\n";
  message[14] = static_cast<char>('0' + code / 100 % 10);
  message[15] = static_cast<char>('0' + code / 10 % 10);
  message[16] = static_cast<char>('0' + code % 10);
  char location[10];
  formatFaultAddress(address, location);
  for (int i = 0; i < 9; ++i) message[21 + i] = location[i];
  writeRaw(message, sizeof message - 1);
  _exit(code);
}

__attribute__((noinline)) void runtimeError(int code) {
  runtimeErrorAt(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

void stopRun(int exitCode) {
  if (!deliverHeldConsoleText()) runtimeError(exitcode::diskWriteError);
  _exit(exitCode);
}

#endif

}  // namespace coax
