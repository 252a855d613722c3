// What the analysis keeps from one problem for the next is kept only when no
// fault touched it: an analysis that takes it then leaves out operations
// that raise none, so its faults stay its own. Two ways to know that, one
// for each kind of keeping.
#pragma once

#include <cfenv>
#include <optional>

namespace coax {

inline constexpr int analysisFaultFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

// `work` worked out apart from the analysis, for a value whose own
// operations are no part of it: with the flags given back as they were,
// whatever it raised. Nothing when it raised a fault, or when a fault traps
// (its operations would then stop the analysis where the analysis itself
// would not).
template <typename Work>
auto workedOutApart(Work work) -> std::optional<decltype(work())> {
  if ((fegetexcept() & analysisFaultFlags) != 0) return std::nullopt;
  fexcept_t before;
  fegetexceptflag(&before, analysisFaultFlags);
  feclearexcept(analysisFaultFlags);
  auto value = work();
  const bool clean = fetestexcept(analysisFaultFlags) == 0;
  fesetexceptflag(&before, analysisFaultFlags);
  if (!clean) return std::nullopt;
  return value;
}

// For a value that is part of the analysis: clean() tells, when it has been
// worked out, that no fault had been raised before the watch began nor
// since, so that none is known to have touched it.
class FaultWatch {
 public:
  FaultWatch() : cleanBefore_(std::fetestexcept(analysisFaultFlags) == 0) {}
  bool clean() const { return cleanBefore_ && std::fetestexcept(analysisFaultFlags) == 0; }

 private:
  bool cleanBefore_;
};

}  // namespace coax
