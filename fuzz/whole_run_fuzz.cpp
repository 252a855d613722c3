// The whole run in one process on arbitrary standard input: dialogue,
// analysis and result files. Every run must end with one of the program's
// exit codes and leave the process fit for the next one. The result files
// are created inside a private root, so no typed prefix can reach anything
// outside it.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/run_program.h"
#include "textio/console.h"
#include "textio/fatal_stop.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Enters a fresh empty directory as the root of the file system.
void enterJail() {
  char pattern[] = "/tmp/coaxfuzz-XXXXXX";
  const char* jail = mkdtemp(pattern);
  check(jail != nullptr);
  if (geteuid() != 0 && unshare(CLONE_NEWUSER) != 0) {
    std::fprintf(stderr, "whole_run: cannot isolate the result files\n");
    std::abort();
  }
  check(chroot(jail) == 0 && chdir("/") == 0);
  std::fprintf(stderr, "whole_run: result files and artifacts in %s\n", jail);
}

// Removes what a run created, keeping the fuzzer's own artifacts.
void clearJail() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/", ignored)) {
    const std::string name = entry.path().filename().string();
    for (const char* kept : {"crash-", "leak-", "timeout-", "oom-", "slow-unit-"}) {
      if (name.starts_with(kept)) goto next;
    }
    std::filesystem::remove_all(entry.path(), ignored);
  next:;
  }
}

const std::set<int> exitCodes = {0, 1, 2, 3, 4, 5, 101, 106, 200, 205, 207};
sigjmp_buf landing;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterJail();
  coax::installArithmeticFaultHandler();
  coax::setArithmeticFaultLanding(&landing);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  coax::MemorySource in(std::string(reinterpret_cast<const char*>(data), size));
  coax::MemorySink out;
  coax::Console console{in, out};
  const auto system = std::make_unique<coax::CylinderSystem>();
  volatile int exitCode = 0;
  const int fault = sigsetjmp(landing, 1);
  if (fault == 0) {
    coax::enableArithmeticTraps();
    try {
      coax::runStages(*system, console);
    } catch (const coax::RunStopped& stop) {
      exitCode = stop.exitCode;
    }
  } else {
    exitCode = fault;
  }
  coax::disableArithmeticTraps();
  check(exitCodes.count(exitCode) == 1);
  check(out.text().starts_with("Stress distributions in a set of Coaxial Cylinders\r\n"));
  clearJail();
  return 0;
}
