// coaxplot on the files of real coaxstress runs: the committed picture and
// table of the default system, a ten-cylinder run, and the picture read back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plot/plot_fixture.h"
#include "plot/svg_reading.h"
#include "plot/xml_tree.h"
#include "support/started_program.h"

namespace coax::testing {
namespace {

// The result files of a coaxstress run in the directory.
void runCoaxstress(const ScratchDirectory& directory, const std::string& answers) {
  const RunResult run = runProgram(directory, answers);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.files.size(), 3u);
}

void expectDone(const RunResult& run) {
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errorOutput, "");
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

// The first line where the two differ, to show what changed in a picture.
std::string firstDifference(const std::string& actual, const std::string& expected) {
  const auto a = lines(actual);
  const auto e = lines(expected);
  for (std::size_t k = 0; k < std::max(a.size(), e.size()); ++k) {
    const std::string got = k < a.size() ? a[k] : "(none)";
    const std::string want = k < e.size() ? e[k] : "(none)";
    if (got != want)
      return "line " + std::to_string(k + 1) + ":\n  got  " + got + "\n  want " + want;
  }
  return "";
}

TEST(PlotProgram, DefaultRunGivesTheCommittedPictureAndTable) {
  ScratchDirectory directory;
  runCoaxstress(directory, defaultRunAnswers("run1"));
  const RunResult plot = runPlot(directory, {"run1", "--csv", "run1.csv"});
  expectDone(plot);
  EXPECT_EQ(plot.output, "");
  ASSERT_EQ(plot.files.size(), 5u) << "no temporary file may stay behind";
  const std::string svg = plot.files.at("run1.svg");
  const std::string csv = plot.files.at("run1.csv");
  EXPECT_TRUE(svg == goldenFile("default_run.svg"))
      << firstDifference(svg, goldenFile("default_run.svg"));
  EXPECT_TRUE(csv == goldenFile("default_run.csv"))
      << firstDifference(csv, goldenFile("default_run.csv"));
  // The README shows this picture: it must be what coaxplot draws today.
  EXPECT_TRUE(sourceFile("docs/default_run.svg") == svg) << "docs/default_run.svg is out of date";
}

TEST(PlotProgram, OutputsGoWhereTheCommandLineSays) {
  ScratchDirectory directory;
  runCoaxstress(directory, defaultRunAnswers("run1"));
  directory.writeFile("picture.svg", "an older picture");
  const RunResult toFiles = runPlot(directory, {"-o", "picture.svg", "--csv", "-", "run1"});
  expectDone(toFiles);
  EXPECT_EQ(toFiles.output, goldenFile("default_run.csv"));
  EXPECT_EQ(toFiles.files.at("picture.svg"), goldenFile("default_run.svg"));
  EXPECT_EQ(toFiles.files.count("run1.svg"), 0u);

  const RunResult toOutput = runPlot(directory, {"run1", "-o", "-"});
  expectDone(toOutput);
  EXPECT_EQ(toOutput.output, goldenFile("default_run.svg"));
}

// A device or a FIFO has no name to replace: it is written as standard
// output is, and stays what it was.
TEST(PlotProgram, ADeviceOrAFifoIsWrittenAsStandardOutputIs) {
  ScratchDirectory directory;
  runCoaxstress(directory, defaultRunAnswers("run1"));
  expectDone(runPlot(directory, {"run1", "-o", "/dev/null"}));
  EXPECT_EQ(directory.files().count("run1.svg"), 0u);

  const std::filesystem::path fifo = directory.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = fileBytes(fifo); });
  const RunResult run = runPlot(directory, {"run1", "--csv", "fifo"});
  reader.join();
  expectDone(run);
  EXPECT_EQ(read, goldenFile("default_run.csv"));
  EXPECT_EQ(run.files.at("run1.svg"), goldenFile("default_run.svg"));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(PlotProgram, PrefixMayNameAnotherDirectory) {
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "runs");
  runCoaxstress(directory, defaultRunAnswers("runs/a"));
  expectDone(runPlot(directory, {"runs/a"}));
  EXPECT_EQ(directory.files().at("runs/a.svg"), goldenFile("default_run.svg"));
}

// The name of one of a run's result files stands for the run, so that a
// shell's completion of `run1.` gives the picture; a prefix that itself ends
// in .rad is named by one of its files.
TEST(PlotProgram, AResultFileNameStandsForItsRun) {
  ScratchDirectory directory;
  runCoaxstress(directory, defaultRunAnswers("run1"));
  for (const char* name : {"run1.rad", "run1.hoo", "run1.axi"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(directory.path() / "run1.svg");
    expectDone(runPlot(directory, {name}));
    EXPECT_EQ(fileBytes(directory.path() / "run1.svg"), goldenFile("default_run.svg"));
  }
  writeResultFiles(directory, "b.rad", smallRun());
  expectDone(runPlot(directory, {"b.rad.axi"}));
  EXPECT_EQ(directory.files().count("b.rad.svg"), 1u);
  const RunResult notAFile = runPlot(directory, {"b.rad"});
  EXPECT_EQ(notAFile.exitCode, 1);
  EXPECT_EQ(notAFile.errorOutput, "coaxplot: cannot open b.rad: No such file or directory\n");
}

TEST(PlotProgram, DoubleDashLetsAPrefixBeginWithAMinus) {
  ScratchDirectory directory;
  writeResultFiles(directory, "-b", smallRun());
  expectDone(runPlot(directory, {"--", "-b"}));
  EXPECT_EQ(directory.files().count("-b.svg"), 1u);
}

// The CSV rows of a table, split at the commas.
std::vector<std::vector<std::string>> csvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : lines(csv)) {
    std::vector<std::string> cells;
    std::istringstream stream(line);
    for (std::string cell; std::getline(stream, cell, ',');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

TEST(PlotProgram, TenCylinderRunGivesEveryCylinderItsRowsAndSegments) {
  ScratchDirectory directory;
  runCoaxstress(directory, tenCylinderAnswers("ten"));
  const RunResult plot = runPlot(directory, {"ten", "--csv", "ten.csv"});
  expectDone(plot);
  const auto rows = csvRows(plot.files.at("ten.csv"));
  ASSERT_EQ(rows.size(), 1u + 10 * 31);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"cylinder", "point", "r_um", "sigma_r_MPa",
                                               "sigma_theta_MPa", "sigma_z_MPa"}));
  const char* interfaces[] = {"4", "5", "9", "12", "20", "21.5", "30", "42", "60"};
  for (int c = 1; c <= 10; ++c) {
    const auto& first = rows[static_cast<std::size_t>(31 * (c - 1) + 1)];
    const auto& last = rows[static_cast<std::size_t>(31 * c)];
    EXPECT_EQ(first[0], std::to_string(c));
    EXPECT_EQ(first[1], "0");
    EXPECT_EQ(last[0], std::to_string(c));
    EXPECT_EQ(last[1], "30");
    if (c > 1) {
      EXPECT_EQ(first[2], interfaces[c - 2])
          << "cylinder " << c << " starts at its inner interface";
    }
  }
  EXPECT_EQ(rows.back()[2], "75");

  const XmlElement svg = parseXml(plot.files.at("ten.svg"));
  EXPECT_EQ(svg.byId("interfaces").descendants("line").size(), 9u);
  for (const char* curve : {"radial", "hoop", "axial"}) {
    const auto segments = svg.byId(curve).descendants("polyline");
    ASSERT_EQ(segments.size(), 10u) << curve;
    for (const XmlElement* segment : segments) {
      std::istringstream points(segment->attributes.at("points"));
      int count = 0;
      for (std::string point; points >> point;) ++count;
      EXPECT_EQ(count, 31) << curve;
    }
  }
}

// Radius and stress of every data line, read with the C library.
std::vector<std::pair<double, double>> fileColumns(const std::string& bytes) {
  std::vector<std::pair<double, double>> values;
  for (std::size_t at = 42; at + 42 <= bytes.size(); at += 42) {
    values.emplace_back(std::strtod(bytes.substr(at, 20).c_str(), nullptr),
                        std::strtod(bytes.substr(at + 20, 20).c_str(), nullptr));
  }
  return values;
}

TEST(PlotProgram, PolylinesHoldTheFilesPointsMappedToTheAxes) {
  ScratchDirectory directory;
  runCoaxstress(directory, tenCylinderAnswers("ten"));
  const RunResult plot = runPlot(directory, {"ten"});
  expectDone(plot);
  const XmlElement svg = parseXml(plot.files.at("ten.svg"));
  EXPECT_EQ(svg.name, "svg");
  EXPECT_EQ(svg.attributes.at("xmlns"), "http://www.w3.org/2000/svg");
  EXPECT_EQ(svg.attributes.at("version"), "1.1");
  const TickScale x = scaleOf(svg.byId("x-ticks"), "x1");
  const TickScale y = scaleOf(svg.byId("y-ticks"), "y1");
  EXPECT_NEAR(std::stod(svg.byId("zero-line").attributes.at("y1")), y.pixel(0), 0.01);

  const std::map<std::string, std::string> files = {
      {"radial", "ten.rad"}, {"hoop", "ten.hoo"}, {"axial", "ten.axi"}};
  for (const auto& [curve, file] : files) {
    const auto expected = fileColumns(plot.files.at(file));
    std::vector<std::pair<double, double>> drawn;
    for (const XmlElement* segment : svg.byId(curve).descendants("polyline")) {
      const auto points = polylinePoints(*segment);
      drawn.insert(drawn.end(), points.begin(), points.end());
    }
    ASSERT_EQ(drawn.size(), expected.size()) << curve;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      EXPECT_NEAR(drawn[k].first, x.pixel(expected[k].first), 0.006) << curve << " point " << k;
      EXPECT_NEAR(drawn[k].second, y.pixel(expected[k].second), 0.006) << curve << " point " << k;
    }
  }
}

TEST(PlotProgram, PictureCarriesTheTitlesLegendAndInterfaces) {
  const XmlElement svg = parseXml(goldenFile("default_run.svg"));
  EXPECT_EQ(svg.byId("x-title").text, "r (\u00b5m)");
  EXPECT_EQ(svg.byId("y-title").text, "stress (MPa)");
  const auto entries = svg.byId("legend").descendants("text");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]->allText(), "radial \u03c3r");
  EXPECT_EQ(entries[1]->allText(), "hoop \u03c3\u03b8");
  EXPECT_EQ(entries[2]->allText(), "axial \u03c3z");
  // Told apart by dash pattern as well as colour.
  const auto& radial = svg.byId("radial").attributes;
  const auto& hoop = svg.byId("hoop").attributes;
  const auto& axial = svg.byId("axial").attributes;
  EXPECT_EQ(radial.count("stroke-dasharray"), 0u);
  EXPECT_NE(hoop.at("stroke-dasharray"), axial.at("stroke-dasharray"));
  EXPECT_NE(radial.at("stroke"), hoop.at("stroke"));
  EXPECT_NE(hoop.at("stroke"), axial.at("stroke"));
  const auto interfaces = svg.byId("interfaces").descendants("line");
  ASSERT_EQ(interfaces.size(), 1u);
  const TickScale x = scaleOf(svg.byId("x-ticks"), "x1");
  EXPECT_NEAR(std::stod(interfaces[0]->attributes.at("x1")), x.pixel(15), 0.006);
}

// On a terminal, the files that took their names, once; nothing for
// standard output, and nothing when standard error is not a terminal.
TEST(PlotProgram, ARunOnATerminalSaysWhichFilesItWrote) {
  const std::pair<std::vector<std::string>, std::string> runs[] = {
      {{"b"}, "coaxplot: wrote b.svg\r\n"},
      {{"--csv", "b.csv", "-o", "p.svg", "b.hoo"}, "coaxplot: wrote p.svg and b.csv\r\n"},
      {{"--csv", "b.csv", "-o", "-", "b"}, "coaxplot: wrote b.csv\r\n"},
      {{"-o", "/dev/null", "b"}, ""},
  };
  for (const auto& [arguments, shown] : runs) {
    SCOPED_TRACE(shown);
    ScratchDirectory directory;
    writeResultFiles(directory, "b", smallRun());
    StartedProgram program(directory, COAXPLOT_EXECUTABLE, arguments);
    EXPECT_EQ(program.waitForEnd().exitCode, 0);
    EXPECT_EQ(program.terminal(), shown);
    expectDone(runPlot(directory, arguments));
  }
}

// A reader gone before the picture is written: coaxplot ends as any
// program does whose pipe is closed, by SIGPIPE and silently, and the
// table beside the picture is not put in place.
TEST(PlotProgram, AClosedPipeEndsItBySigpipeQuietly) {
  ScratchDirectory directory;
  writeResultFiles(directory, "b", smallRun());
  RunOptions options;
  options.closeStdout = true;
  const RunResult run = runPlot(directory, {"-o", "-", "--csv", "b.csv", "b"}, options);
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.errorOutput, "");
  EXPECT_EQ(run.files.size(), 3u);
}

TEST(PlotProgram, HelpAndVersionGoToStandardOutput) {
  ScratchDirectory directory;
  const RunResult help = runPlot(directory, {"--help"});
  expectDone(help);
  EXPECT_TRUE(help.output.starts_with("Usage: coaxplot [-o FILE] [--csv FILE] PREFIX\n"))
      << help.output;
  EXPECT_NE(help.output.find("--csv FILE"), std::string::npos);
  const RunResult version = runPlot(directory, {"--version"});
  expectDone(version);
  EXPECT_TRUE(version.output.starts_with("coaxplot ")) << version.output;
  EXPECT_EQ(lines(version.output).size(), 1u);
  EXPECT_TRUE(help.files.empty() && version.files.empty());

  // --help ends the reading: what follows it is not looked at.
  const RunResult helpFirst = runPlot(directory, {"b", "--help", "-x", "c"});
  expectDone(helpFirst);
  EXPECT_EQ(helpFirst.output, help.output);
}

// A file name is taken whatever it looks like, after the option or attached
// to it.
TEST(PlotProgram, FileNamesMayBeginWithADashOrBeAttached) {
  ScratchDirectory directory;
  writeResultFiles(directory, "b", smallRun());
  expectDone(runPlot(directory, {"-o", "-pic.svg", "--csv=table.csv", "b"}));
  expectDone(runPlot(directory, {"-oother.svg", "b"}));
  const auto files = directory.files();
  EXPECT_EQ(files.at("-pic.svg"), files.at("other.svg"));
  EXPECT_TRUE(files.at("table.csv").starts_with("cylinder,point,r_um,")) << files.at("table.csv");
  EXPECT_EQ(files.count("b.svg"), 0u);
}

}  // namespace
}  // namespace coax::testing
