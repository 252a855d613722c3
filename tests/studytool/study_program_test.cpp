// coaxstudy as a script runs it: the summary table, its profiles, the same
// bytes on any number of threads, incomplete variants as data, the chart,
// and every refusal with its message and exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "plot/svg_reading.h"
#include "plot/xml_tree.h"
#include "study_fixture.h"

namespace coax {
namespace {

using testing::CsvTable;
using testing::ScratchDirectory;

const std::string sweep = testing::coatedFibre(
    "[vary]\n"
    "\"cylinder.2.outer_radius_um\" = { from = 7.1, to = 12, count = 50 }\n"
    "\"loads.temperature_change_K\" = [-1000, -800, -600]\n");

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
    for (std::size_t c = 4; c < row.size(); ++c) testing::fieldValue(row[c]);
  }
}

// Where a pool of threads could go wrong: more threads than chunks of work,
// a study of one variant, chunks of profiles written while others are solved.
TEST(StudyProgram, AnyNumberOfThreadsWritesTheBytesOfOne) {
  const std::string single = testing::coatedFibre("");
  const std::string threeVariants =
      testing::coatedFibre("[vary]\n\"loads.temperature_change_K\" = [-1000, -800, -600]\n");
  const std::string longSweep = testing::coatedFibre(
      "[vary]\n"
      "\"cylinder.2.outer_radius_um\" = { from = 7.1, to = 12, count = 300 }\n"
      "\"loads.axial_stress_MPa\" = [0, 100, 250]\n");
  const std::string profileHeaderStart = "variant,cylinder,point,";
  for (const std::string* study : {&single, &threeVariants, &longSweep}) {
    ScratchDirectory directory;
    std::string expected;
    for (const char* threads : {"1", "2", "7", "64"}) {
      SCOPED_TRACE(threads);
      const auto result =
          testing::runStudy(directory, *study, {"-j", threads, "--profiles", "p.csv", "-o", "-"});
      ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
      const std::string written = result.output + directory.files().at("p.csv");
      if (expected.empty()) expected = written;
      EXPECT_EQ(written, expected);
    }
    EXPECT_EQ(testing::parseCsv(expected.substr(0, expected.find(profileHeaderStart))).rows.size(),
              study == &single          ? 1u
              : study == &threeVariants ? 3u
                                        : 900u);
  }
}

// A study that varies only the loads keeps its cylinders' elimination from
// one variant to the next; each row and each profile must still be those of
// the same variant run as a study of its own. (Loads within a study's range
// of numbers raise no fault; the analysis tests give the kept elimination
// loads that do.)
TEST(StudyProgram, EachVariantOfALoadSweepIsTheVariantRunAlone) {
  std::string cylinders = "points = 7\n";
  for (int c = 1; c <= 10; ++c) {
    cylinders += "[[cylinder]]\nouter_radius_um = " + std::to_string(3 * c) + ".5\nmaterial = \"" +
                 (c % 2 == 1 ? "A" : "Ti") + "\"\n";
  }
  const std::string loadSweep = cylinders +
                                "[vary]\n"
                                "\"loads.temperature_change_K\" = [-1000, 1e300, -0.5, 0, 375.25]\n"
                                "\"loads.axial_stress_MPa\" = [0, -312.5]\n"
                                "\"loads.radial_stress_MPa\" = [0, 7.75, -40]\n";
  ScratchDirectory directory;
  const auto run = testing::runStudy(directory, loadSweep, {"-j", "3", "--profiles", "p.csv"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const CsvTable table = testing::parseCsv(directory.files().at("study.csv"));
  const CsvTable profiles = testing::parseCsv(directory.files().at("p.csv"));
  ASSERT_EQ(table.rows.size(), 30u);
  std::size_t profileRow = 0;
  for (std::size_t v = 0; v < table.rows.size(); ++v) {
    const std::vector<std::string>& row = table.rows[v];
    SCOPED_TRACE(row[1] + " K, " + row[2] + " MPa, " + row[3] + " MPa");
    ScratchDirectory own;
    const std::string alone = cylinders + "[loads]\ntemperature_change_K = " + row[1] +
                              "\naxial_stress_MPa = " + row[2] + "\nradial_stress_MPa = " + row[3] +
                              "\n";
    ASSERT_EQ(testing::runStudy(own, alone, {"--profiles", "p.csv"}).exitCode, 0);
    const CsvTable ownTable = testing::parseCsv(own.files().at("study.csv"));
    ASSERT_EQ(ownTable.rows.size(), 1u);
    EXPECT_EQ(std::vector<std::string>(row.begin() + 4, row.end()),
              std::vector<std::string>(ownTable.rows[0].begin() + 1, ownTable.rows[0].end()));
    EXPECT_EQ(row[4], "complete");
    for (const auto& point : testing::parseCsv(own.files().at("p.csv")).rows) {
      ASSERT_LT(profileRow, profiles.rows.size());
      const auto& swept = profiles.rows[profileRow++];
      EXPECT_EQ(swept[0], std::to_string(v + 1));
      EXPECT_EQ(std::vector<std::string>(swept.begin() + 1, swept.end()),
                std::vector<std::string>(point.begin() + 1, point.end()));
    }
  }
  EXPECT_EQ(profileRow, profiles.rows.size());
}

// A range's values, worked out as the variants use them, are the values of
// the same range written out as a list, which are read before any variant.
TEST(StudyProgram, ARangeGivesTheTableOfItsValuesWrittenOut) {
  std::string radii, temperatures;
  for (int i = 0; i <= 400; ++i) radii += (i ? ", " : "") + std::to_string(71 + i) + "E-1";
  for (int i = 0; i < 7; ++i) temperatures += (i ? ", " : "") + std::to_string(-900 + 150 * i);
  // The third cylinder made wide enough for every radius of the second.
  const auto study = [](const std::string& vary) {
    std::string text = testing::coatedFibre(vary);
    const std::string matrix = "outer_radius_um = 20\n";
    return text.replace(text.rfind(matrix), matrix.size(), "outer_radius_um = 60\n");
  };
  const std::string asRanges = study(
      "[vary]\n"
      "\"cylinder.2.outer_radius_um\" = { from = 7.1, to = 47.1, count = 401 }\n"
      "\"loads.temperature_change_K\" = { from = -900, to = 0, count = 7 }\n");
  const std::string asLists = study("[vary]\n\"cylinder.2.outer_radius_um\" = [" + radii +
                                    "]\n\"loads.temperature_change_K\" = [" + temperatures + "]\n");
  ScratchDirectory directory;
  const auto list = testing::runStudy(directory, asLists, {"-j", "3", "-o", "-"});
  ASSERT_EQ(list.exitCode, 0) << list.errorOutput;
  const CsvTable listed = testing::parseCsv(list.output);
  ASSERT_EQ(listed.rows.size(), 401u * 7);
  for (const char* threads : {"1", "8"}) {
    const auto range = testing::runStudy(directory, asRanges, {"-j", threads, "-o", "-"});
    ASSERT_EQ(range.exitCode, 0) << range.errorOutput;
    const CsvTable ranged = testing::parseCsv(range.output);
    ASSERT_EQ(ranged.rows.size(), listed.rows.size());
    for (std::size_t v = 0; v < listed.rows.size(); ++v) {
      // The inputs as each study writes them, then every quantity alike.
      EXPECT_EQ(testing::fieldValue(ranged.rows[v][1]), testing::fieldValue(listed.rows[v][1]))
          << v;
      EXPECT_EQ(ranged.rows[v][2], listed.rows[v][2]) << v;
      ASSERT_EQ(std::vector<std::string>(ranged.rows[v].begin() + 3, ranged.rows[v].end()),
                std::vector<std::string>(listed.rows[v].begin() + 3, listed.rows[v].end()))
          << v;
    }
    EXPECT_EQ(ranged.rows[1][1], "7.1");
    EXPECT_EQ(ranged.rows[7 * 3][1], "7.4");
    EXPECT_EQ(listed.rows[7 * 3][1], "74E-1");
  }
}

// A write that fails while the threads still solve ends the study at once:
// exit 1, one line, and no table put in place.
TEST(StudyProgram, AFailedWriteMidStudyStopsEveryThread) {
  ScratchDirectory directory;
  const std::string study = testing::coatedFibre(
      "[vary]\n"
      "\"cylinder.2.outer_radius_um\" = { from = 7.1, to = 12, count = 2000 }\n"
      "\"loads.axial_stress_MPa\" = [0, 100, 250]\n");
  for (const char* threads : {"1", "6"}) {
    SCOPED_TRACE(threads);
    const auto result =
        testing::runStudy(directory, study, {"-j", threads, "--profiles", "/dev/full"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.errorOutput, "coaxstudy: cannot write /dev/full: No space left on device\n");
    EXPECT_EQ(directory.files().size(), 1u);  // the study file alone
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
  EXPECT_EQ(profiles.header,
            (std::vector<std::string>{"variant", "cylinder", "point", "r_um", "sigma_r_MPa",
                                      "sigma_theta_MPa", "sigma_z_MPa"}));
  ASSERT_EQ(profiles.rows.size(), 150u * 3 * 21);
  const std::size_t interfaceStress = summary.column("interface_1_sigma_r_MPa");
  const std::size_t matrixHoopMax = summary.column("cylinder_3_sigma_theta_max_MPa");
  for (std::size_t v = 0; v < summary.rows.size(); ++v) {
    const auto begin = profiles.rows.begin() + static_cast<long>(v * 63);
    EXPECT_EQ((*begin)[0], std::to_string(v + 1));
    // Cylinder 1, point 20: the inner side of the first interface.
    EXPECT_EQ(begin[20][4], summary.rows[v][interfaceStress]);
    Real greatest = -1e300L;
    for (auto row = begin + 42; row != begin + 63; ++row)
      greatest = std::max(greatest, testing::fieldValue((*row)[5]));
    EXPECT_EQ(testing::fieldValue(summary.rows[v][matrixHoopMax]), greatest);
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
  const auto result = testing::runStudy(directory, sweep,
                                        {"--plot", "chart.svg", "--y", "interface_1_sigma_r_MPa"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string svg = directory.files().at("chart.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  for (const char* label : {"= -1000", "= -800", "= -600", "cylinder 2 outer radius (\xC2\xB5m)",
                            "interface 1 \xCF\x83r (MPa)"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
  EXPECT_EQ(directory.files().count("study.csv"), 1u);
}

// The values of a log range are spaced by one ratio: on the log axis they
// lie at equal distances (on a linear one the first decade would be
// squeezed into a tenth of the width). The one curve has no legend box.
TEST(StudyProgram, ChartOfALogRangeHasALogAxisAndNoLegendForOneCurve) {
  ScratchDirectory directory;
  const std::string study = testing::coatedFibre(
      "[vary]\n"
      "\"cylinder.2.transverse_modulus_GPa\" = { from = 1, to = 40, count = 9, scale = \"log\" "
      "}\n");
  const auto result =
      testing::runStudy(directory, study, {"--plot", "chart.svg", "--y", "axial_strain"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const testing::XmlElement svg = testing::parseXml(directory.files().at("chart.svg"));
  const auto points = testing::polylinePoints(*svg.byId("curve-1").descendants("polyline").at(0));
  ASSERT_EQ(points.size(), 9u);
  const double spacing = (points.back().first - points.front().first) / 8;
  for (std::size_t k = 1; k < points.size(); ++k)
    EXPECT_NEAR(points[k].first - points[k - 1].first, spacing, 0.02) << k;
  const auto labels = svg.byId("x-ticks").descendants("text");
  EXPECT_EQ(labels.front()->text, "1");
  EXPECT_EQ(labels.back()->text, "50");
  EXPECT_THROW(svg.byId("legend"), testing::XmlError);
}

struct Refusal {
  const char* what;
  std::string study;
  std::vector<std::string> arguments;
  int exitCode;
  std::string message;  // the start of standard error
};

const std::string threadsMessage =
    "coaxstudy: -j must be a whole number of threads from 1 to 1024\n";
const std::string variantMessage = "coaxstudy: --answers must be the number of a variant, from 1\n";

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
      {"no such variant",
       sweep,
       {"--answers", "151"},
       2,
       "coaxstudy: --answers 151: the study has 150"},
      {"no threads", sweep, {"-j", "0"}, 2, threadsMessage},
      {"negative threads", sweep, {"-j", "-3"}, 2, threadsMessage},
      {"a fraction of a thread", sweep, {"--jobs", "2.5"}, 2, threadsMessage},
      {"more threads than any machine", sweep, {"-j", "1025"}, 2, threadsMessage},
      {"variant 0", sweep, {"--answers", "0"}, 2, variantMessage},
      {"a variant that is no number", sweep, {"--answers", "x"}, 2, variantMessage},
      {"three varied keys",
       threeKeys,
       {"--plot", "x.svg", "--y", "axial_strain"},
       1,
       "coaxstudy: --plot draws against one varied key"},
      {"unknown column",
       sweep,
       {"--plot", "x.svg", "--y", "axial_stress"},
       1,
       "coaxstudy: --y axial_stress: no such summary column"},
      {"output directory missing",
       sweep,
       {"-o", "missing/out.csv"},
       1,
       "coaxstudy: cannot write missing/out.csv: No such file or directory"},
      {"profiles into the summary",
       sweep,
       {"--profiles", "./study.csv"},
       2,
       "coaxstudy: --profiles ./study.csv is also the summary table"},
      {"chart into the profiles",
       sweep,
       {"--profiles", "p.csv", "--plot", "p.csv", "--y", "axial_strain"},
       2,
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

// However the output names it, the study file is refused as an output and
// left as it was.
TEST(StudyProgram, NoOutputReplacesTheStudyFile) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {"its own name", {"-o", "study.toml"}, "coaxstudy: -o study.toml is the study file\n"},
      {"another spelling",
       {"-o", "./study.toml"},
       "coaxstudy: -o ./study.toml is the study file\n"},
      {"a symbolic link", {"--profiles", "link"}, "coaxstudy: --profiles link is the study file\n"},
      {"a hard link",
       {"--plot", "hard", "--y", "axial_strain"},
       "coaxstudy: --plot hard is the study file\n"},
      {"the default name as a link",
       {},
       "coaxstudy: the summary table study.csv is the study file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory directory;
    directory.writeFile("study.toml", sweep);
    fs::create_symlink("study.toml", directory.path() / "link");
    fs::create_hard_link(directory.path() / "study.toml", directory.path() / "hard");
    if (c.arguments.empty()) fs::create_symlink("study.toml", directory.path() / "study.csv");
    const auto result = testing::runStudy(directory, sweep, c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.errorOutput, c.message + "Run coaxstudy --help for the options.\n");
    EXPECT_EQ(testing::fileBytes(directory.path() / "study.toml"), sweep);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory.path()))
      names.insert(entry.path().filename().string());
    std::set<std::string> expected{"hard", "link", "study.toml"};
    if (c.arguments.empty()) expected.insert("study.csv");
    EXPECT_EQ(names, expected);
  }
}

// Ti stiffened across its axis beyond what any material can be (from 295 GPa
// on, 1 - nu12 - 2 nu13^2 Et/Ea < 0) is solved as the dialogue solves it, with
// one warning naming the first such variant that completes; a variant that
// faults says so by its outcome and draws no warning.
TEST(StudyProgram, AMaterialThatCannotExistIsSolvedWithOneWarning) {
  const std::string study =
      "points = 5\n[[cylinder]]\nouter_radius_um = 7\nmaterial = \"SiC\"\n[[cylinder]]\n"
      "outer_radius_um = 20\nmaterial = \"Ti\"\n[vary]\n"
      "\"loads.temperature_change_K\" = [-800, -400]\n"
      "\"cylinder.2.transverse_modulus_GPa\" = { from = 100, to = 400, count = 301 }\n";
  const std::string warning =
      "coaxstudy: warning: variant 196, cylinder 2: its compliance matrix is not positive "
      "definite (1 - nu12 - 2 nu13^2 Et/Ea is -0.000679, not above 0), so no material has these "
      "constants; solved as given\n";
  for (const char* threads : {"1", "7"}) {
    SCOPED_TRACE(threads);
    ScratchDirectory directory;
    const auto result = testing::runStudy(directory, study, {"-j", threads, "-o", "-"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errorOutput, warning);
    const CsvTable table = testing::parseCsv(result.output);
    ASSERT_EQ(table.rows.size(), 602u);
    EXPECT_EQ(table.rows[195][2], "295");
    EXPECT_EQ(table.rows[195][3], "complete");
  }
  // Only variants that fault have such a material: no warning.
  ScratchDirectory directory;
  const auto faulting = testing::runStudy(
      directory, testing::coatedFibre("[vary]\n\"cylinder.1.axial_modulus_GPa\" = [0, 400]\n"),
      {"-o", "-"});
  EXPECT_EQ(faulting.exitCode, 0);
  EXPECT_EQ(faulting.errorOutput, "");
  EXPECT_NE(faulting.output.find("division_by_zero"), std::string::npos);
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
