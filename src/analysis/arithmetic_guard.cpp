#include "analysis/arithmetic_guard.h"

#include <cfenv>
#include <csetjmp>
#include <csignal>
#include <mutex>
#include <ucontext.h>

#include "textio/exit_codes.h"

namespace coax {
namespace {

constexpr int arithmeticTraps = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

struct Landing {
  sigjmp_buf buffer;
  ArithmeticFault fault{};
};

// Only the signal handler and runGuarded touch these.
thread_local Landing* currentLanding = nullptr;
void (*unguardedFaultStop)(int, std::uintptr_t) = nullptr;
struct sigaction previousAction {};

int faultCode(int signalCode) {
  switch (signalCode) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
      return exitcode::divisionByZero;
    case FPE_FLTOVF:
    case FPE_INTOVF:
      return exitcode::floatingOverflow;
    default:
      return exitcode::invalidOperation;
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
  const int code = faultCode(info->si_code);
  const std::uintptr_t address = faultAddress(info, context);
  if (Landing* landing = currentLanding) {
    landing->fault = ArithmeticFault{code, address};
    // The handler runs with a fresh floating-point state, which the jump
    // keeps; runGuarded then restores the caller's.
    siglongjmp(landing->buffer, 1);
  }
  if (unguardedFaultStop != nullptr) unguardedFaultStop(code, address);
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

void installArithmeticGuard(void (*unguardedStop)(int, std::uintptr_t)) {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_sigaction = onArithmeticFault;
    sigemptyset(&action.sa_mask);
    // Not deferred: the jump out of the handler leaves the signal unblocked
    // without saving and restoring the mask on every guarded call.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGFPE, &action, &previousAction);
  });
  if (unguardedStop != nullptr) unguardedFaultStop = unguardedStop;
}

std::optional<ArithmeticFault> runGuarded(void (*work)(void*), void* context) {
  installArithmeticGuard();
  Landing landing;
  const GuardScope scope(&landing);
  if (sigsetjmp(landing.buffer, 0) != 0) return landing.fault;
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(arithmeticTraps);
  work(context);
  // An x87 fault is reported by the next x87 instruction: make it come here.
  asm volatile("fwait" ::: "memory");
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

}  // namespace coax
