// The progress line: on a terminal, for a study that runs longer than about
// a second, and never for one that does not.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "support/process_runner.h"

namespace coax {
namespace {

using testing::ScratchDirectory;

// coaxstudy -j 1 on `study`, standard error a terminal, standard output
// /dev/null.
class StudyOnTerminal {
 public:
  StudyOnTerminal(const ScratchDirectory& directory, const std::string& study) {
    directory.writeFile("study.toml", study);
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string terminal = ptsname(master_);
    pid_ = fork();
    if (pid_ == 0) {
      const int slave = ::open(terminal.c_str(), O_RDWR);
      const int null = ::open("/dev/null", O_RDWR);
      if (slave < 0 || null < 0 || ::chdir(directory.path().c_str()) != 0) _exit(126);
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(slave, STDERR_FILENO);
      ::execl(COAXSTUDY_EXECUTABLE, COAXSTUDY_EXECUTABLE, "-j", "1", "-o", "/dev/null",
              "study.toml", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~StudyOnTerminal() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  StudyOnTerminal(const StudyOnTerminal&) = delete;
  StudyOnTerminal& operator=(const StudyOnTerminal&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads the terminal until `text` shows or the study ends.
  bool waitFor(const std::string& text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (shown_.find(text) != std::string::npos) return true;
      pollfd entry{master_, POLLIN, 0};
      if (poll(&entry, 1, 100) > 0) {
        char buffer[512];
        const ssize_t count = ::read(master_, buffer, sizeof buffer);
        if (count > 0) shown_.append(buffer, static_cast<std::size_t>(count));
        if (count <= 0) break;  // the terminal's last writer is gone
      } else if (exitedNow()) {
        break;
      }
    }
    return shown_.find(text) != std::string::npos;
  }

  int exitCode() {
    if (!ended_) {
      ::waitpid(pid_, &status_, 0);
      ended_ = true;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

  const std::string& shown() const { return shown_; }

 private:
  bool exitedNow() {
    if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string shown_;
};

// Twenty million variants: minutes on one thread on any machine.
TEST(StudyProgress, ALongStudyShowsVariantsDoneRateAndTimeLeftOnATerminal) {
  ScratchDirectory directory;
  StudyOnTerminal study(directory,
                        "points = 30\ndefault = true\n[vary]\n"
                        "\"loads.temperature_change_K\" = { from = -1500, to = 0, count = 1000 }\n"
                        "\"loads.axial_stress_MPa\" = { from = 0, to = 500, count = 1000 }\n"
                        "\"loads.radial_stress_MPa\" = { from = -10, to = 10, count = 20 }\n");
  ASSERT_TRUE(study.started());
  ASSERT_TRUE(study.waitFor(" s left", std::chrono::seconds(60))) << study.shown();
  EXPECT_TRUE(study.shown().starts_with("\rcoaxstudy: ")) << study.shown();
  EXPECT_NE(study.shown().find(" of 20000000 variants, "), std::string::npos) << study.shown();
  EXPECT_NE(study.shown().find("/s, "), std::string::npos) << study.shown();
}

TEST(StudyProgress, AShortStudyWritesNothingToTheTerminal) {
  ScratchDirectory directory;
  StudyOnTerminal study(directory,
                        "points = 10\ndefault = true\n[vary]\n"
                        "\"loads.temperature_change_K\" = { from = -1500, to = 0, count = 100 }\n");
  ASSERT_TRUE(study.started());
  study.waitFor("coaxstudy", std::chrono::seconds(30));
  EXPECT_EQ(study.exitCode(), 0);
  EXPECT_EQ(study.shown(), "");
}

}  // namespace
}  // namespace coax
