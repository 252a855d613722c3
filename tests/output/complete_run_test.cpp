// Complete runs of the real program: the console transcript, the result
// files of the default system and of the example answer files, the file
// names a prefix gives, and every way creating or writing the files can fail.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/cylinder_system.h"
#include "support/fatal_message.h"
#include "support/process_runner.h"
#include "support/transcript.h"

namespace coax {
namespace {

using testing::RunOptions;
using testing::RunResult;
using testing::ScratchDirectory;

const std::string& banner = testing::bannerTranscript;
const std::string prefixPrompt = "Enter prefix for these data files ";

std::string defaultRun(const std::string& prefix, int points = 10) {
  return std::to_string(points) + "\r\nY\r\n-1000\r\n0\r\n0\r\n" + prefix + "\r\n";
}

// A run that stops in the fatal stop at the file stage.
void expectFatalAtFiles(const RunResult& result, int code) {
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, code);
  EXPECT_TRUE(testing::endsWithFatalMessage(result.output, prefixPrompt, code)) << result.output;
}

// EXPECT_NEAR in extended precision.
::testing::AssertionResult isNear(Real actual, Real expected, Real tolerance) {
  if (std::fabs(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  char text[96];
  std::snprintf(text, sizeof text, "%.12Lg is not within %.3Lg of %.12Lg", actual, tolerance,
                expected);
  return ::testing::AssertionFailure() << text;
}

struct DataLine {
  std::string radius;  // the 20 characters of the radius
  Real stress;         // MPa
  std::string stressText;
};

// The data lines of a result file; every line is 40 characters and CR LF.
std::vector<DataLine> dataLines(const std::string& text, const std::string& header) {
  std::vector<DataLine> lines;
  EXPECT_TRUE(text.starts_with(header)) << text.substr(0, 42);
  EXPECT_EQ(text.size() % 42, 0u);
  for (std::size_t at = 42; at + 42 <= text.size(); at += 42) {
    EXPECT_EQ(text.substr(at + 40, 2), "\r\n") << at;
    const std::string stress = text.substr(at + 20, 20);
    lines.push_back({text.substr(at, 20), std::strtold(stress.c_str(), nullptr), stress});
  }
  return lines;
}

const std::string radialHeader = "          r(microns)         sigmar(MPa)\r\n";
const std::string hoopHeader = "          r(microns)         sigmah(MPa)\r\n";
const std::string axialHeader = "          r(microns)         sigmaz(MPa)\r\n";

struct Tables {
  std::vector<DataLine> radial, hoop, axial;
};

Tables readTables(const RunResult& result, const std::string& prefix) {
  return {dataLines(result.files.at(prefix + ".rad"), radialHeader),
          dataLines(result.files.at(prefix + ".hoo"), hoopHeader),
          dataLines(result.files.at(prefix + ".axi"), axialHeader)};
}

void expectSameRadiusColumn(const Tables& tables) {
  ASSERT_EQ(tables.radial.size(), tables.hoop.size());
  ASSERT_EQ(tables.radial.size(), tables.axial.size());
  for (std::size_t n = 0; n < tables.radial.size(); ++n) {
    EXPECT_EQ(tables.radial[n].radius, tables.hoop[n].radius) << n;
    EXPECT_EQ(tables.radial[n].radius, tables.axial[n].radius) << n;
  }
}

TEST(CompleteRun, DefaultSystemTranscriptIsExact) {
  ScratchDirectory directory;
  const RunResult result = testing::runProgram(directory, defaultRun("run1"));
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output,
            banner +
                "Enter number of data points required per cylinder (2 to 30) "
                "Default system (graphite core (r=15 \xb5m), SiC sheath r=75 \xb5m))? (Y/N)  "
                "\r\n\r\n"
                "Enter temperature change in K (-ive for cooling) "
                "Enter applied axial stress in MPa "
                "Enter applied radial stress in MPa "
                "Computation complete.  Output is stored in 3 files. \r\n" +
                prefixPrompt);
}

TEST(CompleteRun, DefaultSystemFilesHoldTheAnalysis) {
  ScratchDirectory directory;
  const RunResult result = testing::runProgram(directory, defaultRun("run1"));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  ASSERT_EQ(result.files.size(), 3u);
  for (const auto& [name, text] : result.files) EXPECT_EQ(text.size(), 966u) << name;
  const Tables tables = readTables(result, "run1");
  ASSERT_EQ(tables.radial.size(), 22u);
  expectSameRadiusColumn(tables);

  const char* radii[] = {" 0.00000000000E+0000", " 1.50000000000E+0000", " 3.00000000000E+0000",
                         " 4.50000000000E+0000", " 6.00000000000E+0000", " 7.50000000000E+0000",
                         " 9.00000000000E+0000", " 1.05000000000E+0001", " 1.20000000000E+0001",
                         " 1.35000000000E+0001", " 1.50000000000E+0001", " 1.50000000000E+0001",
                         " 2.10000000000E+0001", " 2.70000000000E+0001", " 3.30000000000E+0001",
                         " 3.90000000000E+0001", " 4.50000000000E+0001", " 5.10000000000E+0001",
                         " 5.70000000000E+0001", " 6.30000000000E+0001", " 6.90000000000E+0001",
                         " 7.50000000000E+0001"};
  for (std::size_t n = 0; n < 22; ++n) EXPECT_EQ(tables.radial[n].radius, radii[n]) << n;

  // The core is in uniform stress: radial and hoop alike, the same at every
  // point, the axis included.
  for (std::size_t n = 0; n <= 10; ++n) {
    EXPECT_EQ(tables.radial[n].stressText, tables.radial[0].stressText) << n;
    EXPECT_EQ(tables.hoop[n].stressText, tables.radial[0].stressText) << n;
    EXPECT_TRUE(isNear(tables.axial[n].stress, -856.4481L, 1e-4L)) << n;
  }
  EXPECT_TRUE(isNear(tables.radial[10].stress, 727.8639L, 1e-4L));
  EXPECT_TRUE(isNear(tables.radial[11].stress, 727.8639L, 1e-4L));
  for (std::size_t n = 11; n < 22; ++n)
    EXPECT_TRUE(isNear(tables.axial[n].stress, 35.68534L, 1e-5L)) << n;
  // Free outer surface; the hoop stress jumps at the interface.
  EXPECT_TRUE(isNear(tables.radial[21].stress, 0.0L, 1e-6L));
  EXPECT_GT(std::fabs(tables.hoop[11].stress - tables.hoop[10].stress), 100.0L);
}

TEST(CompleteRun, TwoPointsGiveSevenLinesPerFile) {
  ScratchDirectory directory;
  const RunResult result = testing::runProgram(directory, defaultRun("p2", 2));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (const char* name : {"p2.rad", "p2.hoo", "p2.axi"}) {
    EXPECT_EQ(result.files.at(name).size(), 294u) << name;
  }
  const Tables tables = readTables(result, "p2");
  expectSameRadiusColumn(tables);
  const char* radii[] = {" 0.00000000000E+0000", " 7.50000000000E+0000", " 1.50000000000E+0001",
                         " 1.50000000000E+0001", " 4.50000000000E+0001", " 7.50000000000E+0001"};
  ASSERT_EQ(tables.radial.size(), 6u);
  for (std::size_t n = 0; n < 6; ++n) EXPECT_EQ(tables.radial[n].radius, radii[n]) << n;
}

std::string exampleAnswers(const std::string& name) {
  std::ifstream stream(std::filesystem::path(COAX_SOURCE_DIR) / "examples" / name,
                       std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << name;
  return bytes.str();
}

struct ExampleCase {
  const char* answers;
  const char* prefix;
  std::size_t cylinders;
  std::size_t points;
  Real appliedRadialStress;  // MPa
};

// Each example runs to the end; its tables have the expected shape, the
// radial stress is continuous across every interface and meets the applied
// radial stress at the outer surface, and the axial stress is uniform in
// each cylinder.
TEST(CompleteRun, ExampleAnswerFilesRunToTheEnd) {
  const ExampleCase cases[] = {
      {"default_system.txt", "default", 2, 10, 0.0L},
      {"coated_fibre.txt", "coated", 3, 20, 0.0L},
      {"ten_cylinders.txt", "ten", 10, 30, -50.0L},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.answers);
    ScratchDirectory directory;
    const RunResult result = testing::runProgram(directory, exampleAnswers(c.answers));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(result.output.ends_with(prefixPrompt));
    ASSERT_EQ(result.files.size(), 3u);
    const std::size_t perCylinder = c.points + 1;
    const std::size_t bytes = 42 * (1 + c.cylinders * perCylinder);
    for (const auto& [name, text] : result.files) EXPECT_EQ(text.size(), bytes) << name;
    const Tables tables = readTables(result, c.prefix);
    expectSameRadiusColumn(tables);
    for (std::size_t k = 1; k < c.cylinders; ++k) {
      const std::size_t first = k * perCylinder;
      EXPECT_EQ(tables.radial[first - 1].radius.substr(0, 12),
                tables.radial[first].radius.substr(0, 12));
      EXPECT_TRUE(isNear(tables.radial[first - 1].stress, tables.radial[first].stress,
                         1e-6L * (1 + std::fabs(tables.radial[first].stress))))
          << k;
    }
    for (std::size_t n = 0; n < tables.axial.size(); ++n) {
      EXPECT_EQ(tables.axial[n].stressText, tables.axial[n - n % perCylinder].stressText) << n;
    }
    EXPECT_TRUE(isNear(tables.radial.back().stress, c.appliedRadialStress, 1e-6L));
  }
}

// The directory content a run leaves, by name.
std::set<std::string> namesOf(const RunResult& result) {
  std::set<std::string> names;
  for (const auto& [name, text] : result.files) names.insert(name);
  return names;
}

std::string letters(std::size_t count) {
  std::string text;
  for (std::size_t k = 0; k < count; ++k) text.push_back(static_cast<char>('a' + k % 26));
  return text;
}

struct NameCase {
  std::string prefix;
  std::set<std::string> files;
};

TEST(CompleteRun, PrefixNamesTheThreeFiles) {
  const std::string p75 = letters(75), p76 = letters(76), p77 = letters(77), p78 = letters(78),
                    p100 = letters(100);
  const NameCase cases[] = {
      {"run1", {"run1.rad", "run1.hoo", "run1.axi"}},
      {"", {".rad", ".hoo", ".axi"}},
      {"  two words ", {"  two words .rad", "  two words .hoo", "  two words .axi"}},
      {"sub/run1", {"sub/run1.rad", "sub/run1.hoo", "sub/run1.axi"}},
      {p75, {p75 + ".rad", p75 + ".hoo", p75 + ".axi"}},
      {p76, {p76 + ".ra", p76 + ".ho", p76 + ".ax"}},
      {p77, {p77 + ".r", p77 + ".h", p77 + ".a"}},
      {p78, {p78 + ".rad", p78 + ".hoo", p78 + ".axi"}},
      {p100, {p100 + ".rad", p100 + ".hoo", p100 + ".axi"}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE("prefix of " + std::to_string(c.prefix.size()) + ": " + c.prefix);
    ScratchDirectory directory;
    std::filesystem::create_directory(directory.path() / "sub");
    const RunResult result = testing::runProgram(directory, defaultRun(c.prefix));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(namesOf(result), c.files);
    for (const auto& [name, text] : result.files) EXPECT_EQ(text.size(), 966u) << name;
  }
}

TEST(CompleteRun, ExistingFileIsReplaced) {
  ScratchDirectory directory;
  directory.writeFile("run1.hoo", std::string(3000, '#'));
  const RunResult result = testing::runProgram(directory, defaultRun("run1"));
  ASSERT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.files.at("run1.hoo").size(), 966u);
  EXPECT_TRUE(result.files.at("run1.hoo").starts_with(hoopHeader));
}

TEST(FileFailure, MissingDirectoryEndsWithCode3BeforeAnyFile) {
  ScratchDirectory directory;
  const RunResult result = testing::runProgram(directory, defaultRun("nowhere/run1"));
  expectFatalAtFiles(result, 3);
  EXPECT_TRUE(result.files.empty());
}

TEST(FileFailure, NameTooLongForTheFileSystemEndsWithCode3) {
  ScratchDirectory directory;
  const RunResult result = testing::runProgram(directory, defaultRun(letters(255)));
  expectFatalAtFiles(result, 3);
  EXPECT_TRUE(result.files.empty());
}

TEST(FileFailure, TooManyOpenFilesEndsWithCode4AndLeavesTheFirstTwoEmpty) {
  ScratchDirectory directory;
  RunOptions options;
  options.input = defaultRun("run1");
  options.openFileLimit = 5;  // standard input, output, error and two files
  const RunResult result = testing::runProgram(directory, options);
  expectFatalAtFiles(result, 4);
  EXPECT_EQ(result.files, (std::map<std::string, std::string>{{"run1.rad", ""}, {"run1.hoo", ""}}));
}

TEST(FileFailure, DirectoryInTheWayEndsWithCode5) {
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "run1.hoo");
  const RunResult result = testing::runProgram(directory, defaultRun("run1"));
  expectFatalAtFiles(result, 5);
  EXPECT_EQ(result.files, (std::map<std::string, std::string>{{"run1.rad", ""}}));
}

TEST(FileFailure, ReadOnlyFileEndsWithCode5AndIsLeftAlone) {
  ScratchDirectory directory;
  directory.writeFile("run1.axi", "kept\r\n");
  std::filesystem::permissions(directory.path() / "run1.axi",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  RunOptions options;
  options.input = defaultRun("run1");
  options.unprivileged = true;
  const RunResult result = testing::runProgram(directory, options);
  expectFatalAtFiles(result, 5);
  EXPECT_EQ(result.files, (std::map<std::string, std::string>{
                              {"run1.rad", ""}, {"run1.hoo", ""}, {"run1.axi", "kept\r\n"}}));
}

TEST(FileFailure, ReadOnlyDirectoryEndsWithCode5) {
  ScratchDirectory directory;
  const auto locked = directory.path() / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                  std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  RunOptions options;
  options.input = defaultRun("locked/run1");
  options.unprivileged = true;
  const RunResult result = testing::runProgram(directory, options);
  expectFatalAtFiles(result, 5);
  EXPECT_TRUE(result.files.empty());
}

TEST(FileFailure, PrefixWithNulByteNamesNoFile) {
  ScratchDirectory directory;
  const RunResult result = testing::runProgram(directory, defaultRun(std::string("run\0x", 5)));
  expectFatalAtFiles(result, 5);
  EXPECT_TRUE(result.files.empty());
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST(FileFailure, FileSizeLimitEndsWithCode101NotBySignal) {
  ScratchDirectory directory;
  RunOptions options;
  options.input = defaultRun("run1");
  options.fileSizeLimit = 500;
  const RunResult result = testing::runProgram(directory, options);
  expectFatalAtFiles(result, 101);
  ASSERT_EQ(namesOf(result), (std::set<std::string>{"run1.rad", "run1.hoo", "run1.axi"}));
  EXPECT_EQ(result.files.at("run1.rad").size(), 500u);
  EXPECT_TRUE(result.files.at("run1.rad").starts_with(radialHeader));
  EXPECT_EQ(result.files.at("run1.hoo"), "");
  EXPECT_EQ(result.files.at("run1.axi"), "");
}

TEST(FileFailure, FullDeviceEndsWithCode101) {
  ScratchDirectory directory;
  std::filesystem::create_symlink("/dev/full", directory.path() / "run1.rad");
  const RunResult result = testing::runProgram(directory, defaultRun("run1"));
  expectFatalAtFiles(result, 101);
  EXPECT_EQ(result.files, (std::map<std::string, std::string>{{"run1.hoo", ""}, {"run1.axi", ""}}));
}

}  // namespace
}  // namespace coax
