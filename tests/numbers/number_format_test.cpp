#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbers/leading_digits.h"
#include "textio/text_writer.h"

namespace coax {
namespace {

struct RealCase {
  Real value;
  int width;
  const char* expected;
};

// The rendering rules: significant digits from the width, the 18 leading
// digits of the exact stored value, the cut decided upwards on those digits.
const RealCase realCases[] = {
    // Width 20: twelve digits, exactly twenty characters.
    {15.0L, 20, " 1.50000000000E+0001"},
    {-123.456L, 20, "-1.23456000000E+0002"},
    {0.001L, 20, " 1.00000000000E-0003"},
    {0.0L, 20, " 0.00000000000E+0000"},
    {-0.0L, 20, "-0.00000000000E+0000"},
    {9.99999999999951L, 20, " 1.00000000000E+0001"},  // carry through every nine
    {1234567.891234567L, 20, " 1.23456789123E+0006"},
    {727.862261L, 20, " 7.27862261000E+0002"},
    {-788.51745L, 20, "-7.88517450000E+0002"},
    {-9.999999999995L, 20, "-1.00000000000E+0001"},
    {1.000000000005L, 20, " 1.00000000001E+0000"},  // tie on the 18-digit form
    {1.0e-6L, 20, " 1.00000000000E-0006"},
    // Width 7: two digits, ten characters (wider than the width).
    {400.0L, 7, " 4.0E+0002"},
    {0.19L, 7, " 1.9E-0001"},
    {226.0L, 7, " 2.3E+0002"},
    {4.34L, 7, " 4.3E+0000"},
    {-1.5L, 7, "-1.5E+0000"},
    {0.0L, 7, " 0.0E+0000"},
    {2.25L, 7, " 2.3E+0000"},   // a tie goes upwards
    {0.345L, 7, " 3.5E-0001"},  // stored just below 0.345, but 3.45000... in 18 digits
    {9.95L, 7, " 1.0E+0001"},   // the carry raises the exponent
    {0.01L, 7, " 1.0E-0002"},
    {200.0L, 7, " 2.0E+0002"},
    {-0.0L, 7, "-0.0E+0000"},
    // Other widths: at least 2 and at most 18 digits, blanks fill a wider width.
    {1.0L / 3.0L, 26, " 3.33333333333333333E-0001"},
    {1.0L / 3.0L, 30, "     3.33333333333333333E-0001"},
    {2.0L / 3.0L, 26, " 6.66666666666666667E-0001"},
    {123.0L, 0, " 1.2E+0002"},
    {123.0L, 11, " 1.23E+0002"},
    // The extremes of the extended range, subnormals included.
    {LDBL_MAX, 20, " 1.18973149536E+4932"},
    {-LDBL_MAX, 26, "-1.18973149535723177E+4932"},
    {LDBL_MIN, 20, " 3.36210314311E-4932"},
    {LDBL_TRUE_MIN, 20, " 3.64519953188E-4951"},
    {LDBL_TRUE_MIN * 3, 7, " 1.1E-4950"},
    {LDBL_MIN / 2, 20, " 1.68105157156E-4932"},
    {1.0e4000L, 20, " 1.00000000000E+4000"},
    {18446744073709551615.0L, 26, " 1.84467440737095516E+0019"},
};

TEST(WriteReal, RendersEveryCaseExactly) {
  for (const RealCase& c : realCases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(formatReal(c.value, c.width), c.expected);
    MemorySink sink;
    writeReal(sink, c.value, c.width);
    EXPECT_EQ(sink.text(), c.expected);
  }
}

TEST(WriteReal, KeepsItsWidthForEveryMagnitude) {
  // Walk the whole exponent range in both widths the program uses.
  for (Real value = LDBL_TRUE_MIN; std::isfinite(value); value *= 7.77L) {
    for (Real signedValue : {value, -value}) {
      EXPECT_EQ(formatReal(signedValue, 20).size(), 20u) << static_cast<double>(signedValue);
      EXPECT_EQ(formatReal(signedValue, 7).size(), 10u);
    }
  }
}

TEST(WriteReal, DigitsReadBackWithinHalfAUnitOfTheLastPlace) {
  for (Real value = 1.0e-300L; value < 1.0e300L; value *= 1.6180339887L) {
    const std::string text = formatReal(value, 20);
    const Real readBack = std::strtold(text.c_str(), nullptr);
    const int exponent = std::atoi(text.c_str() + 16) * (text[15] == '-' ? -1 : 1);
    const Real halfUnit = 0.5L * std::pow(10.0L, static_cast<Real>(exponent - 11));
    EXPECT_LE(std::fabs(readBack - value), halfUnit * (1 + 1e-15L)) << text;
  }
}

// The 18 leading digits must be those of the C library's exact conversion,
// over the whole range and at the ties between two 18-digit neighbours.
TEST(LeadingDigits, AgreeWithTheExactLibraryConversion) {
  std::mt19937_64 random(20261222);
  std::vector<Real> values = {
      1.0L,     0.1L,     1e-23L,        1e-24L,  1e18L,      9.99999999999999999e17L,
      LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, 1.5e-6L, 727.862261L};
  for (int i = 0; i < 200000; ++i) {
    // Random significands at random scales, most of them where results lie.
    const int scale = i % 4 == 0 ? static_cast<int>(random() % 32000) - 16400
                                 : static_cast<int>(random() % 200) - 140;
    values.push_back(std::ldexp(static_cast<Real>(random() | (1ull << 63)), scale));
    // Exact ties: an 18-digit integer and a half.
    values.push_back(static_cast<Real>(100000000000000000ull + random() % 900000000000000000ull) +
                     0.5L);
  }
  for (Real value : values) {
    char expected[48];
    std::snprintf(expected, sizeof expected, "%.17Le", value);
    const DecimalForm form = leadingDecimalForm(value);
    char actual[48];
    std::snprintf(actual, sizeof actual, "%c.%.17se%+03d", form.digits[0], form.digits.data() + 1,
                  form.exponent);
    ASSERT_STREQ(actual, expected);
  }
}

// The text the rendering rules give from the library's exact 18 digits:
// the cut to `count` digits decided upwards on them, the exponent in four.
std::string cutLibraryText(Real value, int count) {
  char exact[48];
  std::snprintf(exact, sizeof exact, "%.17Le", std::fabs(value));
  std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 17);
  int exponent = std::atoi(exact + 20);
  const bool up = digits[static_cast<std::size_t>(count)] >= '5';
  digits.resize(static_cast<std::size_t>(count));
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits[0] = '1';
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  }
  char text[48];
  std::snprintf(text, sizeof text, "%c%c.%sE%c%04d", std::signbit(value) ? '-' : ' ', digits[0],
                digits.c_str() + 1, exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

// Every width from 2 to 18 digits, over the edges of the exact integer
// arithmetic's ranges (the bit lengths where its number of limbs or its
// reach changes, the decades at either end) and random values.
TEST(WriteReal, EveryWidthCutsTheLibraryDigitsUpwards) {
  std::mt19937_64 random(20261224);
  std::vector<Real> values = {
      1e-23L,        1e-19L,   1e-2L, 1e18L,  9.99999999999999999e17L, 9.9999999999999999995e-3L,
      LDBL_TRUE_MIN, LDBL_MAX, 0.5L,  4951.0L};
  for (int bitLength : {-82, -81, -80, -79, -66, -65, -64, -63, -7, -6, -5, -4, 0, 1, 60, 61, 62}) {
    for (std::uint64_t significand : {1ull << 63, ~0ull, (1ull << 63) | 1,
                                      static_cast<std::uint64_t>(random()) | (1ull << 63)}) {
      values.push_back(std::ldexp(static_cast<Real>(significand), bitLength - 64));
    }
  }
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::ldexp(static_cast<Real>(random() | (1ull << 63)),
                                static_cast<int>(random() % 220) - 160));
  }
  for (Real value : values) {
    for (Real signedValue : {value, -value}) {
      for (int count = 2; count <= 18; ++count) {
        ASSERT_EQ(formatReal(signedValue, count + 8), cutLibraryText(signedValue, count));
      }
    }
  }
}

// The result files' field writer takes its twelve digits from one product
// where it can, and must give realText's twenty characters everywhere: at
// the cut's ties and next to them (the 18-digit rounding decides there),
// where the carry raises the exponent, at the edges of its reach and beyond
// them, for random bit patterns and for the values a run writes.
TEST(PutTwelveDigitText, IsTheTwentyCharactersOfRealText) {
  std::mt19937_64 random(20261225);
  std::vector<Real> values = {0.0L,
                              -0.0L,
                              LDBL_MAX,
                              LDBL_MIN,
                              LDBL_TRUE_MIN,
                              1.0e12L,
                              1.0e-8L,
                              9.99999999999949e11L,
                              9.9999999999995e11L,
                              0x1p63L,
                              0x1p-63L,
                              0x1p-64L,
                              std::numeric_limits<Real>::infinity(),
                              std::numeric_limits<Real>::quiet_NaN()};
  for (const RealCase& c : realCases) values.push_back(c.value);
  // Decimal ties of the cut and near-ties, parsed from their texts, with
  // their neighbours: the twelfth digit followed by 5, by 4999.. and 5000..1.
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t digits = 100000000000ull + random() % 900000000000ull;
    const int exponent = static_cast<int>(random() % 40) - 20;
    for (const char* tail : {"5", "49999", "50001", "499999", "500001", "4999995", "5000005"}) {
      char text[64];
      std::snprintf(text, sizeof text, "%llu%se%d", static_cast<unsigned long long>(digits), tail,
                    exponent);
      const Real value = std::strtold(text, nullptr);
      values.push_back(value);
      values.push_back(std::nextafter(value, 0.0L));
      values.push_back(std::nextafter(value, 1.0e4000L));
    }
    // Twelve nines and what follows them: the carry to the next power of ten.
    values.push_back(std::strtold(
        ("999999999999" + std::to_string(random() % 1000000) + "e" + std::to_string(exponent))
            .c_str(),
        nullptr));
  }
  for (int power = -30; power <= 30; ++power) {
    const Real value = std::pow(10.0L, static_cast<Real>(power));
    for (Real v = value, n = 0; n < 4; ++n) v = std::nextafter(v, 0.0L), values.push_back(v);
    for (Real v = value, n = 0; n < 4; ++n) values.push_back(v), v = std::nextafter(v, 1.0e4000L);
  }
  // Random significands at every binary exponent near the single product's
  // reach and far from it, and random bit patterns of the whole range.
  for (int i = 0; i < 200000; ++i) {
    const int scale = i % 5 == 0 ? static_cast<int>(random() % 32700) - 16445
                                 : static_cast<int>(random() % 180) - 130;
    values.push_back(std::ldexp(static_cast<Real>(random() | (1ull << 63)), scale));
  }
  for (Real value : values) {
    for (Real signedValue : {value, -value}) {
      const RealText expected = realText(signedValue, 20);
      char field[20];
      putTwelveDigitText(field, signedValue);
      ASSERT_EQ(std::string_view(field, 20), expected.view()) << expected.view();
    }
  }
}

TEST(WriteText, RightAlignsWithoutCutting) {
  struct Case {
    const char* text;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {"abc", 6, "   abc"}, {"abc", 3, "abc"}, {"abcdef", 3, "abcdef"},
      {"abc", 0, "abc"},    {"", 2, "  "},     {" r(microns)", 20, "          r(microns)"},
  };
  for (const Case& c : cases) {
    MemorySink sink;
    writeText(sink, c.text, c.width);
    EXPECT_EQ(sink.text(), c.expected);
  }
}

TEST(WriteInteger, RightAlignsDecimalDigits) {
  struct Case {
    long value;
    int width;
    const char* expected;
  };
  const Case cases[] = {{7, 3, "  7"},  {10, 3, " 10"}, {1234, 3, "1234"},
                        {-5, 3, " -5"}, {0, 0, "0"},    {-32768, 0, "-32768"}};
  for (const Case& c : cases) {
    MemorySink sink;
    writeInteger(sink, c.value, c.width);
    EXPECT_EQ(sink.text(), c.expected);
  }
}

TEST(WriteLineEnd, IsCarriageReturnLineFeed) {
  MemorySink sink;
  writeText(sink, "x");
  writeLineEnd(sink);
  EXPECT_EQ(sink.text(), "x\r\n");
}

}  // namespace
}  // namespace coax
