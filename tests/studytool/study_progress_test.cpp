// The progress line: on a terminal, for a study that runs longer than about
// a second, and gone when the study ends.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/process_runner.h"

namespace coax {
namespace {

using testing::ScratchDirectory;

// Enough variants on one thread to take well over a second.
const std::string longStudy =
    "points = 30\ndefault = true\n[vary]\n"
    "\"loads.temperature_change_K\" = { from = -1500, to = 0, count = 100000 }\n"
    "\"loads.axial_stress_MPa\" = [0, 100]\n";

TEST(StudyProgress, ALongStudyShowsProgressOnATerminalAndClearsIt) {
  ScratchDirectory directory;
  directory.writeFile("long.toml", longStudy);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  const pid_t pid = fork();
  if (pid == 0) {
    const int slave = ::open(terminal.c_str(), O_RDWR);
    const int null = ::open("/dev/null", O_RDWR);
    if (slave < 0 || null < 0 || ::chdir(directory.path().c_str()) != 0) _exit(126);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    ::execl(COAXSTUDY_EXECUTABLE, COAXSTUDY_EXECUTABLE, "-j", "1", "-o", "/dev/null", "long.toml",
            static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  std::string shown;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd entry{master, POLLIN, 0};
    if (poll(&entry, 1, 100) > 0) {
      char buffer[512];
      const ssize_t count = ::read(master, buffer, sizeof buffer);
      if (count > 0) shown.append(buffer, static_cast<std::size_t>(count));
    }
  }
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(shown.find("coaxstudy: "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" of 200000 variants, "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" s left"), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
}

}  // namespace
}  // namespace coax
