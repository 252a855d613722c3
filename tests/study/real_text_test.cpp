// The shortest texts of the study tables read back as the very values.
#include "study/real_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_syntax.h"

namespace coax::study {
namespace {

Real fromBits(std::uint64_t significand, std::uint16_t signAndExponent) {
  Real value = 0;
  unsigned char bytes[sizeof(Real)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &signAndExponent, 2);
  std::memcpy(&value, bytes, 10);
  return value;
}

TEST(ShortestText, EveryFiniteValueReadsBackExactly) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    // A normal extended value has the significand's top bit set, a
    // subnormal one (exponent field 0) has it clear.
    const bool subnormal = i % 10 == 0;
    const std::uint64_t top = std::uint64_t{1} << 63;
    const std::uint64_t significand = subnormal ? random() & (top - 1) : random() | top;
    const auto exponent = static_cast<std::uint16_t>((subnormal ? 0 : 1 + random() % 0x7FFD) +
                                                     (random() & 1) * 0x8000);
    const Real value = fromBits(significand, exponent);
    const std::string text = shortestText(value);
    const auto back = parseRealNumber(text);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(std::memcmp(&*back, &value, 10), 0) << text;
  }
}

// The study's own digit search covers the magnitudes of study values; it
// must agree with the standard library's general algorithm character for
// character, which answers everywhere else.
TEST(ShortestText, AgreesWithTheStandardLibrarysShortestForm) {
  std::mt19937_64 random(1222);
  std::uniform_int_distribution<int> exponents(16383 - 40, 16383 + 66);
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    if (i % 7 == 0) significand = std::uint64_t{1} << 63;                  // a power of two
    if (i % 11 == 0) significand &= ~std::uint64_t{0} << (random() % 60);  // short values
    const auto exponent = static_cast<std::uint16_t>(exponents(random) + (random() & 1) * 0x8000);
    const Real value = fromBits(significand, exponent);
    char expected[64];
    const auto written = std::to_chars(expected, expected + sizeof expected, value);
    ASSERT_EQ(shortestText(value), std::string(expected, written.ptr));
  }
  for (const Real value : {7.1L, 0.001L, 1e-4L, 1e5L, 123456.0L, 0.1L, 0.5L, 12345678901234567.0L,
                           1.5e-7L, 9.999999999999999999e-8L, 4.34e-6L, 400e9L}) {
    char expected[64];
    const auto written = std::to_chars(expected, expected + sizeof expected, value);
    EXPECT_EQ(shortestText(value), std::string(expected, written.ptr));
  }
}

// Every binary exponent of the digit search and a little beyond, with the
// significands where it is most fragile: a power of two (whose interval is
// narrower below), its neighbours, the largest significand, and short ones
// whose texts are exact and whose digits end in zeros.
TEST(ShortestText, AgreesWithTheStandardLibraryAtEveryExponentOfTheSearch) {
  const std::uint64_t top = std::uint64_t{1} << 63;
  const std::uint64_t significands[] = {top,
                                        top + 1,
                                        top + 2,
                                        ~std::uint64_t{0},
                                        ~std::uint64_t{0} - 1,
                                        top | (std::uint64_t{5} << 60),
                                        top | (std::uint64_t{0x3D} << 55),
                                        0xCCCCCCCCCCCCCCCDu,
                                        0xA000000000000000u};
  for (int field = 16383 - 100; field <= 16383 + 70; ++field) {
    for (const std::uint64_t significand : significands) {
      for (const int sign : {0, 0x8000}) {
        const Real value = fromBits(significand, static_cast<std::uint16_t>(field + sign));
        char expected[64];
        const auto written = std::to_chars(expected, expected + sizeof expected, value);
        ASSERT_EQ(shortestText(value), std::string(expected, written.ptr))
            << std::hex << significand << std::dec << " " << field;
      }
    }
  }
}

TEST(ShortestText, WrittenValuesKeepTheirShortForm) {
  const struct {
    Real value;
    const char* text;
  } cases[] = {
      {7.1L, "7.1"},
      {-800, "-800"},
      {0.19L, "0.19"},
      {1e-7L, "1e-07"},
      {0, "0"},
      {-0.0L, "-0"},
      {std::numeric_limits<Real>::denorm_min(), "4e-4951"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortestText(c.value), c.text);
  EXPECT_EQ(shortestText(std::numeric_limits<Real>::quiet_NaN()), "nan");
}

// The cache gives each value its own text however the values meet in its
// entries (a few values over and over, so that entries are hit, replaced
// and hit again), and writes nothing beyond the room a text is given.
TEST(ShortestText, TheCacheWritesEachValuesOwnText) {
  std::mt19937_64 random(2412);
  std::vector<Real> values;
  for (int i = 0; i < 600; ++i) {
    values.push_back(fromBits(random() | (std::uint64_t{1} << 63),
                              static_cast<std::uint16_t>(16383 - 30 + random() % 90)));
  }
  values.insert(values.end(), {0.0L, -0.0L, 1e-4950L, -std::numeric_limits<Real>::max(),
                               std::numeric_limits<Real>::infinity(), 7.1L, -800});
  auto cache = std::make_unique<ShortestTextCache>();
  for (int i = 0; i < 20000; ++i) {
    const Real value = values[random() % (i % 2 == 0 ? 20 : values.size())];
    char room[shortestTextSize + 1];
    room[shortestTextSize] = '#';
    char* end = cache->write(room, value);
    ASSERT_EQ(std::string(room + 0, end), shortestText(value)) << i;
    ASSERT_EQ(room[shortestTextSize], '#');
  }
}

}  // namespace
}  // namespace coax::study
