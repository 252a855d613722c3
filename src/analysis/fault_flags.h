// Arithmetic faults told by the floating-point status flags, with no signal
// handler: work runs with division by zero, overflow and invalid operation
// masked, so each gives its default result (an infinity or a NaN) and leaves
// its flag set, and the flags are read when the work is done. Nothing here
// touches process-wide state, so whatever handlers the host process installs
// cannot disturb it, and any number of threads may use it at once.
#pragma once

#include <optional>

#include "analysis/outcome.h"

namespace coax {

// The kinds of fault a piece of work raised, in the x87 status word or in
// MXCSR (the work may use either unit).
struct RaisedFaults {
  bool divisionByZero = false;
  bool overflow = false;
  bool invalidOperation = false;

  bool any() const { return divisionByZero || overflow || invalidOperation; }
  // The fault when exactly one kind was raised: it is then the first fault
  // too, since a masked fault changes nothing that ran before it.
  std::optional<Outcome> onlyKind() const;
};

// Runs work(context) with the three faults masked and the flags cleared,
// then restores the caller's floating-point environment (its masks and its
// own flags) and gives back the faults the work raised.
RaisedFaults runMasked(void (*work)(void*), void* context);

template <typename Work>
RaisedFaults runMasked(Work& work) {
  return runMasked([](void* context) { (*static_cast<Work*>(context))(); }, &work);
}

// The fault that the current flags show, for flags set by one operation;
// should several be set, the invalid operation, then the division by zero,
// as the processor reports them when they trap.
std::optional<Outcome> faultInFlags();

}  // namespace coax
