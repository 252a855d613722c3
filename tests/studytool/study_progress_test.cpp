// The progress line: on a terminal, for a study that runs longer than about
// a second, and never for one that does not.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/process_runner.h"
#include "support/started_program.h"

namespace coax {
namespace {

using testing::ScratchDirectory;
using testing::StartedProgram;

// coaxstudy -j 1 on `study`, standard error a terminal, the table into
// /dev/null.
StartedProgram startOnTerminal(const ScratchDirectory& directory, const std::string& study) {
  directory.writeFile("study.toml", study);
  return StartedProgram(directory, COAXSTUDY_EXECUTABLE,
                        {"-j", "1", "-o", "/dev/null", "study.toml"});
}

// Twenty million variants: minutes on one thread on any machine.
TEST(StudyProgress, ALongStudyShowsVariantsDoneRateAndTimeLeftOnATerminal) {
  ScratchDirectory directory;
  StartedProgram study =
      startOnTerminal(directory,
                      "points = 30\ndefault = true\n[vary]\n"
                      "\"loads.temperature_change_K\" = { from = -1500, to = 0, count = 1000 }\n"
                      "\"loads.axial_stress_MPa\" = { from = 0, to = 500, count = 1000 }\n"
                      "\"loads.radial_stress_MPa\" = { from = -10, to = 10, count = 20 }\n");
  ASSERT_TRUE(study.waitForTerminal(" s left", std::chrono::seconds(60))) << study.terminal();
  EXPECT_TRUE(study.terminal().starts_with("\rcoaxstudy: ")) << study.terminal();
  EXPECT_NE(study.terminal().find(" of 20000000 variants, "), std::string::npos)
      << study.terminal();
  EXPECT_NE(study.terminal().find("/s, "), std::string::npos) << study.terminal();
}

TEST(StudyProgress, AShortStudyWritesNothingToTheTerminal) {
  ScratchDirectory directory;
  StartedProgram study =
      startOnTerminal(directory,
                      "points = 10\ndefault = true\n[vary]\n"
                      "\"loads.temperature_change_K\" = { from = -1500, to = 0, count = 100 }\n");
  const testing::ProgramEnd end = study.waitForEnd(std::chrono::seconds(30));
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(study.terminal(), "");
}

}  // namespace
}  // namespace coax
