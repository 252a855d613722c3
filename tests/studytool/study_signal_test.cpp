// A study stopped part way: SIGINT, SIGTERM and SIGHUP clear the progress
// line, leave the outputs of earlier runs as they were and nothing of this
// one, and end coaxstudy by the same signal; kill -9 leaves nothing either,
// and a study started with SIGINT ignored (a background job) keeps running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "support/process_runner.h"
#include "support/started_program.h"

namespace coax {
namespace {

using testing::ProgramEnd;
using testing::ScratchDirectory;
using testing::StartedProgram;

// Twenty million variants: minutes on one thread on any machine.
const std::string longStudy =
    "points = 30\ndefault = true\n[vary]\n"
    "\"loads.temperature_change_K\" = { from = -1500, to = 0, count = 1000 }\n"
    "\"loads.axial_stress_MPa\" = { from = 0, to = 500, count = 1000 }\n"
    "\"loads.radial_stress_MPa\" = { from = -10, to = 10, count = 20 }\n";

// The study and the outputs of an earlier complete run.
std::map<std::string, std::string> prepare(const ScratchDirectory& directory) {
  directory.writeFile("study.toml", longStudy);
  directory.writeFile("study.csv", "the table of an earlier run\n");
  directory.writeFile("p.csv", "the profiles of an earlier run\n");
  return directory.files();
}

StartedProgram startStudy(const ScratchDirectory& directory, bool interruptIgnored = false) {
  return StartedProgram(directory, COAXSTUDY_EXECUTABLE,
                        {"-j", "2", "--profiles", "p.csv", "study.toml"}, interruptIgnored);
}

TEST(StudySignals, EndTheStudyByTheSignalAndLeaveTheEarlierOutputs) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ScratchDirectory directory;
    const auto before = prepare(directory);
    StartedProgram study = startStudy(directory);
    ASSERT_TRUE(study.waitForTerminal(" s left", std::chrono::seconds(60))) << study.terminal();
    study.signal(signal);
    const ProgramEnd end = study.waitForEnd();
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.signal, signal) << "exit code " << end.exitCode;
    EXPECT_TRUE(study.terminal().ends_with("\r\x1b[K")) << study.terminal();
    EXPECT_EQ(directory.files(), before);
  }
}

// Unnamed files vanish with the process, whatever ends it.
TEST(StudySignals, KillLeavesNothing) {
  ScratchDirectory directory;
  const int probe = ::open(directory.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "the scratch directory's file system has no unnamed files";
  ::close(probe);
  const auto before = prepare(directory);
  StartedProgram study = startStudy(directory);
  ASSERT_TRUE(study.waitForTerminal(" s left", std::chrono::seconds(60))) << study.terminal();
  study.signal(SIGKILL);
  EXPECT_EQ(study.waitForEnd().signal, SIGKILL);
  EXPECT_EQ(directory.files(), before);
}

TEST(StudySignals, AStudyStartedWithInterruptIgnoredKeepsIgnoringIt) {
  ScratchDirectory directory;
  const auto before = prepare(directory);
  StartedProgram study = startStudy(directory, true);
  ASSERT_TRUE(study.waitForTerminal(" s left", std::chrono::seconds(60))) << study.terminal();
  study.signal(SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(study.running()) << "SIGINT ended a study started with it ignored";
  study.signal(SIGTERM);
  EXPECT_EQ(study.waitForEnd().signal, SIGTERM);
  EXPECT_EQ(directory.files(), before);
}

}  // namespace
}  // namespace coax
