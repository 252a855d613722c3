// coaxstudy as a script runs it: the summary table, its profiles, the same
// bytes on any number of threads, incomplete variants as data, the chart,
// and every refusal with its message and exit code.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "study_fixture.h"
#include "textio/number_syntax.h"

namespace coax {
namespace {

using testing::CsvTable;
using testing::ScratchDirectory;

const std::string sweep = testing::coatedFibre(
    "[vary]\n"
    "\"cylinder.2.outer_radius_um\" = { from = 7.1, to = 12, count = 50 }\n"
    "\"loads.temperature_change_K\" = [-1000, -800, -600]\n");

Real valueOf(const std::string& text) {
  const auto value = parseRealNumber(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(0);
}

TEST(StudyProgram, SweepGivesOneRowPerVariantInOrderAndTheSameBytesOnAnyThreads) {
  ScratchDirectory directory;
  const auto one = testing::runStudy(directory, sweep, {"-j", "1", "-o", "one.csv"});
  const auto many = testing::runStudy(directory, sweep, {"-j", "5"});
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_EQ(many.exitCode, 0);
  EXPECT_EQ(one.errorOutput + many.errorOutput, "");
  const auto files = directory.files();
  ASSERT_EQ(files.count("study.csv"), 1u);  // the study's name, beside it
  EXPECT_EQ(files.at("one.csv"), files.at("study.csv"));

  const CsvTable table = testing::parseCsv(files.at("study.csv"));
  ASSERT_EQ(table.rows.size(), 150u);
  EXPECT_EQ(std::vector<std::string>(table.header.begin(), table.header.begin() + 5),
            (std::vector<std::string>{"variant", "cylinder.2.outer_radius_um",
                                      "loads.temperature_change_K", "outcome", "axial_strain"}));
  EXPECT_EQ(table.header.back(), "effective_axial_modulus_GPa");
  const auto inputs = [&](std::size_t row) {
    return std::vector<std::string>(table.rows[row].begin(), table.rows[row].begin() + 3);
  };
  EXPECT_EQ(inputs(0), (std::vector<std::string>{"1", "7.1", "-1000"}));
  EXPECT_EQ(inputs(1), (std::vector<std::string>{"2", "7.1", "-800"}));
  EXPECT_EQ(inputs(3), (std::vector<std::string>{"4", "7.2", "-1000"}));
  EXPECT_EQ(inputs(149), (std::vector<std::string>{"150", "12", "-600"}));
  for (const auto& row : table.rows) {
    ASSERT_EQ(row.size(), table.header.size());
    EXPECT_EQ(row[3], "complete");
    for (std::size_t c = 4; c < row.size(); ++c) valueOf(row[c]);
  }
}

TEST(StudyProgram, SummaryAgreesWithTheProfilesOfEachVariant) {
  ScratchDirectory directory;
  const auto result =
      testing::runStudy(directory, sweep, {"--profiles", "profiles.csv", "-o", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(directory.files().count("study.csv"), 0u);
  const CsvTable summary = testing::parseCsv(result.output);
  const CsvTable profiles = testing::parseCsv(directory.files().at("profiles.csv"));
  EXPECT_EQ(profiles.header, (std::vector<std::string>{"variant", "cylinder", "point", "r_um",
                                                       "sigma_r_MPa", "sigma_theta_MPa",
                                                       "sigma_z_MPa"}));
  ASSERT_EQ(profiles.rows.size(), 150u * 3 * 21);
  const std::size_t interfaceStress = summary.column("interface_1_sigma_r_MPa");
  const std::size_t matrixHoopMax = summary.column("cylinder_3_sigma_theta_max_MPa");
  for (std::size_t v = 0; v < summary.rows.size(); ++v) {
    const auto begin = profiles.rows.begin() + static_cast<long>(v * 63);
    EXPECT_EQ((*begin)[0], std::to_string(v + 1));
    // Cylinder 1, point 20: the inner side of the first interface.
    EXPECT_EQ(begin[20][4], summary.rows[v][interfaceStress]);
    Real greatest = -1e300L;
    for (auto row = begin + 42; row != begin + 63; ++row) greatest = std::max(greatest, valueOf((*row)[5]));
    EXPECT_EQ(valueOf(summary.rows[v][matrixHoopMax]), greatest);
  }
}

TEST(StudyProgram, IncompleteVariantsAreRowsWithTheirOutcomeAndNoNumbers) {
  ScratchDirectory directory;
  const std::string study = testing::coatedFibre(
      "[vary]\n"
      "\"cylinder.1.axial_modulus_GPa\" = [0, 400]\n"
      "\"cylinder.3.transverse_modulus_GPa\" = [0, 120.2]\n");
  const auto result = testing::runStudy(directory, study, {"--profiles", "p.csv"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const CsvTable table = testing::parseCsv(directory.files().at("study.csv"));
  ASSERT_EQ(table.rows.size(), 4u);
  const std::string expected[] = {"division_by_zero", "division_by_zero", "singular", "complete"};
  for (std::size_t v = 0; v < 4; ++v) {
    EXPECT_EQ(table.rows[v][3], expected[v]);
    const bool empty = std::all_of(table.rows[v].begin() + 4, table.rows[v].end(),
                                   [](const std::string& field) { return field.empty(); });
    EXPECT_EQ(empty, v < 3) << v;
  }
  const CsvTable profiles = testing::parseCsv(directory.files().at("p.csv"));
  ASSERT_EQ(profiles.rows.size(), 63u);
  EXPECT_EQ(profiles.rows.front()[0], "4");
}

TEST(StudyProgram, ChartOfSummaryColumnsHasOneCurvePerValueOfTheSecondKey) {
  ScratchDirectory directory;
  const auto result = testing::runStudy(
      directory, sweep, {"--plot", "chart.svg", "--y", "interface_1_sigma_r_MPa"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string svg = directory.files().at("chart.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  for (const char* label : {"= -1000", "= -800", "= -600", "cylinder 2 outer radius (\xC2\xB5m)",
                            "interface 1 \xCF\x83r (MPa)"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
  EXPECT_EQ(directory.files().count("study.csv"), 1u);
}

struct Refusal {
  const char* what;
  std::string study;
  std::vector<std::string> arguments;
  int exitCode;
  std::string message;  // the start of standard error
};

TEST(StudyProgram, RefusalsSayWhatIsWrongAndLeaveNoOutput) {
  const std::string threeKeys = testing::coatedFibre(
      "[vary]\n\"points\" = [10, 20]\n\"loads.axial_stress_MPa\" = [0, 1]\n"
      "\"loads.radial_stress_MPa\" = [0, 1]\n");
  const Refusal refusals[] = {
      {"not TOML", "points = \n", {}, 1, "study.toml:1:"},
      {"unknown key", "points = 10\ndefault = true\ncolour = 1\n", {}, 1, "study.toml:3:1: "},
      {"unknown option", sweep, {"--frobnicate"}, 2, "coaxstudy: "},
      {"plot without columns", sweep, {"--plot", "x.svg"}, 2, "coaxstudy: --plot and --y"},
      {"prefix without answers", sweep, {"--prefix", "p"}, 2, "coaxstudy: --prefix"},
      {"no such variant", sweep, {"--answers", "151"}, 2, "coaxstudy: --answers 151: the study has 150"},
      {"no threads", sweep, {"-j", "0"}, 2, "coaxstudy: "},
      {"three varied keys", threeKeys, {"--plot", "x.svg", "--y", "axial_strain"}, 1,
       "coaxstudy: --plot draws against one varied key"},
      {"unknown column", sweep, {"--plot", "x.svg", "--y", "axial_stress"}, 1,
       "coaxstudy: --y axial_stress: no such summary column"},
      {"output directory missing", sweep, {"-o", "missing/out.csv"}, 1,
       "coaxstudy: cannot write missing/out.csv: No such file or directory"},
      {"profiles into the summary", sweep, {"--profiles", "./study.csv"}, 2,
       "coaxstudy: --profiles ./study.csv is also the summary table"},
      {"chart into the profiles", sweep,
       {"--profiles", "p.csv", "--plot", "p.csv", "--y", "axial_strain"}, 2,
       "coaxstudy: --plot p.csv is also the profiles table"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    ScratchDirectory directory;
    const auto result = testing::runStudy(directory, refusal.study, refusal.arguments);
    EXPECT_EQ(result.exitCode, refusal.exitCode);
    EXPECT_TRUE(result.errorOutput.starts_with(refusal.message)) << result.errorOutput;
    EXPECT_EQ(std::count(result.errorOutput.begin(), result.errorOutput.end(), '\n'),
              refusal.exitCode == 2 ? 2 : 1)
        << result.errorOutput;
    EXPECT_EQ(directory.files().size(), 1u);  // the study file alone
  }
}

TEST(StudyProgram, TheDefaultTableNeverReplacesTheStudyFile) {
  ScratchDirectory directory;
  directory.writeFile("grid.csv", sweep);
  testing::RunOptions options;
  options.executable = COAXSTUDY_EXECUTABLE;
  options.arguments = {"grid.csv"};
  options.captureStderr = true;
  const auto result = testing::runProgram(directory, options);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const auto files = directory.files();
  EXPECT_EQ(files.at("grid.csv"), sweep);
  EXPECT_EQ(testing::parseCsv(files.at("grid.csv.csv")).rows.size(), 150u);
}

TEST(StudyProgram, HelpAndVersion) {
  ScratchDirectory directory;
  const auto help = testing::runStudy(directory, sweep, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--profiles"), std::string::npos);
  const auto version = testing::runStudy(directory, sweep, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "coaxstudy 1.0.0\n");
  EXPECT_EQ(directory.files().size(), 1u);
}

}  // namespace
}  // namespace coax
