// coaxplot refusing what it cannot do: one line on standard error, a
// non-zero exit code, and no output file, whole or partial, left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "plot/plot_fixture.h"
#include "plot/xml_tree.h"

namespace coax::testing {
namespace {

using resultfile::Table;

constexpr int failure = 1;
constexpr int usage = 2;

std::string fileOf(Table table) { return resultFileBytes(table, smallRun()); }

std::string damaged(Table table, std::size_t position, std::size_t count, const std::string& by) {
  return fileOf(table).replace(position, count, by);
}

struct BadCase {
  const char* what;
  std::function<void(const ScratchDirectory&)> prepare;  // after the three good files "b.*"
  std::vector<std::string> arguments;
  std::string message;
  int exitCode;
};

void removeFile(const ScratchDirectory& directory, const std::string& name) {
  std::filesystem::remove(directory.path() / name);
}

const std::size_t line4 = 3 * resultfile::lineBytes;

std::vector<BadCase> badInputs() {
  return {
      {"missing file",
       [](auto& d) { removeFile(d, "b.hoo"); },
       {"b"},
       "coaxplot: cannot open b.hoo: No such file or directory\n",
       failure},
      {"no run of that name",
       [](auto&) {},
       {"c"},
       "coaxplot: cannot open c.rad: No such file or directory\n",
       failure},
      {"a directory for a file",
       [](auto& d) {
         removeFile(d, "b.axi");
         std::filesystem::create_directory(d.path() / "b.axi");
       },
       {"b"},
       "coaxplot: cannot read b.axi: Is a directory\n",
       failure},
      {"hoop file as radial file",
       [](auto& d) { d.writeFile("b.rad", fileOf(Table::hoop)); },
       {"b"},
       "coaxplot: b.rad: line 1 is not the header of a .rad file\n",
       failure},
      {"short line",
       [](auto& d) { d.writeFile("b.hoo", damaged(Table::hoop, line4, 1, "")); },
       {"b"},
       "coaxplot: b.hoo: line 4 has 39 characters, not 40\n",
       failure},
      {"long line",
       [](auto& d) { d.writeFile("b.axi", damaged(Table::axial, line4, 0, "0")); },
       {"b"},
       "coaxplot: b.axi: line 4 has 41 characters, not 40\n",
       failure},
      {"bad number",
       [](auto& d) { d.writeFile("b.hoo", damaged(Table::hoop, line4 + 25, 1, "O")); },
       {"b"},
       "coaxplot: b.hoo: line 4: columns 21-40 do not hold a number of the layout\n",
       failure},
      {"LF without CR",
       [](auto& d) { d.writeFile("b.rad", damaged(Table::radial, line4 + 40, 1, "")); },
       {"b"},
       "coaxplot: b.rad: line 4 does not end with CR LF\n",
       failure},
      {"no CR LF at the end",
       [](auto& d) {
         const std::string bytes = fileOf(Table::axial);
         d.writeFile("b.axi", bytes.substr(0, bytes.size() - 2));
       },
       {"b"},
       "coaxplot: b.axi: line 7 does not end with CR LF\n",
       failure},
      {"radius columns disagree",
       [](auto& d) {
         std::vector<FixturePoint> points = smallRun();
         points[4].radius = 46;
         d.writeFile("b.axi", resultFileBytes(Table::axial, points));
       },
       {"b"},
       "coaxplot: b.axi: line 6: the radius differs from that of b.rad\n",
       failure},
      {"a line missing",
       [](auto& d) {
         const std::string bytes = fileOf(Table::hoop);
         d.writeFile("b.hoo", bytes.substr(0, bytes.size() - 42));
       },
       {"b"},
       "coaxplot: b.hoo has 5 data lines, b.rad 6\n",
       failure},
      {"stress beyond doubles",
       [](auto& d) {
         std::vector<FixturePoint> points = smallRun();
         points[4].stress[1] = -1e301L;
         d.writeFile("b.hoo", resultFileBytes(Table::hoop, points));
       },
       {"b"},
       "coaxplot: a stress or radius beyond 1e300 cannot be plotted\n",
       failure},
      {"longer than any run",
       [](auto& d) { d.writeFile("b.rad", fileOf(Table::radial) + std::string(13062, ' ')); },
       {"b"},
       "coaxplot: b.rad: longer than any result file (13062 bytes)\n",
       failure},
  };
}

std::vector<BadCase> badOutputs() {
  return {
      {"directory missing",
       [](auto&) {},
       {"b", "-o", "none/b.svg"},
       "coaxplot: cannot write none/b.svg: No such file or directory\n",
       failure},
      {"picture onto a directory",
       [](auto& d) { std::filesystem::create_directory(d.path() / "b.svg"); },
       {"b"},
       "coaxplot: cannot write b.svg: Is a directory\n",
       failure},
      {"table onto a result file",
       [](auto&) {},
       {"b", "--csv", "./b.rad"},
       "coaxplot: cannot write ./b.rad: it is the result file b.rad\n",
       failure},
      {"both to one file",
       [](auto&) {},
       {"b", "-o", "x", "--csv", "./x"},
       "coaxplot: the picture and the CSV table cannot both go to ./x\n",
       failure},
      // The picture is ready first, but it must not appear without the table.
      {"table unwritable",
       [](auto&) {},
       {"b", "--csv", "none/b.csv"},
       "coaxplot: cannot write none/b.csv: No such file or directory\n",
       failure},
  };
}

std::vector<BadCase> badCommandLines() {
  const std::string hint = " (try 'coaxplot --help')\n";
  return {
      {"nothing", [](auto&) {}, {}, "coaxplot: missing PREFIX" + hint, usage},
      {"unknown option", [](auto&) {}, {"-x", "b"}, "coaxplot: unknown option -x" + hint, usage},
      {"-o without a name",
       [](auto&) {},
       {"b", "-o"},
       "coaxplot: option -o needs a file name" + hint,
       usage},
      {"--csv with an empty name",
       [](auto&) {},
       {"--csv", "", "b"},
       "coaxplot: option --csv needs a file name" + hint,
       usage},
      {"-o twice",
       [](auto&) {},
       {"-o", "x", "-o", "y", "b"},
       "coaxplot: option -o given twice" + hint,
       usage},
      {"two prefixes",
       [](auto&) {},
       {"b", "c"},
       "coaxplot: more than one PREFIX: b and c" + hint,
       usage},
      {"both to standard output",
       [](auto&) {},
       {"b", "-o", "-", "--csv", "-"},
       "coaxplot: the picture and the CSV table cannot both go to -" + hint,
       usage},
      // The first thing wrong is reported, and --help is not reached past it.
      {"unknown option before --help",
       [](auto&) {},
       {"-x", "--help"},
       "coaxplot: unknown option -x" + hint,
       usage},
      {"second PREFIX before a repeated -o",
       [](auto&) {},
       {"b", "c", "-o", "x", "-o", "y"},
       "coaxplot: more than one PREFIX: b and c" + hint,
       usage},
      {"-o twice before an unknown option",
       [](auto&) {},
       {"-o", "x", "-o", "y", "-x", "b"},
       "coaxplot: option -o given twice" + hint,
       usage},
      {"a value for --help",
       [](auto&) {},
       {"--help=yes", "b"},
       "coaxplot: unknown option --help=yes" + hint,
       usage},
      // A number or a run of dashes is still an option before "--".
      {"a negative number", [](auto&) {}, {"-5"}, "coaxplot: unknown option -5" + hint, usage},
      {"three dashes", [](auto&) {}, {"b", "---"}, "coaxplot: unknown option ---" + hint, usage},
      {"a second PREFIX after --",
       [](auto&) {},
       {"b", "--", "-c"},
       "coaxplot: more than one PREFIX: b and -c" + hint,
       usage},
  };
}

void expectRefused(const BadCase& c) {
  ScratchDirectory directory;
  writeResultFiles(directory, "b", smallRun());
  c.prepare(directory);
  const auto before = directory.files();
  const RunResult run = runPlot(directory, c.arguments);
  EXPECT_EQ(run.errorOutput, c.message) << c.what;
  EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
  EXPECT_EQ(run.output, "") << c.what;
  EXPECT_EQ(run.files, before) << c.what << ": the directory must be left as it was";
}

TEST(PlotErrors, BadResultFilesAreRefusedWithTheirFileAndLine) {
  for (const BadCase& c : badInputs()) expectRefused(c);
}

TEST(PlotErrors, UnwritableOutputsLeaveNoFileBehind) {
  for (const BadCase& c : badOutputs()) expectRefused(c);
}

TEST(PlotErrors, CommandLinesThatCannotBeFollowedExitWithTwo) {
  for (const BadCase& c : badCommandLines()) expectRefused(c);
}

TEST(PlotErrors, TheSmallFixtureRunIsAccepted) {
  ScratchDirectory directory;
  writeResultFiles(directory, "b", smallRun());
  const RunResult run = runPlot(directory, {"b", "--csv", "b.csv"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errorOutput, "");
  EXPECT_EQ(run.files.at("b.csv"),
            "cylinder,point,r_um,sigma_r_MPa,sigma_theta_MPa,sigma_z_MPa\n"
            "1,0,0,500,500,-700\n"
            "1,1,7.5,500,500,-700\n"
            "1,2,15,500,500,-700\n"
            "2,0,15,500,-640.5,30.25\n"
            "2,1,45,120.125,-260,30.25\n"
            "2,2,75,0,-140,30.25\n");
}

// Stresses that round to zero in doubles, or all equal, still give an axis.
TEST(PlotErrors, DegenerateStressesStillGiveAPicture) {
  for (Real stress : {0.0L, 1e-320L, -1e-4000L, 3.5L}) {
    ScratchDirectory directory;
    std::vector<FixturePoint> points = smallRun();
    for (FixturePoint& point : points) point.stress = {stress, stress, stress};
    writeResultFiles(directory, "b", points);
    const RunResult run = runPlot(directory, {"b"});
    EXPECT_EQ(run.exitCode, 0) << static_cast<double>(stress);
    EXPECT_EQ(run.errorOutput, "");
    const XmlElement svg = parseXml(run.files.at("b.svg"));
    EXPECT_GE(svg.byId("y-ticks").descendants("text").size(), 2u);
    EXPECT_EQ(svg.allText().find("nan"), std::string::npos);
    EXPECT_EQ(run.files.at("b.svg").find("nan"), std::string::npos);
    EXPECT_EQ(run.files.at("b.svg").find("inf"), std::string::npos);
  }
}

TEST(PlotErrors, DirectoryWithoutWriteRightsIsRefused) {
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "locked");
  writeResultFiles(directory, "locked/b", smallRun());
  chmod((directory.path() / "locked").c_str(), 0555);
  RunOptions options;
  options.unprivileged = true;
  const RunResult run = runPlot(directory, {"locked/b"}, options);
  EXPECT_EQ(run.errorOutput, "coaxplot: cannot write locked/b.svg: Permission denied\n");
  EXPECT_EQ(run.exitCode, failure);
  EXPECT_EQ(run.files.size(), 3u);
}

// The limit lets the writing start and stops it part way: the temporary
// file goes, and the old picture stays as it was.
TEST(PlotErrors, WriteStoppedPartWayLeavesTheOldPicture) {
  ScratchDirectory directory;
  writeResultFiles(directory, "b", smallRun());
  directory.writeFile("b.svg", "the old picture");
  RunOptions options;
  options.fileSizeLimit = 2000;
  const RunResult run = runPlot(directory, {"b"}, options);
  EXPECT_EQ(run.errorOutput, "coaxplot: cannot write b.svg: File too large\n");
  EXPECT_EQ(run.exitCode, failure);
  EXPECT_EQ(run.files.size(), 4u);
  EXPECT_EQ(run.files.at("b.svg"), "the old picture");
}

TEST(PlotErrors, FullStandardOutputIsReported) {
  ScratchDirectory directory;
  writeResultFiles(directory, "b", smallRun());
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"b", "-o", "-"}, std::vector<std::string>{"--help"}}) {
    RunOptions options;
    options.stdoutPath = "/dev/full";
    const RunResult run = runPlot(directory, arguments, options);
    EXPECT_EQ(run.exitCode, failure) << arguments[0];
    EXPECT_TRUE(run.errorOutput.starts_with("coaxplot: cannot write standard output"))
        << run.errorOutput;
    EXPECT_EQ(run.files.size(), 3u);
  }
}

}  // namespace
}  // namespace coax::testing
