// Reading the result files back: the numbers as written, every breach of the
// layout refused with its line, and the cylinders found from the radii.
#include "output/result_file_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/plot_fixture.h"

namespace coax::resultfile {
namespace {

using testing::FixturePoint;
using testing::resultFileBytes;

struct FieldCase {
  const char* text;
  Real value;
  bool negative;
  const char* digits;
  int exponent;
};

TEST(ResultFileReader, FieldsReadAsWrittenIntoExtendedValues) {
  const FieldCase cases[] = {
      {" 1.50000000000E+0001", 15.0L, false, "150000000000", 1},
      {"-7.88517450000E+0002", -788.51745L, true, "788517450000", 2},
      {" 7.27863860528E+0002", 727.863860528L, false, "727863860528", 2},
      {" 1.00000000000E-0009", 1e-9L, false, "100000000000", -9},
      {" 5.50369648793E+0000", 5.50369648793L, false, "550369648793", 0},
      {" 1.00000000000E+4000", 1e4000L, false, "100000000000", 4000},
      {" 0.00000000000E+0000", 0.0L, false, "000000000000", 0},
  };
  for (const FieldCase& c : cases) {
    const auto field = parseField(c.text);
    ASSERT_TRUE(field) << c.text;
    EXPECT_EQ(field->value, c.value) << c.text;
    EXPECT_EQ(field->text, c.text);
    EXPECT_EQ(field->negative, c.negative) << c.text;
    EXPECT_EQ(field->digits, c.digits) << c.text;
    EXPECT_EQ(field->exponent, c.exponent) << c.text;
  }
}

TEST(ResultFileReader, NegativeZeroKeepsItsSign) {
  const auto field = parseField("-0.00000000000E+0000");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->value, 0.0L);
  EXPECT_TRUE(std::signbit(field->value));
}

TEST(ResultFileReader, FieldsOutsideTheLayoutAreRefused) {
  const char* cases[] = {
      "1.50000000000E+0001 ",  // shifted left
      "+1.50000000000E+0001",  // a plus sign column
      " 1,50000000000E+0001",  // decimal comma
      " 1.50000000000e+0001",  // lower-case exponent mark
      " 1.5000000000E+00001",  // eleven digits, five exponent digits
      " 1.50000000000E 0001",  // no exponent sign
      " 1.5000000000x E+001",  // a letter among the digits
      " 1.50000000000E+001",   // nineteen columns
      "                 NAN",  // what the writer prints for values it never produces
      "                +INF",
      " 1.18973149536E+4932",  // beyond the extended range
  };
  for (const char* text : cases) EXPECT_FALSE(parseField(text)) << '"' << text << '"';
}

// The small fixture run's radial file with one change made to its bytes.
struct DamageCase {
  const char* what;
  std::string bytes;
  const char* message;
};

std::string smallRadialFile() { return resultFileBytes(Table::radial, testing::smallRun()); }

std::string replaced(std::string bytes, std::size_t position, std::size_t count,
                     const std::string& by) {
  return bytes.replace(position, count, by);
}

TEST(ResultFileReader, DamagedFilesAreRefusedAtTheirLine) {
  const std::string good = smallRadialFile();
  const std::size_t line3 = 2 * lineBytes;
  const DamageCase cases[] = {
      {"empty", "", "empty, no header line"},
      {"header only", good.substr(0, lineBytes), "no data lines after the header"},
      {"hoop header", resultFileBytes(Table::hoop, testing::smallRun()),
       "line 1 is not the header of a .rad file"},
      {"short header", good.substr(1), "line 1 has 39 characters, not 40"},
      {"short line", replaced(good, line3, 1, ""), "line 3 has 39 characters, not 40"},
      {"long line", replaced(good, line3, 0, " "), "line 3 has 41 characters, not 40"},
      {"LF alone", replaced(good, line3 + 40, 1, ""), "line 3 does not end with CR LF"},
      {"CR alone", replaced(good, line3 + 41, 1, ""), "line 3 has 81 characters, not 40"},
      {"last line end missing", good.substr(0, good.size() - 2), "line 7 does not end with CR LF"},
      {"unfinished last line", good + " 7.5", "line 8 does not end with CR LF"},
      {"empty line at the end", good + "\r\n", "line 8 has 0 characters, not 40"},
      {"tab for a blank", replaced(good, line3, 1, "\t"),
       "line 3: columns 1-20 do not hold a number of the layout"},
      {"bad stress", replaced(good, line3 + 33, 1, "x"),
       "line 3: columns 21-40 do not hold a number of the layout"},
      {"fields run together", replaced(good, line3 + 20, 1, "+"),
       "line 3: columns 21-40 do not hold a number of the layout"},
  };
  for (const DamageCase& c : cases) {
    try {
      parseResultFile(c.bytes, Table::radial);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ReadError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.what;
    }
  }
}

TEST(ResultFileReader, ReadsEveryDataLineInFileOrder) {
  const auto lines =
      parseResultFile(resultFileBytes(Table::hoop, testing::smallRun()), Table::hoop);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3].radius.value, 15.0L);
  EXPECT_EQ(lines[3].stress.value, -640.5L);
  EXPECT_EQ(lines[5].radius.text, " 7.50000000000E+0001");
}

// The three files of a run whose stresses are given by the radius alone.
std::array<std::vector<DataLine>, 3> runFiles(const std::vector<Real>& radii) {
  std::vector<FixturePoint> points;
  for (Real r : radii) points.push_back({r, {r * 2, -r, r + 1}});
  std::array<std::vector<DataLine>, 3> files;
  for (std::size_t k = 0; k < tables.size(); ++k) {
    files[k] = parseResultFile(resultFileBytes(tables[k], points), tables[k]);
  }
  return files;
}

const std::array<std::string, 3> names = {"b.rad", "b.hoo", "b.axi"};

// `count` cylinders of `intervals` equal steps between the given radii.
std::vector<Real> cylinderRadii(const std::vector<Real>& outer, int intervals) {
  std::vector<Real> radii;
  Real inner = 0;
  for (Real r : outer) {
    const Real step = (r - inner) / intervals;
    for (int d = 0; d <= intervals; ++d) radii.push_back(d * step + inner);
    inner = r;
  }
  return radii;
}

TEST(ResultFileReader, CombinesTheThreeFilesIntoNumberedSamplePoints) {
  const ResultSet results = combineResultFiles(runFiles(cylinderRadii({15, 75}, 10)), names);
  EXPECT_EQ(results.cylinderCount, 2);
  EXPECT_EQ(results.pointCount, 10);
  ASSERT_EQ(results.points.size(), 22u);
  const SamplePoint& inner = results.points[10];
  const SamplePoint& outer = results.points[11];
  EXPECT_EQ(inner.cylinder, 1);
  EXPECT_EQ(inner.point, 10);
  EXPECT_EQ(outer.cylinder, 2);
  EXPECT_EQ(outer.point, 0);
  EXPECT_EQ(outer.radius.value, 15.0L);
  EXPECT_EQ(outer.stress[0].value, 30.0L);
  EXPECT_EQ(outer.stress[1].value, -15.0L);
  EXPECT_EQ(outer.stress[2].value, 16.0L);
}

struct ShapeCase {
  std::vector<Real> outer;
  int intervals;
};

// With few points per cylinder, a multiple of the true count also meets at
// interfaces (ten cylinders of 3 points look like five of 6 or two of 15).
TEST(ResultFileReader, FindsEveryShapeOfRunEvenWhereMultiplesFitToo) {
  const ShapeCase cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2},
      {{1, 2, 3, 4, 5, 6}, 3},
      {{15, 75}, 2},
      {{15, 75}, 30},
      {{4, 5, 9, 12, 20, 21.5L, 30, 42, 60, 75}, 30},
      {{1e-3L, 1e6L}, 7},
  };
  for (const ShapeCase& c : cases) {
    const ResultSet results =
        combineResultFiles(runFiles(cylinderRadii(c.outer, c.intervals)), names);
    EXPECT_EQ(results.cylinderCount, static_cast<int>(c.outer.size()));
    EXPECT_EQ(results.pointCount, c.intervals);
  }
}

// The last point of a cylinder is computed, the first of the next is the
// typed radius: in the twelfth digit they may differ either way.
TEST(ResultFileReader, InterfaceRadiiMayDifferInTheirLastDigit) {
  for (Real last : {14.9999999999L, 15.0000000001L}) {
    std::vector<Real> radii = cylinderRadii({15, 75}, 4);
    radii[4] = last;
    const ResultSet results = combineResultFiles(runFiles(radii), names);
    EXPECT_EQ(results.cylinderCount, 2);
    EXPECT_EQ(results.pointCount, 4);
  }
}

struct BadSetCase {
  const char* what;
  std::array<std::vector<DataLine>, 3> files;
  const char* message;
};

TEST(ResultFileReader, RefusesFilesThatDoNotBelongTogetherOrToARun) {
  const std::vector<Real> good = cylinderRadii({15, 75}, 2);
  auto differentRadius = runFiles(good);
  differentRadius[1][2] = runFiles(cylinderRadii({16, 75}, 2))[0][2];
  auto shorter = runFiles(good);
  shorter[2].pop_back();
  std::vector<Real> backwards = cylinderRadii({15, 30, 75}, 2);
  backwards[7] = 20;
  std::vector<Real> repeated = good;
  repeated[1] = 0;
  const BadSetCase cases[] = {
      {"radius differs", differentRadius, "b.hoo: line 4: the radius differs from that of b.rad"},
      {"a line short", shorter, "b.axi has 5 data lines, b.rad 6"},
      {"no interface", runFiles({0, 1, 2, 3, 4, 5}),
       "b.rad: the 6 data lines do not form the cylinders of a run (2 to 10 cylinders of 3 to 31 "
       "points, "
       "each interface radius twice)"},
      {"seven lines", runFiles({0, 1, 2, 2, 3, 4, 5}),
       "b.rad: the 7 data lines do not form the cylinders of a run (2 to 10 cylinders of 3 to 31 "
       "points, "
       "each interface radius twice)"},
      {"off the axis", runFiles({1, 2, 3, 3, 4, 5}), "b.rad: line 2: the first radius is not 0"},
      {"backwards", runFiles(backwards),
       "b.rad: line 9: the radius is smaller than on the line before"},
      {"repeated in the core", runFiles(repeated),
       "b.rad: line 3: the radius is not larger than on the line before"},
  };
  for (const BadSetCase& c : cases) {
    try {
      combineResultFiles(c.files, names);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ReadError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace coax::resultfile
