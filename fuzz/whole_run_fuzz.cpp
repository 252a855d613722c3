// The whole run in one process on arbitrary standard input: dialogue,
// analysis and result files. Every run must end with one of the program's
// exit codes and leave the process fit for the next one. The result files
// are created inside a private root, so no typed prefix can reach anything
// outside it.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "app/arithmetic_guard.h"
#include "app/run_program.h"
#include "result_file_root.h"
#include "run_stopped.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A fresh directory that stands for the whole file system: every name a
// prefix can form resolves beneath it.
int jail = -1;
char jailPath[] = "/tmp/coaxfuzz-XXXXXX";

void clearJail();

void makeJail() {
  check(mkdtemp(jailPath) != nullptr);
  jail = open(jailPath, O_RDONLY | O_DIRECTORY);
  check(jail >= 0);
  coax::setResultFileRoot(jail);
  std::atexit([] {
    clearJail();
    rmdir(jailPath);
  });
}

// Removes what a run created (files only: the program makes no directory).
void clearJail() {
  DIR* directory = fdopendir(dup(jail));
  check(directory != nullptr);
  rewinddir(directory);  // the duplicate shares the position of the last listing
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") unlinkat(jail, name.c_str(), 0);
  }
  closedir(directory);
}

const std::set<int> exitCodes = {0, 1, 2, 3, 4, 5, 101, 106, 200, 205, 207};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeJail();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  coax::MemorySource in(std::string(reinterpret_cast<const char*>(data), size));
  coax::MemorySink out;
  coax::Console console{in, out};
  const auto system = std::make_unique<coax::CylinderSystem>();
  int code = 0;
  // As in the program, faults trap for the whole run, the dialogue's
  // conversions included.
  auto run = [&] {
    try {
      coax::runStages(*system, console);
    } catch (const coax::RunStopped& stop) {
      code = stop.exitCode;
    }
  };
  if (const auto fault = coax::runGuarded(run)) code = coax::exitCodeOf(fault->outcome);
  check(exitCodes.count(code) == 1);
  check(out.text().starts_with("Stress distributions in a set of Coaxial Cylinders\r\n"));
  clearJail();
  return 0;
}
