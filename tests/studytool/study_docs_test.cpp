// The README's parameter-study examples stay true: its pictures are what
// coaxstudy draws from the example studies today, the goal seek finds what
// the README quotes, and the processed coating cools as the README says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "numbers/number_syntax.h"
#include "study_fixture.h"
#include "support/process_runner.h"

namespace coax {
namespace {

using testing::RunOptions;
using testing::ScratchDirectory;

const std::filesystem::path source = COAX_SOURCE_DIR;

testing::RunResult runCoaxstudy(const ScratchDirectory& directory,
                                std::vector<std::string> arguments) {
  RunOptions options;
  options.executable = COAXSTUDY_EXECUTABLE;
  options.arguments = std::move(arguments);
  options.captureStderr = true;
  return testing::runProgram(directory, options);
}

TEST(StudyDocumentation, ThePictureIsWhatTheExampleStudyDraws) {
  ScratchDirectory directory;
  const auto result =
      runCoaxstudy(directory, {(source / "examples/coated_fibre_study.toml").string(), "-o",
                               "study.csv", "--plot", "study.svg", "--y",
                               "interface_1_sigma_r_MPa,cylinder_3_sigma_theta_max_MPa"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(directory.files().at("study.svg"),
            testing::fileBytes(source / "docs/coated_fibre_study.svg"))
      << "redraw docs/coated_fibre_study.svg with the command in the README";
}

TEST(StudyDocumentation, TheProcessedCoatingPictureIsWhatItsExampleDraws) {
  ScratchDirectory directory;
  const auto result =
      runCoaxstudy(directory, {(source / "examples/processed_coating.toml").string(), "-o",
                               "study.csv", "--plot", "study.svg", "--y",
                               "interface_1_sigma_r_MPa,interface_2_sigma_r_MPa,"
                               "interface_2_sigma_theta_outer_MPa,interface_2_sigma_z_outer_MPa"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(directory.files().at("study.svg"),
            testing::fileBytes(source / "docs/processed_coating_study.svg"))
      << "redraw docs/processed_coating_study.svg with the command in the README";
}

// Run as the README runs it, the table beside the study file: stress-free at
// the consolidation temperature, and at room temperature the fibre clamped
// and the matrix in hoop and axial tension.
TEST(StudyDocumentation, TheProcessedCoatingExampleCoolsFromItsStressFreeState) {
  ScratchDirectory directory;
  directory.writeFile("processed_coating.toml",
                      testing::fileBytes(source / "examples/processed_coating.toml"));
  const auto result = runCoaxstudy(directory, {"processed_coating.toml"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.errorOutput, "");
  const testing::CsvTable table = testing::parseCsv(directory.files().at("processed_coating.csv"));
  ASSERT_EQ(table.rows.size(), 50u);
  const auto value = [&table](std::size_t row, const std::string& column) {
    return parseRealNumber(table.rows.at(row).at(table.column(column))).value();
  };
  for (std::size_t row = 0; row < table.rows.size(); ++row) {
    EXPECT_EQ(table.rows[row][table.column("outcome")], "complete") << row;
  }
  EXPECT_EQ(table.rows.front()[table.column("loads.temperature_K")], "1200");
  EXPECT_EQ(table.rows.back()[table.column("loads.temperature_K")], "293");
  for (const char* column : {"interface_1_sigma_r_MPa", "interface_2_sigma_theta_outer_MPa",
                             "cylinder_1_sigma_z_min_MPa", "cylinder_3_von_mises_max_MPa"}) {
    EXPECT_EQ(value(0, column), 0) << column;
  }
  EXPECT_LT(value(49, "interface_1_sigma_r_MPa"), -100);
  EXPECT_LT(value(49, "interface_2_sigma_r_MPa"), -100);
  EXPECT_GT(value(49, "interface_2_sigma_theta_outer_MPa"), 100);
  EXPECT_GT(value(49, "interface_2_sigma_z_outer_MPa"), 100);
}

TEST(StudyDocumentation, TheWoundTubePictureIsWhatItsExampleDraws) {
  ScratchDirectory directory;
  const auto result =
      runCoaxstudy(directory, {(source / "examples/wound_tube.toml").string(), "-o", "study.csv",
                               "--plot", "study.svg", "--y",
                               "cylinder_1_sigma_theta_max_MPa,cylinder_2_sigma_theta_max_MPa,"
                               "cylinder_2_sigma_theta_min_MPa"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(directory.files().at("study.svg"),
            testing::fileBytes(source / "docs/wound_tube_study.svg"))
      << "redraw docs/wound_tube_study.svg with the command in the README";
}

// The thicker the overwrap, the less hoop stress is left to the liner, which
// stays below what the bare liner carries (Lame's thick tube: p (b^2 + a^2)
// / (b^2 - a^2) at the bore); the overwrap's is greatest at its inside.
TEST(StudyDocumentation, TheWoundTubesOverwrapRelievesItsLiner) {
  ScratchDirectory directory;
  directory.writeFile("wound_tube.toml", testing::fileBytes(source / "examples/wound_tube.toml"));
  const auto result = runCoaxstudy(directory, {"wound_tube.toml"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.errorOutput, "");
  const testing::CsvTable table = testing::parseCsv(directory.files().at("wound_tube.csv"));
  ASSERT_EQ(table.rows.size(), 39u);
  const auto value = [&table](std::size_t row, const std::string& column) {
    return parseRealNumber(table.rows.at(row).at(table.column(column))).value();
  };
  const Real bare = 25.0L * (105 * 105 + 100 * 100) / (105 * 105 - 100 * 100);
  Real before = bare;
  for (std::size_t row = 0; row < table.rows.size(); ++row) {
    SCOPED_TRACE(row);
    ASSERT_EQ(table.rows[row][table.column("outcome")], "complete");
    const Real liner = value(row, "bore_sigma_theta_MPa");
    EXPECT_EQ(liner, value(row, "cylinder_1_sigma_theta_max_MPa"));
    EXPECT_LT(liner, before);
    before = liner;
    EXPECT_EQ(value(row, "interface_1_sigma_theta_outer_MPa"),
              value(row, "cylinder_2_sigma_theta_max_MPa"));
  }
}

TEST(StudyDocumentation, TheGoalSeekFindsWhatTheReadmeQuotes) {
  ScratchDirectory directory;
  const auto result =
      runCoaxstudy(directory, {(source / "examples/coating_goal_seek.toml").string(), "-o", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string row = result.output.substr(result.output.find('\n') + 1);
  const std::string quoted = row.substr(0, row.find(",complete,") + 9);
  EXPECT_NE(testing::fileBytes(source / "README.md").find(quoted), std::string::npos) << quoted;
}

}  // namespace
}  // namespace coax

namespace coax {
namespace {

TEST(StudyInstall, PutsCoaxstudyAndItsManualPageUnderThePrefix) {
  ScratchDirectory work;
  ScratchDirectory prefix;
  RunOptions install;
  install.executable = COAX_CMAKE_COMMAND;
  install.arguments = {"--install",
                       std::filesystem::path(COAXSTUDY_EXECUTABLE).parent_path().string(),
                       "--prefix", prefix.path().string()};
  install.timeout = std::chrono::seconds(60);
  const auto installed = testing::runProgram(work, install);
  ASSERT_EQ(installed.exitCode, 0) << installed.output;
  const auto page = prefix.path() / "share" / "man" / "man1" / "coaxstudy.1";
  EXPECT_EQ(testing::fileBytes(page), testing::fileBytes(source / "man/coaxstudy.1"));
  RunOptions version;
  version.executable = (prefix.path() / "bin" / "coaxstudy").string();
  version.arguments = {"--version"};
  EXPECT_EQ(testing::runProgram(work, version).output, "coaxstudy 1.0.0\n");
}

TEST(StudyManualPage, FormatsWithoutWarnings) {
  if (std::string(COAX_GROFF_COMMAND).empty()) GTEST_SKIP() << "groff is not installed";
  ScratchDirectory work;
  RunOptions format;
  format.executable = COAX_GROFF_COMMAND;
  format.arguments = {"-man", "-Tutf8", "-ww", (source / "man/coaxstudy.1").string()};
  format.captureStderr = true;
  const auto result = testing::runProgram(work, format);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errorOutput, "");
}

}  // namespace
}  // namespace coax
