// Scientific notation for the console and the result files. The 18 leading
// digits are the correctly rounded digits of the exact stored extended value; the cut to the
// printed digit count is then made on those 18 digits, ties going upwards.
#include "numbers/number_format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numbers/leading_digits.h"

namespace coax {
namespace {

constexpr std::array<std::uint64_t, leadingDigitCount + 1> powersOfTen = [] {
  std::array<std::uint64_t, leadingDigitCount + 1> table{};
  table[0] = 1;
  for (std::size_t k = 1; k < table.size(); ++k) table[k] = table[k - 1] * 10;
  return table;
}();

// "00" to "99": numbers are written two digits at a time.
constexpr std::array<char, 200> digitPairs = [] {
  std::array<char, 200> table{};
  for (std::size_t n = 0; n < 100; ++n) {
    table[2 * n] = static_cast<char>('0' + n / 10);
    table[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return table;
}();

std::uint64_t powerOfTen(int exponent) { return powersOfTen[static_cast<std::size_t>(exponent)]; }

// Keeps `count` of the 18 digits; a following digit of 5 or more rounds up,
// the carry running through nines and, past the first digit, raising the
// exponent. The digit after the kept ones is 5 or more exactly when the
// dropped part is at least half a unit of the last kept digit.
LeadingDigits cutDigits(LeadingDigits leading, int count) {
  if (count >= leadingDigitCount) return leading;
  const std::uint64_t unit = powerOfTen(leadingDigitCount - count);
  LeadingDigits kept{leading.digits / unit, leading.exponent};
  if (leading.digits % unit >= unit / 2) ++kept.digits;
  if (kept.digits == powerOfTen(count)) {
    kept.digits = powerOfTen(count - 1);
    ++kept.exponent;
  }
  return kept;
}

// Writes the low `count` decimal digits of `number` (at most 8 of them) just
// before `end`, two at a time in 32-bit arithmetic.
void putShortDigits(char* end, std::uint32_t number, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &digitPairs[2 * (number % 100)], 2);
    number /= 100;
  }
  if (count == 1) *--end = static_cast<char>('0' + number % 10);
}

// Writes `number` as exactly `count` decimal digits just before `end`.
void putDigits(char* end, std::uint64_t number, int count) {
  constexpr int chunk = 8;
  for (; count > chunk; count -= chunk) {
    putShortDigits(end, static_cast<std::uint32_t>(number % powerOfTen(chunk)), chunk);
    number /= powerOfTen(chunk);
    end -= chunk;
  }
  putShortDigits(end, static_cast<std::uint32_t>(number), count);
}

// `digits` holds `count` digits, the first of them before the point.
RealText compose(bool negative, std::uint64_t digits, int exponent, int count) {
  RealText text;
  char* const out = text.chars.data();
  out[0] = negative ? '-' : ' ';
  // All digits from position 2 on; then the first moves before the point.
  putDigits(out + 2 + count, digits, count);
  out[1] = out[2];
  out[2] = '.';
  out[count + 2] = 'E';
  out[count + 3] = exponent < 0 ? '-' : '+';
  // The extended range needs at most four exponent digits (4951).
  putShortDigits(out + count + 8, static_cast<std::uint32_t>(std::abs(exponent)), 4);
  text.length = static_cast<std::size_t>(count) + 8;
  return text;
}

// Values the program never produces (its arithmetic traps first), written
// in the same number of characters so that a column stays aligned.
RealText nonFinite(bool negative, bool isNan, int count) {
  const std::string_view body = isNan ? "NAN" : (negative ? "-INF" : "+INF");
  RealText text;
  text.length = static_cast<std::size_t>(count) + 8;
  std::memset(text.chars.data(), ' ', text.length - body.size());
  std::memcpy(text.chars.data() + text.length - body.size(), body.data(), body.size());
  return text;
}

}  // namespace

RealText realText(Real value, int width) {
  // The value is taken apart by its bits: no arithmetic touches it, so
  // writing never raises a fault.
  const ExtendedBits bits = extendedBits(value);
  const int count = std::clamp(width - 8, 2, leadingDigitCount);
  if (bits.biasedExponent == 0x7FFF) {
    return nonFinite(bits.negative, (bits.significand << 1) != 0, count);
  }
  if (bits.significand == 0) return compose(bits.negative, 0, 0, count);
  const LeadingDigits kept = cutDigits(leadingDigits(value), count);
  return compose(bits.negative, kept.digits, kept.exponent, count);
}

std::string formatReal(Real value, int width) {
  const RealText text = realText(value, width);
  std::string padded;
  if (static_cast<long>(text.length) < width) {
    padded.assign(static_cast<std::size_t>(width) - text.length, ' ');
  }
  padded.append(text.view());
  return padded;
}

}  // namespace coax
