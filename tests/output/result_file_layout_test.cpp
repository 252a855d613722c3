// The result-file layout: headers, data lines and the names formed from a
// prefix.
#include "output/result_file_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace coax::resultfile {
namespace {

TEST(ResultFileLayout, HeaderLinesRightAlignBothHeadersInTwentyColumns) {
  EXPECT_EQ(headerLine(Table::radial), "          r(microns)         sigmar(MPa)\r\n");
  EXPECT_EQ(headerLine(Table::hoop), "          r(microns)         sigmah(MPa)\r\n");
  EXPECT_EQ(headerLine(Table::axial), "          r(microns)         sigmaz(MPa)\r\n");
}

TEST(ResultFileLayout, TablesAreInFileOrderWithTheirExtensions) {
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(extension(tables[0]), ".rad");
  EXPECT_EQ(extension(tables[1]), ".hoo");
  EXPECT_EQ(extension(tables[2]), ".axi");
}

struct DataLineCase {
  Real radius;
  Real stress;
  const char* line;
};

TEST(ResultFileLayout, DataLinesAreTwoTwentyCharacterNumbers) {
  const DataLineCase cases[] = {
      {15.0L, 727.862261L, " 1.50000000000E+0001 7.27862261000E+0002\r\n"},
      {15.0L, -788.51745L, " 1.50000000000E+0001-7.88517450000E+0002\r\n"},
      {0.0L, 0.0L, " 0.00000000000E+0000 0.00000000000E+0000\r\n"},
      {75.0L, -0.0L, " 7.50000000000E+0001-0.00000000000E+0000\r\n"},
      {13.5L, 1.0e-9L, " 1.35000000000E+0001 1.00000000000E-0009\r\n"},
      {1.0e4L, 9.99999999999951L, " 1.00000000000E+0004 1.00000000000E+0001\r\n"},
  };
  for (const DataLineCase& c : cases) {
    const std::string line = dataLine(c.radius, c.stress);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), lineBytes);
  }
}

TEST(ResultFileLayout, FileSizeCountsTheHeaderLine) {
  EXPECT_EQ(fileSize(2 * 11), 966u);
  EXPECT_EQ(fileSize(2 * 3), 294u);
  EXPECT_EQ(fileSize(10 * 31), 13062u);
}

struct NameCase {
  std::size_t prefixLength;
  const char* radial;  // what follows the prefix (or its cut) in each name
  const char* hoop;
  const char* axial;
  std::size_t keptPrefix;
};

TEST(ResultFileLayout, NamesAreCutToSeventyNineCharactersWhileTheyStayDistinct) {
  const NameCase cases[] = {
      {0, ".rad", ".hoo", ".axi", 0},
      {4, ".rad", ".hoo", ".axi", 4},
      {75, ".rad", ".hoo", ".axi", 75},
      {76, ".ra", ".ho", ".ax", 76},
      {77, ".r", ".h", ".a", 77},
      // From 78 characters on the cut names would be equal: full names.
      {78, ".rad", ".hoo", ".axi", 78},
      {100, ".rad", ".hoo", ".axi", 100},
      {255, ".rad", ".hoo", ".axi", 255},
  };
  for (const NameCase& c : cases) {
    std::string prefix;
    for (std::size_t k = 0; k < c.prefixLength; ++k)
      prefix.push_back(static_cast<char>('a' + k % 26));
    const auto names = fileNames(prefix);
    const std::string kept = prefix.substr(0, c.keptPrefix);
    EXPECT_EQ(names[0], kept + c.radial) << c.prefixLength;
    EXPECT_EQ(names[1], kept + c.hoop) << c.prefixLength;
    EXPECT_EQ(names[2], kept + c.axial) << c.prefixLength;
  }
}

TEST(ResultFileLayout, BlanksAndPathsInThePrefixAreKept) {
  const auto names = fileNames(" sub/my run ");
  EXPECT_EQ(names[0], " sub/my run .rad");
  EXPECT_EQ(names[2], " sub/my run .axi");
}

}  // namespace
}  // namespace coax::resultfile
