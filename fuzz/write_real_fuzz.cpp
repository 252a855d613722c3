// writeReal on arbitrary 80-bit patterns: always the exact width and layout,
// and the written digits within half a unit in their last place of the exact
// value (plus half a unit of the 18th digit, where the cut is made).
// NaN, infinity and non-canonical encodings are left out: the program's
// arithmetic traps before it could make one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exact_value.h"
#include "textio/text_writer.h"

namespace {

using coax::fuzzing::BigNatural;
using coax::fuzzing::ExactValue;

void check(bool condition) {
  if (!condition) std::abort();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

ExactValue sum(const ExactValue& a, const ExactValue& b) {
  ExactValue result;
  BigNatural nb;
  coax::fuzzing::commonScale(a, b, result.n, nb);
  result.n += nb;
  result.twos = std::min(a.twos, b.twos);
  result.tens = std::min(a.tens, b.tens);
  return result;
}

ExactValue fiveTimesTenTo(int tens) {
  ExactValue value;
  value.n = BigNatural(5);
  value.tens = tens;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  unsigned char bytes[10];
  std::memcpy(bytes, data, 10);
  if (!coax::fuzzing::isCanonicalFinite(bytes)) return 0;
  long double value;
  std::memset(&value, 0, sizeof value);
  std::memcpy(&value, bytes, 10);
  const int width = size > 10 ? data[10] % 41 : 20;

  const std::string text = coax::formatReal(value, width);
  const int count = std::clamp(width - 8, 2, 18);
  const std::size_t length = static_cast<std::size_t>(std::max(width, count + 8));
  check(text.size() == length);
  const std::size_t start = length - static_cast<std::size_t>(count) - 8;
  for (std::size_t i = 0; i < start; ++i) check(text[i] == ' ');
  const std::string number = text.substr(start);
  check(number[0] == (std::signbit(value) ? '-' : ' '));
  check(isDigit(number[1]) && number[2] == '.');
  BigNatural digits;
  for (int i = 0; i < count; ++i) {
    const char c = number[i == 0 ? 1 : static_cast<std::size_t>(i) + 2];
    check(isDigit(c));
    digits.multiplySmall(10);
    digits.addSmall(static_cast<std::uint32_t>(c - '0'));
  }
  const std::size_t e = static_cast<std::size_t>(count) + 2;
  check(number[e] == 'E' && (number[e + 1] == '+' || number[e + 1] == '-'));
  int exponent = 0;
  for (std::size_t i = e + 2; i < e + 6; ++i) {
    check(isDigit(number[i]));
    exponent = exponent * 10 + (number[i] - '0');
  }
  check(number.size() == e + 6);
  if (number[e + 1] == '-') exponent = -exponent;

  const long double magnitude = std::fabs(value);
  if (magnitude == 0) {
    check(digits.isZero() && number[e + 1] == '+' && exponent == 0);
    return 0;
  }
  check(number[1] != '0');
  ExactValue written;
  written.n = digits;
  written.tens = exponent - count + 1;
  const ExactValue exact = coax::fuzzing::exactMagnitude(magnitude);
  ExactValue bound = fiveTimesTenTo(written.tens - 1);
  if (count < 18) bound = sum(bound, fiveTimesTenTo(exponent - 18));
  check(compare(written, sum(exact, bound)) <= 0);
  check(compare(sum(written, bound), exact) >= 0);
  return 0;
}
