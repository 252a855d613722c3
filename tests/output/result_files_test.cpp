// writeResultFiles over a memory console, with a model filled by hand: the
// console text, the exact file contents, the sizes and the replacement of
// existing files.
#include "output/result_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process_runner.h"

namespace coax {
namespace {

using testing::ScratchDirectory;

const std::string completion =
    "Computation complete.  Output is stored in 3 files. \r\n"
    "Enter prefix for these data files ";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

// A core of 15 um and a sheath to 75 um, three points each; stress k of
// cylinder i, point d is (100 i + d) MPa, negated for the hoop table and
// plus a quarter for the axial one. Every unused entry holds a value that
// must never reach a file.
CylinderSystem twoCylinderSystem() {
  CylinderSystem system{};
  system.cylinderCount = 2;
  system.pointCount = 2;
  system.outerRadius[1] = 1.5e-5L;
  system.outerRadius[2] = 7.5e-5L;
  for (std::size_t i = 0; i <= cylinderSlots; ++i) {
    for (std::size_t d = 0; d <= maxPoints; ++d) {
      const bool used = i >= 1 && i <= 2 && d <= 2;
      const Real megapascals = used ? static_cast<Real>(100 * i + d) : 999.0L;
      system.stresses.sigmar[i][d] = megapascals * 1e6L;
      system.stresses.sigmah[i][d] = -megapascals * 1e6L;
      system.stresses.sigmaz[i][d] = (megapascals + 0.25L) * 1e6L;
    }
  }
  return system;
}

std::string runWriter(CylinderSystem& system, const std::string& input) {
  MemorySource in(input);
  MemorySink out;
  Console console{in, out};
  writeResultFiles(system, console);
  return out.text();
}

TEST(ResultFiles, WritesTheThreeTablesLineByLine) {
  ScratchDirectory directory;
  CylinderSystem system = twoCylinderSystem();
  const std::string prefix = (directory.path() / "run1").string();
  EXPECT_EQ(runWriter(system, prefix + "\r\n"), completion);

  const auto files = directory.files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files.at("run1.rad"),
            "          r(microns)         sigmar(MPa)\r\n"
            " 0.00000000000E+0000 1.00000000000E+0002\r\n"
            " 7.50000000000E+0000 1.01000000000E+0002\r\n"
            " 1.50000000000E+0001 1.02000000000E+0002\r\n"
            " 1.50000000000E+0001 2.00000000000E+0002\r\n"
            " 4.50000000000E+0001 2.01000000000E+0002\r\n"
            " 7.50000000000E+0001 2.02000000000E+0002\r\n");
  EXPECT_EQ(files.at("run1.hoo"),
            "          r(microns)         sigmah(MPa)\r\n"
            " 0.00000000000E+0000-1.00000000000E+0002\r\n"
            " 7.50000000000E+0000-1.01000000000E+0002\r\n"
            " 1.50000000000E+0001-1.02000000000E+0002\r\n"
            " 1.50000000000E+0001-2.00000000000E+0002\r\n"
            " 4.50000000000E+0001-2.01000000000E+0002\r\n"
            " 7.50000000000E+0001-2.02000000000E+0002\r\n");
  EXPECT_EQ(files.at("run1.axi"),
            "          r(microns)         sigmaz(MPa)\r\n"
            " 0.00000000000E+0000 1.00250000000E+0002\r\n"
            " 7.50000000000E+0000 1.01250000000E+0002\r\n"
            " 1.50000000000E+0001 1.02250000000E+0002\r\n"
            " 1.50000000000E+0001 2.00250000000E+0002\r\n"
            " 4.50000000000E+0001 2.01250000000E+0002\r\n"
            " 7.50000000000E+0001 2.02250000000E+0002\r\n");
}

TEST(ResultFiles, PrefixIsTakenAsTypedUpToTheLineEnd) {
  ScratchDirectory directory;
  CylinderSystem system = twoCylinderSystem();
  const std::string prefix = (directory.path() / " my run ").string();
  // A lone LF ends the line too; the rest of the input is not read.
  MemorySource in(prefix + "\nnext line\r\n");
  MemorySink out;
  Console console{in, out};
  writeResultFiles(system, console);
  EXPECT_EQ(in.rest(), "next line\r\n");
  const auto files = directory.files();
  EXPECT_EQ(files.size(), 3u);
  EXPECT_EQ(files.count(" my run .rad"), 1u);
  EXPECT_EQ(files.count(" my run .hoo"), 1u);
  EXPECT_EQ(files.count(" my run .axi"), 1u);
}

TEST(ResultFiles, ExistingFilesAreReplacedNotAppendedTo) {
  ScratchDirectory directory;
  directory.writeFile("old.rad", std::string(5000, 'x'));
  directory.writeFile("old.axi", "short\r\n");
  CylinderSystem system = twoCylinderSystem();
  runWriter(system, (directory.path() / "old").string() + "\r\n");
  const auto files = directory.files();
  for (const char* name : {"old.rad", "old.hoo", "old.axi"}) {
    EXPECT_EQ(files.at(name).size(), 294u) << name;
    EXPECT_TRUE(files.at(name).starts_with("          r(microns)")) << name;
  }
}

// Ten cylinders of 30 points: every file 311 lines of 40 characters, the
// three radius columns identical, every interface radius written twice.
TEST(ResultFiles, LargestSystemFillsEveryLineAndSharesTheRadiusColumn) {
  ScratchDirectory directory;
  CylinderSystem system{};
  system.cylinderCount = 10;
  system.pointCount = 30;
  for (std::size_t i = 1; i <= 10; ++i) {
    system.outerRadius[i] = static_cast<Real>(i) * 1e-5L;
    for (std::size_t d = 0; d <= 30; ++d) {
      system.stresses.sigmar[i][d] = -static_cast<Real>(i * 1000 + d) * 1e5L;
      system.stresses.sigmah[i][d] = static_cast<Real>(d) * 1e6L;
      system.stresses.sigmaz[i][d] = static_cast<Real>(i) * 1e6L;
    }
  }
  runWriter(system, (directory.path() / "ten").string());
  const auto files = directory.files();
  ASSERT_EQ(files.size(), 3u);
  std::vector<std::vector<std::string>> tables;
  for (const char* name : {"ten.rad", "ten.hoo", "ten.axi"}) {
    EXPECT_EQ(files.at(name).size(), 13062u) << name;
    tables.push_back(linesOf(files.at(name)));
    ASSERT_EQ(tables.back().size(), 311u) << name;
    for (const std::string& line : tables.back()) EXPECT_EQ(line.size(), 40u) << line;
  }
  for (std::size_t n = 1; n < 311; ++n) {
    EXPECT_EQ(tables[0][n].substr(0, 20), tables[1][n].substr(0, 20)) << n;
    EXPECT_EQ(tables[0][n].substr(0, 20), tables[2][n].substr(0, 20)) << n;
  }
  // Line 1 + 31 k is point 0 of cylinder k + 1; the line before it ends
  // cylinder k at the same radius.
  for (std::size_t k = 1; k < 10; ++k) {
    const std::size_t first = 1 + 31 * k;
    EXPECT_EQ(tables[0][first - 1].substr(0, 20), tables[0][first].substr(0, 20)) << k;
    EXPECT_EQ(tables[2][first].substr(20), tables[2][first + 30].substr(20)) << k;
  }
  EXPECT_EQ(tables[0][1], " 0.00000000000E+0000-1.00000000000E+0002");
  EXPECT_EQ(tables[0][310], " 1.00000000000E+0002-1.00300000000E+0003");
}

}  // namespace
}  // namespace coax
