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

// The eight decimal digits of n < 10^8 as characters, the first in the
// lowest byte: the halves, quarters and single digits split in parallel
// lanes of one register, each lane's quotient by a multiply and shift that is
// exact for the lane's range, with no loop and no table.
inline std::uint64_t eightDigits(std::uint32_t n) {
  const std::uint64_t halves = (n / 10000) | (static_cast<std::uint64_t>(n % 10000) << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
  const std::uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000Full;
  return (tens | ((quarters - tens * 10) << 8)) + 0x3030303030303030ull;
}

// The four decimal digits of n < 10^4 as characters, the first in the
// lowest byte, in the same way.
std::uint32_t fourDigits(std::uint32_t n) {
  const std::uint32_t hundreds = (n * 5243) >> 19;
  const std::uint32_t halves = hundreds | ((n - hundreds * 100) << 16);
  const std::uint32_t tens = ((halves * 103) >> 10) & 0x000F000Fu;
  return (tens | ((halves - tens * 10) << 8)) + 0x30303030u;
}

// Writes `number` (below 10^count) as 16 or, past 16 digits, 24 decimal
// digits just before `end`: the leading zeros fall before the wanted ones.
void putDigits(char* end, std::uint64_t number, int count) {
  constexpr std::uint64_t tenToThe8 = 100000000;
  const std::uint64_t low = eightDigits(static_cast<std::uint32_t>(number % tenToThe8));
  std::memcpy(end - 8, &low, 8);
  const std::uint64_t upper = number / tenToThe8;
  const std::uint64_t middle = eightDigits(static_cast<std::uint32_t>(upper % tenToThe8));
  std::memcpy(end - 16, &middle, 8);
  if (count <= 16) return;
  const std::uint64_t high = eightDigits(static_cast<std::uint32_t>(upper / tenToThe8));
  std::memcpy(end - 24, &high, 8);
}

// `digits` holds `count` digits, the first of them before the point.
RealText compose(bool negative, std::uint64_t digits, int exponent, int count) {
  // The digits are written 16 or 24 at a time, ending where the last one
  // belongs; their leading zeros fall into the room before the text, or onto
  // its first two characters, which are written afterwards.
  constexpr std::ptrdiff_t room = 12;  // 16 digits for the 2 of the narrowest text
  char buffer[room + sizeof(RealText::chars)] = {};
  char* const out = buffer + room;
  putDigits(out + 2 + count, digits, count);
  out[0] = negative ? '-' : ' ';
  out[1] = out[2];
  out[2] = '.';
  out[count + 2] = 'E';
  out[count + 3] = exponent < 0 ? '-' : '+';
  // The extended range needs at most four exponent digits (4951).
  const std::uint32_t exponentDigits = fourDigits(static_cast<std::uint32_t>(std::abs(exponent)));
  std::memcpy(out + count + 4, &exponentDigits, 4);
  RealText text;
  std::memcpy(text.chars.data(), out, text.chars.size());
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
