// coaxstress's arithmetic trap. The program runs with division by zero,
// overflow and invalid operations trapping from start to end, so that the
// first one stops the run at the instruction that raised it, whose address
// the fatal stop reports. This is process-wide signal state, which only the
// program itself sets up: the analysis library tells faults without it
// (analysis/fault_flags.h).
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/outcome.h"

namespace coax {

struct ArithmeticFault {
  Outcome outcome;         // divisionByZero, overflow or invalidOperation
  std::uintptr_t address;  // the instruction that reported it
};

using FaultStop = void (*)(Outcome outcome, std::uintptr_t address);

// Installs the process's SIGFPE handler, once: the first call's `stop` is
// the one kept, and later calls change nothing (any thread may call it). A
// fault outside guarded work goes to `stop` when one was given, and
// otherwise to the handler that was there before, or ends the process as
// SIGFPE would. `stop` runs inside the signal handler and must not return.
void installArithmeticGuard(FaultStop stop = nullptr);

// Runs work(context) with the three faults trapping and gives the first one
// back; the floating-point environment is restored afterwards. The work is
// abandoned where it faulted, by a jump out of the signal handler: it must
// allocate and hold nothing that would need cleaning up, as the analysis
// steps do. Guarded work may nest.
std::optional<ArithmeticFault> runGuarded(void (*work)(void*), void* context);

template <typename Work>
std::optional<ArithmeticFault> runGuarded(Work& work) {
  return runGuarded([](void* context) { (*static_cast<Work*>(context))(); }, &work);
}

// Traps for the rest of the thread's work (a run of coaxstress traps from
// start to end; reading and writing numbers hold the traps themselves).
void enableArithmeticTraps();
void disableArithmeticTraps();

// An x87 fault is reported by the next x87 instruction, which may be far
// from where it happened: this makes a pending fault be reported here.
void reportPendingFault();

}  // namespace coax
