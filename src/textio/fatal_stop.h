// How a run ends early. Nothing else in the program ends the process. (The
// fuzz targets, which run many runs in one process, link their own
// definitions of these ends.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/exit_codes.h"

namespace coax {

// The fatal stop: delivers the console text still held, writes
// "Runtime error NNN at XXXX:XXXX." and a line end, and ends the process with
// the code. Open result files are abandoned, not closed. The address is the
// place in the program that detected the failure (the caller of this
// function).
[[noreturn]] void runtimeError(int code);
[[noreturn]] void runtimeErrorAt(int code, std::uintptr_t address);

// The documented stops that are not failures of an operation (the singular
// system, input that ended inside an acceptance loop, the normal end):
// delivers the held console text and ends the process with the code.
[[noreturn]] void stopRun(int exitCode);

// Ctrl-C: delivers the held console text as far as it goes and ends the
// process with 255, with no message. Safe inside a signal handler.
[[noreturn]] void stopInterrupted() noexcept;

// The fatal message for a code and an address: "Runtime error NNN at
// XXXX:XXXX." and CR LF, 33 bytes, built without allocating.
struct FatalMessage {
  char text[34];
  static constexpr std::size_t length = 33;
};
FatalMessage fatalMessage(int code, std::uintptr_t address) noexcept;

// The "XXXX:XXXX" part of the fatal message for an address in the program.
// Addresses are reported relative to the start of the executable, so they
// are the same from run to run.
void formatFaultAddress(std::uintptr_t address, char (&text)[10]);

}  // namespace coax
