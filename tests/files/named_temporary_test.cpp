// Where a file system has no unnamed files, coaxplot and coaxstudy write
// each output under a temporary name beside it: the tables come out the
// same, and no temporary is left after a complete run, a failed one, or a
// study ended by SIGINT, SIGTERM or SIGHUP.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plot/plot_fixture.h"
#include "studytool/study_fixture.h"
#include "support/process_runner.h"
#include "support/started_program.h"

namespace coax::testing {
namespace {

using Files = std::map<std::string, std::string>;

const std::string sweep = coatedFibre(
    "[vary]\n"
    "\"cylinder.2.outer_radius_um\" = { from = 7.1, to = 12, count = 20 }\n"
    "\"loads.temperature_change_K\" = [-1000, -800]\n");

// Twenty million variants: minutes on one thread on any machine.
const std::string longStudy =
    "points = 30\ndefault = true\n[vary]\n"
    "\"loads.temperature_change_K\" = { from = -1500, to = 0, count = 1000 }\n"
    "\"loads.axial_stress_MPa\" = { from = 0, to = 500, count = 1000 }\n"
    "\"loads.radial_stress_MPa\" = { from = -10, to = 10, count = 20 }\n";

// The program under the filter that refuses O_TMPFILE.
RunResult runWithoutUnnamedFiles(const ScratchDirectory& directory, const std::string& program,
                                 std::vector<std::string> arguments, RunOptions options = {}) {
  options.executable = WITHOUT_UNNAMED_FILES;
  arguments.insert(arguments.begin(), program);
  options.arguments = std::move(arguments);
  options.captureStderr = true;
  options.timeout = std::chrono::milliseconds(60000);
  return runProgram(directory, options);
}

class NamedTemporaries : public ::testing::Test {
 protected:
  void SetUp() override {
    ScratchDirectory probe;
    const RunResult result = runWithoutUnnamedFiles(probe, "/bin/true", {});
    if (result.exitCode != 0) GTEST_SKIP() << "no seccomp filter here: " << result.errorOutput;
  }
};

TEST_F(NamedTemporaries, GiveTheSameOutputsAndLeaveNothingElse) {
  const std::vector<std::string> arguments{"study.toml", "-o",    "s.csv", "--profiles",  "p.csv",
                                           "--plot",     "c.svg", "--y",   "axial_strain"};
  ScratchDirectory unnamed;
  ScratchDirectory named;
  named.writeFile("s.csv", "the old table\n");
  const RunResult expected = runStudy(unnamed, sweep, {arguments.begin() + 1, arguments.end()});
  ASSERT_EQ(expected.exitCode, 0) << expected.errorOutput;
  named.writeFile("study.toml", sweep);
  const RunResult result = runWithoutUnnamedFiles(named, COAXSTUDY_EXECUTABLE, arguments);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(named.files(), unnamed.files());

  ScratchDirectory plotted;
  writeResultFiles(plotted, "b", smallRun());
  ScratchDirectory plottedNamed;
  writeResultFiles(plottedNamed, "b", smallRun());
  ASSERT_EQ(runPlot(plotted, {"b", "--csv", "b.csv"}).exitCode, 0);
  const RunResult plot =
      runWithoutUnnamedFiles(plottedNamed, COAXPLOT_EXECUTABLE, {"b", "--csv", "b.csv"});
  EXPECT_EQ(plot.exitCode, 0) << plot.errorOutput;
  EXPECT_EQ(plottedNamed.files(), plotted.files());
}

// The limit lets the writing start and stops it part way.
TEST_F(NamedTemporaries, GoWhenAWriteFails) {
  ScratchDirectory directory;
  writeResultFiles(directory, "b", smallRun());
  directory.writeFile("b.svg", "the old picture");
  const Files before = directory.files();
  RunOptions options;
  options.fileSizeLimit = 2000;
  const RunResult result = runWithoutUnnamedFiles(directory, COAXPLOT_EXECUTABLE, {"b"}, options);
  EXPECT_EQ(result.errorOutput, "coaxplot: cannot write b.svg: File too large\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(directory.files(), before);
}

// The temporary's name, once it exists.
std::optional<std::string> temporaryIn(const ScratchDirectory& directory) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("study.csv.tmp-")) return name;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

TEST_F(NamedTemporaries, GoWhenASignalEndsTheStudy) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ScratchDirectory directory;
    directory.writeFile("study.toml", longStudy);
    directory.writeFile("study.csv", "the table of an earlier run\n");
    const Files before = directory.files();
    StartedProgram study(directory, WITHOUT_UNNAMED_FILES,
                         {COAXSTUDY_EXECUTABLE, "-j", "1", "study.toml"});
    const std::optional<std::string> temporary = temporaryIn(directory);
    ASSERT_TRUE(temporary.has_value()) << "no temporary beside study.csv";
    study.signal(signal);
    const ProgramEnd end = study.waitForEnd();
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.signal, signal) << "exit code " << end.exitCode;
    EXPECT_EQ(directory.files(), before);
  }
}

}  // namespace
}  // namespace coax::testing
