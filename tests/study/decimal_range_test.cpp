// The values of a study's ranges as the texts the variants type: worked out
// from the decimal texts, rounded to 15 significant digits, ties to even.
#include "study/decimal_range.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace coax::study {
namespace {

using Texts = std::vector<std::string>;

struct RangeCase {
  const char* what;
  const char* from;
  const char* to;
  std::size_t count;
  Texts expected;
};

std::string caseName(const ::testing::TestParamInfo<RangeCase>& param) {
  std::string name = param.param.what;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class LinearRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(LinearRange, GivesTheExactStepsRounded) {
  const RangeCase& c = GetParam();
  EXPECT_EQ(linearRange(c.from, c.to, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearRange,
    ::testing::Values(
        // Steps of 1/3 that only the rounding to 15 digits can write.
        RangeCase{"thirds", "0", "1", 4, {"0", "0.333333333333333", "0.666666666666667", "1"}},
        RangeCase{"through zero", "-1", "1", 5, {"-1", "-0.5", "0", "0.5", "1"}},
        RangeCase{"downwards", "12", "7.1", 3, {"12", "9.55", "7.1"}},
        // The ends stay as written; the steps are written without trailing zeros.
        RangeCase{"ends as written", "7.10", "7.3000", 3, {"7.10", "7.2", "7.3000"}},
        // A 16th digit of exactly 5 rounds to the even 15th digit, either way;
        // anything beyond it rounds up.
        RangeCase{"tie to even, down", "0", "2.00000000000001", 3, {"0", "1", "2.00000000000001"}},
        RangeCase{"tie to even, up",
                  "0",
                  "2.00000000000003",
                  3,
                  {"0", "1.00000000000002", "2.00000000000003"}},
        RangeCase{"just above a tie",
                  "0",
                  "2.0000000000000100002",
                  3,
                  {"0", "1.00000000000001", "2.0000000000000100002"}},
        RangeCase{"negative tie",
                  "0",
                  "-2.00000000000003",
                  3,
                  {"0", "-1.00000000000002", "-2.00000000000003"}},
        // Rounding up carries through every digit.
        RangeCase{"carry", "0", "2.99999999999999999", 3, {"0", "1.5", "2.99999999999999999"}},
        // Plain for a leading digit from 10^-4 to 10^14, an E exponent beyond.
        RangeCase{"small plain", "0", "0.0003", 4, {"0", "0.0001", "0.0002", "0.0003"}},
        RangeCase{"small exponent", "0", "3e-7", 4, {"0", "1E-7", "2E-7", "3e-7"}},
        RangeCase{"large plain", "1e14", "3e14", 3, {"1e14", "200000000000000", "3e14"}},
        RangeCase{"large exponent", "1e15", "3.5E15", 3, {"1e15", "2.25E15", "3.5E15"}},
        // Ends 9996 decades apart: the exact sum needs thousands of digits.
        RangeCase{"ten thousand decades", "1e-4998", "1e4998", 3, {"1e-4998", "5E4997", "1e4998"}},
        RangeCase{"signed exponents and point forms", "+.5e+1", "-5.", 3, {"+.5e+1", "0", "-5."}}),
    caseName);

TEST(LinearRangeSteps, TenthsFrom7Point1To12AreExactDecimals) {
  Texts expected;
  for (int tenths = 71; tenths <= 120; ++tenths) {
    expected.push_back(tenths % 10 == 0
                           ? std::to_string(tenths / 10)
                           : std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
  }
  EXPECT_EQ(linearRange("7.1", "12", 50), expected);
}

TEST(LogRange, GivesGeometricStepsToFifteenDigits) {
  EXPECT_EQ(logRange("1", "400", 3), (Texts{"1", "20", "400"}));
  EXPECT_EQ(logRange("1", "1000", 4), (Texts{"1", "10", "100", "1000"}));
  EXPECT_EQ(logRange("2", "8", 3), (Texts{"2", "4", "8"}));
  // sqrt(2) = 1.41421356237309505 rounds up at the 15th digit.
  EXPECT_EQ(logRange("1", "2", 3), (Texts{"1", "1.4142135623731", "2"}));
  EXPECT_EQ(logRange("400", "1", 3), (Texts{"400", "20", "1"}));
  EXPECT_EQ(logRange("1e-5", "1e5", 3), (Texts{"1e-5", "1", "1e5"}));
}

// Ends far outside the range of a double, and further apart than the
// extended range: the powers of ten are kept apart from the digits.
TEST(LogRange, KeepsFifteenDigitsAcrossThousandsOfDecades) {
  EXPECT_EQ(logRange("1e-3000", "1e3000", 3), (Texts{"1e-3000", "1", "1e3000"}));
  EXPECT_EQ(logRange("2e-4000", "8e4000", 3), (Texts{"2e-4000", "4", "8e4000"}));
  EXPECT_EQ(logRange("1e-4000", "2e4000", 3)[1], "1.4142135623731");
  EXPECT_EQ(logRange("1", "1e4500", 4), (Texts{"1", "1E1500", "1E3000", "1e4500"}));
}

TEST(RangeRefusals, CountBelowTwoAndLogThroughZero) {
  EXPECT_THROW(linearRange("1", "2", 1), std::invalid_argument);
  EXPECT_THROW(logRange("1", "2", 0), std::invalid_argument);
  EXPECT_THROW(logRange("0", "2", 3), std::domain_error);
  EXPECT_THROW(logRange("1", "-2", 3), std::domain_error);
  EXPECT_THROW(linearRange("1x", "2", 3), std::invalid_argument);
  EXPECT_THROW(linearRange("1", "e5", 3), std::invalid_argument);
}

}  // namespace
}  // namespace coax::study
