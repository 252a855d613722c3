// The ends of a run as the fuzz targets link them: each throws RunStopped.
#include <cstdlib>

#include "run_stopped.h"
#include "textio/fatal_stop.h"

namespace coax {

void runtimeErrorAt(int code, std::uintptr_t) { throw RunStopped{code}; }

__attribute__((noinline)) void runtimeError(int code) { throw RunStopped{code}; }

void stopRun(int exitCode) { throw RunStopped{exitCode}; }

// The fuzz targets never see Ctrl-C.
void stopInterrupted() noexcept { std::abort(); }

}  // namespace coax
