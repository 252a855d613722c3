// Arithmetic faults as values. Division by zero, overflow and invalid
// operations trap while a guarded piece of work runs; the first one ends that
// work at once and is handed back, on whatever thread it ran.
#pragma once

#include <cstdint>
#include <optional>

namespace coax {

struct ArithmeticFault {
  int exitCode;           // 200, 205 or 207, as the fatal stop reports it
  std::uintptr_t address; // the instruction that reported it
};

// Installs the process's SIGFPE handler (once; safe from any thread). A fault
// outside guarded work goes to `unguardedStop` when one is set, and otherwise
// to the handler that was there before, or ends the process as SIGFPE would.
void installArithmeticGuard(void (*unguardedStop)(int exitCode, std::uintptr_t address) = nullptr);

// Runs work(context) with the three faults trapping and gives the first one
// back. The floating-point environment is restored afterwards. The work is
// abandoned where it faulted: it must leave nothing to clean up. Guarded work
// may nest.
std::optional<ArithmeticFault> runGuarded(void (*work)(void*), void* context);

template <typename Work>
std::optional<ArithmeticFault> runGuarded(Work& work) {
  return runGuarded([](void* context) { (*static_cast<Work*>(context))(); }, &work);
}

// Traps for the rest of the thread's work (a run of coaxstress traps from
// start to end; reading and writing numbers hold the traps themselves).
void enableArithmeticTraps();
void disableArithmeticTraps();

}  // namespace coax
