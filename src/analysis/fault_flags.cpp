#include "analysis/fault_flags.h"

#include <cfenv>

namespace coax {
namespace {

constexpr int faultFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

// feholdexcept and fesetenv save and restore both the x87 unit's control and
// status words and MXCSR, and fetestexcept reads the flags of both.
RaisedFaults raisedIn(int flags) {
  return RaisedFaults{(flags & FE_DIVBYZERO) != 0, (flags & FE_OVERFLOW) != 0,
                      (flags & FE_INVALID) != 0};
}

}  // namespace

std::optional<Outcome> RaisedFaults::onlyKind() const {
  if (divisionByZero && !overflow && !invalidOperation) return Outcome::divisionByZero;
  if (overflow && !divisionByZero && !invalidOperation) return Outcome::overflow;
  if (invalidOperation && !divisionByZero && !overflow) return Outcome::invalidOperation;
  return std::nullopt;
}

RaisedFaults runMasked(void (*work)(void*), void* context) {
  std::fenv_t caller;
  std::feholdexcept(&caller);  // saves, clears every flag and masks every fault
  work(context);
  const int raised = std::fetestexcept(faultFlags);
  std::fesetenv(&caller);
  return raisedIn(raised);
}

std::optional<Outcome> faultInFlags() {
  const RaisedFaults raised = raisedIn(std::fetestexcept(faultFlags));
  if (raised.invalidOperation) return Outcome::invalidOperation;
  if (raised.divisionByZero) return Outcome::divisionByZero;
  if (raised.overflow) return Outcome::overflow;
  return std::nullopt;
}

}  // namespace coax
