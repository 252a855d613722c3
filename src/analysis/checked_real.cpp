#include "analysis/checked_real.h"

#include <cfenv>

#include "analysis/fault_flags.h"

namespace coax {
namespace {

thread_local std::optional<Outcome> firstFault;

// The volatile store completes the operation before the flags are read.
Real looked(Real result) {
  volatile Real kept = result;
  if (!firstFault) firstFault = faultInFlags();
  return kept;
}

}  // namespace

namespace checked {

__attribute__((noinline)) Real sum(Real x, Real y) { return looked(x + y); }
__attribute__((noinline)) Real difference(Real x, Real y) { return looked(x - y); }
__attribute__((noinline)) Real product(Real x, Real y) { return looked(x * y); }
__attribute__((noinline)) Real quotient(Real x, Real y) { return looked(x / y); }

}  // namespace checked

std::optional<Outcome> firstFaultIn(void (*work)(void*), void* context) {
  std::fenv_t caller;
  std::feholdexcept(&caller);
  firstFault.reset();
  work(context);
  const std::optional<Outcome> found = firstFault;
  std::fesetenv(&caller);
  return found;
}

bool faultSeen() { return firstFault.has_value(); }

void makeFaultRecord() { firstFault.reset(); }

}  // namespace coax
