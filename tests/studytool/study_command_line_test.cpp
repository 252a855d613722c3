// coaxstudy's command line as a script and a person at a terminal meet it:
// a reader that stops reading, the columns kept, and what a run says it
// wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "study_fixture.h"
#include "support/started_program.h"

namespace coax {
namespace {

using testing::ScratchDirectory;

// About 600 bytes a row: the summary is some ten times what a pipe holds,
// so a reader that stops early leaves the study writing into a closed pipe.
const std::string longSweep =
    "points = 30\ndefault = true\n[vary]\n"
    "\"loads.temperature_change_K\" = { from = -1500, to = 0, count = 3000 }\n";

const std::string oldProfiles = "the profiles of an earlier run\n";

// `coaxstudy ... -o - | head -n 3` under pipefail, as a script runs it: the
// three lines, then the end that a closed pipe gives any program (141 in
// the shell's count), not a message and exit 1.
TEST(StudyCommandLine, AReaderThatStopsEarlyEndsTheStudyBySigpipeQuietly) {
  ScratchDirectory directory;
  const auto whole = testing::runStudy(directory, longSweep, {"-o", "-"});
  ASSERT_EQ(whole.exitCode, 0);
  std::size_t threeLines = 0;
  for (int line = 0; line < 3; ++line) threeLines = whole.output.find('\n', threeLines) + 1;
  directory.writeFile("profiles.csv", oldProfiles);
  testing::RunOptions options;
  options.executable = "/bin/bash";
  options.arguments = {
      "-c", "set -o pipefail; \"$0\" study.toml -o - --profiles profiles.csv | head -n 3",
      COAXSTUDY_EXECUTABLE};
  options.captureStderr = true;
  options.timeout = std::chrono::milliseconds(60000);
  const auto piped = testing::runProgram(directory, options);
  EXPECT_EQ(piped.exitCode, 128 + SIGPIPE);
  EXPECT_EQ(piped.errorOutput, "");
  EXPECT_EQ(piped.output, whole.output.substr(0, threeLines));
  // Nothing replaced and nothing left: the study file and the earlier table.
  EXPECT_EQ(piped.files.size(), 2u);
  EXPECT_EQ(piped.files.at("profiles.csv"), oldProfiles);
}

// A reader gone before the first byte, for each thing written to standard
// output: ended by SIGPIPE itself, silently, no file replaced.
TEST(StudyCommandLine, AClosedPipeEndsEveryKindOfRunBySigpipe) {
  const std::vector<std::vector<std::string>> runs = {
      {"-o", "-", "--profiles", "profiles.csv"},
      {"-o", "summary.csv", "--profiles", "-"},
      {"--answers", "2"},
  };
  for (const auto& arguments : runs) {
    SCOPED_TRACE(arguments[1]);
    ScratchDirectory directory;
    directory.writeFile("profiles.csv", oldProfiles);
    testing::RunOptions options;
    options.closeStdout = true;
    const auto result = testing::runStudy(directory, longSweep, arguments, options);
    EXPECT_EQ(result.signal, SIGPIPE);
    EXPECT_EQ(result.errorOutput, "");
    EXPECT_EQ(result.files.size(), 2u);
    EXPECT_EQ(result.files.at("profiles.csv"), oldProfiles);
  }
}

// A sweep with incomplete variants (a coating of axial modulus 0), so
// that kept columns show an incomplete row's empty fields too.
const std::string sweepWithIncompleteVariants = testing::coatedFibre(
    "[vary]\n"
    "\"cylinder.2.axial_modulus_GPa\" = [30, 0]\n"
    "\"loads.temperature_change_K\" = [-1000, -800, -600]\n");

// --columns keeps the named columns in the order named, each field as the
// whole table has it, as the package's columns= keeps them; of a goal seek,
// the key it found is a column.
TEST(StudyCommandLine, ColumnsKeepsTheNamedColumnsInTheOrderNamed) {
  struct Case {
    std::string study;
    std::vector<std::string> arguments;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {sweepWithIncompleteVariants,
       {"--columns", "outcome,interface_1_sigma_r_MPa", "--columns",
        "loads.temperature_change_K,variant,axial_strain"},
       {"outcome", "interface_1_sigma_r_MPa", "loads.temperature_change_K", "variant",
        "axial_strain"}},
      {testing::fileBytes(COAX_SOURCE_DIR "/examples/coating_goal_seek.toml"),
       {"--columns", "interface_1_sigma_r_MPa,cylinder.2.outer_radius_um"},
       {"interface_1_sigma_r_MPa", "cylinder.2.outer_radius_um"}},
  };
  bool incomplete = false;
  for (const Case& run : cases) {
    SCOPED_TRACE(run.kept.front());
    ScratchDirectory directory;
    const auto whole = testing::runStudy(directory, run.study, {"-o", "-"});
    ASSERT_EQ(whole.exitCode, 0);
    std::vector<std::string> arguments = run.arguments;
    arguments.insert(arguments.begin(), {"-o", "-"});
    const auto chosen = testing::runStudy(directory, run.study, arguments);
    ASSERT_EQ(chosen.exitCode, 0) << chosen.errorOutput;
    EXPECT_EQ(chosen.errorOutput, "");
    const testing::CsvTable all = testing::parseCsv(whole.output);
    const testing::CsvTable some = testing::parseCsv(chosen.output);
    EXPECT_EQ(some.header, run.kept);
    ASSERT_EQ(some.rows.size(), all.rows.size());
    for (std::size_t row = 0; row < all.rows.size(); ++row) {
      std::vector<std::string> expected;
      for (const std::string& name : run.kept) expected.push_back(all.rows[row][all.column(name)]);
      EXPECT_EQ(some.rows[row], expected) << "row " << row + 1;
      incomplete = incomplete || all.rows[row][all.column("outcome")] != "complete";
    }
  }
  EXPECT_TRUE(incomplete) << "the sweep was meant to have an incomplete variant";
}

TEST(StudyCommandLine, ColumnsRefusesAnUnknownOrRepeatedNameWithNoOutput) {
  struct Case {
    std::string columns;
    std::string message;
  };
  const Case cases[] = {
      {"variant,axial_stran",
       "coaxstudy: --columns: the study has no column \"axial_stran\"; did you mean "
       "\"axial_strain\"?\n"},
      // A varied key is a column, by its full name.
      {"loads.temperature_change",
       "coaxstudy: --columns: the study has no column \"loads.temperature_change\"; did you mean "
       "\"loads.temperature_change_K\"?\n"},
      // Nothing near: every column of the study, in the table's order.
      {"hardness",
       "coaxstudy: --columns: the study has no column \"hardness\"; it has variant, "
       "loads.temperature_change_K, outcome, axial_strain, outer_displacement_um,"},
      {"outcome,variant,outcome", "coaxstudy: --columns: \"outcome\" is named twice\n"},
  };
  for (const Case& refused : cases) {
    SCOPED_TRACE(refused.columns);
    ScratchDirectory directory;
    const auto result = testing::runStudy(
        directory,
        "points = 5\ndefault = true\n" +
            std::string("[vary]\n\"loads.temperature_change_K\" = [-1000, -500]\n"),
        {"--columns", refused.columns});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errorOutput.starts_with(refused.message)) << result.errorOutput;
    EXPECT_EQ(std::count(result.errorOutput.begin(), result.errorOutput.end(), '\n'), 1);
    EXPECT_EQ(result.files.size(), 1u);  // the study file alone
  }
}

// What a run that gave files their names says on a terminal: one line,
// the files in the order of their options, and nothing for standard output
// or a device; a run that fails says only why. Standard error that is not a
// terminal (a script's log) hears nothing of a run that succeeds.
TEST(StudyCommandLine, ARunOnATerminalSaysOnceWhichFilesItWrote) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string shown;  // as the terminal shows it, CR LF at the line end
  };
  const std::string study =
      "points = 5\ndefault = true\n[vary]\n\"loads.temperature_change_K\" = [-1000, -500]\n";
  const Case cases[] = {
      {{}, 0, "coaxstudy: wrote study.csv\r\n"},
      {{"--profiles", "p.csv", "--plot", "c.svg", "--y", "axial_strain", "-o", "out/s.csv"},
       0,
       "coaxstudy: wrote out/s.csv, p.csv and c.svg\r\n"},
      {{"-o", "-", "--profiles", "p.csv"}, 0, "coaxstudy: wrote p.csv\r\n"},
      {{"-o", "/dev/null"}, 0, ""},
      {{"-o", "s.csv", "--profiles", "/dev/full"},
       1,
       "coaxstudy: cannot write /dev/full: No space left on device\r\n"},
  };
  for (const Case& run : cases) {
    SCOPED_TRACE(run.shown);
    ScratchDirectory directory;
    directory.writeFile("study.toml", study);
    std::filesystem::create_directory(directory.path() / "out");
    std::vector<std::string> arguments = run.arguments;
    arguments.insert(arguments.begin(), "study.toml");
    testing::StartedProgram program(directory, COAXSTUDY_EXECUTABLE, arguments);
    const testing::ProgramEnd end = program.waitForEnd(std::chrono::seconds(30));
    EXPECT_EQ(end.exitCode, run.exitCode);
    EXPECT_EQ(program.terminal(), run.shown);
    if (run.exitCode != 0) continue;
    const auto logged = testing::runStudy(directory, study, run.arguments);
    EXPECT_EQ(logged.exitCode, 0);
    EXPECT_EQ(logged.errorOutput, "");
  }
}

}  // namespace
}  // namespace coax
