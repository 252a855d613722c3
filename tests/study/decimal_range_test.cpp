// The values of a study's ranges as the texts the variants type: worked out
// from the decimal texts, rounded to 15 significant digits, ties to even.
#include "study/decimal_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "numbers/number_syntax.h"
#include "study/range_values.h"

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

// The power of ten of a text's leading digit; nullopt for zero.
std::optional<long> leadingPower(const std::string& text) {
  std::string digits;
  long point = -1;
  long exponent = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == 'e' || c == 'E') {
      exponent = std::stol(text.substr(i + 1));
      break;
    }
    if (c == '.') point = static_cast<long>(digits.size());
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return std::nullopt;
  const long whole = point < 0 ? static_cast<long>(digits.size()) : point;
  return exponent + whole - 1 - static_cast<long>(first);
}

// A range's values are worked out where they are used only when the bounds
// on their powers of ten show that each reads as a number: the bounds hold
// for every value.
TEST(DecimalRange, EveryValueLiesWithinItsPowersOfTen) {
  const struct {
    const char* from;
    const char* to;
    std::size_t count;
    DecimalRange::Scale scale;
  } ranges[] = {
      {"-1", "1", 1000001, DecimalRange::Scale::linear},
      {"-3.7E-40", "5", 999, DecimalRange::Scale::linear},
      {"0", "9.99999999999999999", 7, DecimalRange::Scale::linear},
      {"123456789", "-0.001", 4096, DecimalRange::Scale::linear},
      {"1e-30", "9.999e30", 5000, DecimalRange::Scale::log},
      {"7", "7.000000000001", 300, DecimalRange::Scale::log},
      {"0.9999999999999999", "1000", 77, DecimalRange::Scale::log},
  };
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::string(r.from) + " " + r.to);
    const DecimalRange range(r.from, r.to, r.count, r.scale);
    for (std::size_t i = 0; i < r.count; ++i) {
      const std::string text = range.text(i);
      const auto power = leadingPower(text);
      if (!power) continue;
      ASSERT_GE(*power, range.leastPower()) << text;
      ASSERT_LE(*power, range.greatestPower()) << text;
    }
  }
}

// Threads that take a range's values in different orders get each one
// worked out once, as the serial expansion writes it.
TEST(RangeValues, AnyOrderOnManyThreadsGivesTheSerialValuesOnce) {
  const std::size_t count = 50000;
  const std::vector<std::string> serial = linearRange("-1.5", "7.25E3", count);
  const RangeValues values(DecimalRange("-1.5", "7.25E3", count, DecimalRange::Scale::linear));
  ASSERT_EQ(values.size(), count);
  std::vector<std::vector<const WrittenNumber*>> seen(6);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::size_t> order(count);
      for (std::size_t i = 0; i < count; ++i) order[i] = i;
      std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(t)));
      seen[t].resize(count);
      for (const std::size_t i : order) seen[t][i] = &values[i];
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < count; ++i) {
    const WrittenNumber& value = *seen[0][i];
    ASSERT_EQ(value.text, serial[i]);
    const Real read = *parseRealNumber(serial[i]);
    ASSERT_EQ(std::memcmp(&value.value, &read, 10), 0) << serial[i];
    for (const auto& other : seen) ASSERT_EQ(other[i], &value);
  }
  EXPECT_THROW(values[count], std::out_of_range);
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
