// How a run ends early. Nothing else in the program ends the process.
#pragma once

#include <csetjmp>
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

#ifdef COAX_FUZZ_BUILD
// Fuzz targets run many runs in one process, so there a stop hands its code
// back to the target instead of ending the process: the fatal stop and the
// documented stops throw this, and an arithmetic fault jumps to the buffer
// the target has set.
struct RunStopped {
  int exitCode;
};
void setArithmeticFaultLanding(sigjmp_buf* landing);
#endif

// The "XXXX:XXXX" part of the fatal message for an address in the program.
// Addresses are reported relative to the start of the executable, so they
// are the same from run to run.
void formatFaultAddress(std::uintptr_t address, char (&text)[10]);

}  // namespace coax
