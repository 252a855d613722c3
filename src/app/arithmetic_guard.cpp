#include "app/arithmetic_guard.h"

#include <ucontext.h>

#include <cfenv>
#include <csetjmp>
#include <csignal>

namespace coax {
namespace {

constexpr int arithmeticTraps = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

struct Landing {
  sigjmp_buf buffer;
  ArithmeticFault fault{};
};

// The landing is the signal handler's and runGuarded's; the other two are
// written once, inside installArithmeticGuard's one-time set-up, before the
// handler that reads them exists.
thread_local Landing* currentLanding = nullptr;
FaultStop unguardedFaultStop = nullptr;
struct sigaction previousAction {};

Outcome faultOutcome(int signalCode) {
  switch (signalCode) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
      return Outcome::divisionByZero;
    case FPE_FLTOVF:
    case FPE_INTOVF:
      return Outcome::overflow;
    default:
      return Outcome::invalidOperation;
  }
}

std::uintptr_t faultAddress(const siginfo_t* info, const void* context) {
#if defined(__x86_64__)
  if (context != nullptr) {
    const auto* machine = static_cast<const ucontext_t*>(context);
    return static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
  }
#endif
  return reinterpret_cast<std::uintptr_t>(info->si_addr);
}

void passOn(int signalNumber, siginfo_t* info, void* context) {
  if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr) {
    previousAction.sa_sigaction(signalNumber, info, context);
    return;
  }
  if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
    previousAction.sa_handler(signalNumber);
    return;
  }
  // Returning re-runs the instruction, which now ends the process.
  std::signal(SIGFPE, SIG_DFL);
}

void onArithmeticFault(int signalNumber, siginfo_t* info, void* context) {
  const Outcome outcome = faultOutcome(info->si_code);
  const std::uintptr_t address = faultAddress(info, context);
  if (Landing* landing = currentLanding) {
    landing->fault = ArithmeticFault{outcome, address};
    // The handler runs with a fresh floating-point state, which the jump
    // keeps; runGuarded then restores the caller's.
    siglongjmp(landing->buffer, 1);
  }
  if (unguardedFaultStop != nullptr) unguardedFaultStop(outcome, address);
  passOn(signalNumber, info, context);
}

// Puts back the caller's landing and floating-point environment however the
// guarded work ends (returned, jumped out of, or thrown through).
class GuardScope {
 public:
  explicit GuardScope(Landing* landing) : previous_(currentLanding) {
    std::fegetenv(&environment_);
    currentLanding = landing;
  }
  ~GuardScope() {
    currentLanding = previous_;
    std::fesetenv(&environment_);
  }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;

 private:
  Landing* previous_;
  std::fenv_t environment_;
};

}  // namespace

void installArithmeticGuard(FaultStop stop) {
  // Once, by the first caller, under the thread-safe initialisation of a
  // local static (which, unlike call_once, makes no system call when no
  // other thread waits for it).
  [[maybe_unused]] static const bool installed = [stop] {
    unguardedFaultStop = stop;
    struct sigaction action {};
    action.sa_sigaction = onArithmeticFault;
    sigemptyset(&action.sa_mask);
    // Not deferred: the jump out of the handler leaves the signal unblocked
    // without saving and restoring the mask on every guarded call.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGFPE, &action, &previousAction);
    return true;
  }();
}

std::optional<ArithmeticFault> runGuarded(void (*work)(void*), void* context) {
  installArithmeticGuard();
  Landing landing;
  const GuardScope scope(&landing);
  if (sigsetjmp(landing.buffer, 0) != 0) return landing.fault;
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(arithmeticTraps);
  work(context);
  reportPendingFault();
  return std::nullopt;
}

void enableArithmeticTraps() {
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(arithmeticTraps);
}

void disableArithmeticTraps() {
  fedisableexcept(arithmeticTraps);
  std::feclearexcept(FE_ALL_EXCEPT);
}

void reportPendingFault() { asm volatile("fwait" ::: "memory"); }

}  // namespace coax
