// Guards the suite run by root from a build tree that the unprivileged
// account cannot enter: a run that drops root's rights must still start the
// program, and must really run without them.
#include "support/process_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace coax::testing {
namespace {

TEST(UnprivilegedRun, StartsAProgramInADirectoryOnlyRootCanEnter) {
  if (geteuid() != 0)
    GTEST_SKIP() << "runs only as root: an ordinary account has no rights to drop";
  ScratchDirectory hidden;
  std::filesystem::permissions(hidden.path(), std::filesystem::perms::owner_all);
  const auto program = hidden.path() / "coaxstress";
  std::filesystem::copy_file(executablePath(), program);

  ScratchDirectory directory;
  RunOptions options;
  options.executable = program.string();
  options.input = "2\r\nY\r\n-1000\r\n0\r\n0\r\nrun1\r\n";
  options.unprivileged = true;
  const RunResult result = runProgram(directory, options);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.files.size(), 3u);
  struct stat status {};
  ASSERT_EQ(stat((directory.path() / "run1.rad").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u) << "the run kept root's rights";
}

}  // namespace
}  // namespace coax::testing
