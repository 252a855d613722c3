#include "support/user_namespace.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "support/process_runner.h"

namespace coax::testing {

std::optional<std::string> findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string directory; std::getline(directories, directory, ':');) {
    const std::string candidate = directory + "/" + name;
    if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

namespace {

std::optional<std::string> probeNamespaces() {
  const auto unshare = findOnPath("unshare");
  if (!unshare) return "unshare(1) is not installed";
  ScratchDirectory directory;
  RunOptions probe;
  probe.executable = *unshare;
  probe.arguments = {"-Urm", "sh", "-c",
                     "mkdir d && mount -t tmpfs -o size=4k none d && mount --bind d d && "
                     "mount -o remount,bind,ro d"};
  probe.captureStderr = true;
  const RunResult result = runProgram(directory, probe);
  if (result.exitCode == 0) return std::nullopt;
  return "unshare -Urm with a tmpfs and a read-only bind mount ended with " +
         std::to_string(result.exitCode) + ": " + result.errorOutput;
}

}  // namespace

std::optional<std::string> whyNamespacesAreUnavailable() {
  static const std::optional<std::string> why = probeNamespaces();
  return why;
}

}  // namespace coax::testing
