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

// 10^0 to 10^19, the largest that 64 bits hold.
constexpr std::array<std::uint64_t, 20> powersOfTen = [] {
  std::array<std::uint64_t, 20> table{};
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

__extension__ typedef unsigned __int128 Wide;

constexpr int twelve = 12;
constexpr std::uint64_t tenToThe11 = 100000000000ull;
constexpr std::uint64_t tenToThe12 = 1000000000000ull;

constexpr int maxDirectScale = static_cast<int>(powersOfTen.size()) - 1;

// floor(n x log10(2)), for |n| well below 2000.
int floorLog10OfPowerOfTwo(int n) { return (n * 78913) >> 18; }

// The twelve digits the cut of the 18 leading digits gives, taken from the
// exact value scaled to twelve digits: significand x 10^scale in one 128-bit
// product, shifted right by the binary exponent. The 18 digits are the
// scaled value's integer part and its six decimals rounded, so the cut goes
// upwards exactly when the fraction is at least one half, unless it lies
// within half a millionth of one half: there the rounding of the 18 digits
// decides, and that is left to the exact 18 digits (false). False as well
// for zero, subnormals and magnitudes from 1e11 up or below about 1e-8,
// which no single product reaches.
inline bool twelveDigitsDirectly(std::uint64_t significand, int biasedExponent,
                                 LeadingDigits& kept) {
  const int shift = 16383 + 63 - biasedExponent;  // the value is significand / 2^shift
  if ((significand >> 63) == 0 || shift <= 0 || shift >= 128) return false;
  // The decimal exponent, or one less: the value lies in [2^(63 - shift), 2^(64 - shift)).
  int exponent = floorLog10OfPowerOfTwo(63 - shift);
  const int scale = twelve - 1 - exponent;
  if (scale < 0 || scale > maxDirectScale) return false;
  const Wide product = static_cast<Wide>(significand) * powerOfTen(scale);
  const Wide whole = product >> shift;
  if ((whole >> 64) != 0) return false;
  auto integer = static_cast<std::uint64_t>(whole);
  // The fraction's leading 64 bits; the bits below them cannot move it out
  // of the band around one half tested below.
  auto fraction = static_cast<std::uint64_t>((product << (128 - shift)) >> 64);
  if (integer >= tenToThe12) {
    // One decade more: a tenth of the scaled value, the fraction to within
    // a few units of its last bit.
    const std::uint64_t last = integer % 10;
    integer /= 10;
    fraction = last * 0x1999999999999999ull + fraction / 10;
    ++exponent;
  }
  // 2^-19 of a unit is more than half a millionth.
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  constexpr std::uint64_t band = std::uint64_t{1} << 45;
  if (fraction - (half - band) <= 2 * band) return false;
  kept = {integer + (fraction >> 63), exponent};
  if (kept.digits == tenToThe12) {
    kept.digits = tenToThe11;
    ++kept.exponent;
  }
  return true;
}

// Twelve digits (below 10^12) as " d.dddddddddddE+dddd", in stores of
// whole words; the later ones overwrite the ends of the earlier.
inline void putTwelveDigits(char* out, bool negative, std::uint64_t digits, int exponent) {
  constexpr std::uint64_t tenToThe8 = 100000000;
  const std::uint32_t leading = fourDigits(static_cast<std::uint32_t>(digits / tenToThe8));
  const std::uint64_t head = static_cast<std::uint64_t>(negative ? '-' : ' ') |
                             (static_cast<std::uint64_t>(leading & 0xFFu) << 8) |
                             (std::uint64_t{'.'} << 16) |
                             (static_cast<std::uint64_t>(leading >> 8) << 24);
  std::memcpy(out, &head, 8);
  const std::uint64_t trailing = eightDigits(static_cast<std::uint32_t>(digits % tenToThe8));
  std::memcpy(out + 6, &trailing, 8);
  const char mark[2] = {'E', exponent < 0 ? '-' : '+'};
  std::memcpy(out + 14, mark, 2);
  const std::uint32_t exponentDigits = fourDigits(static_cast<std::uint32_t>(std::abs(exponent)));
  std::memcpy(out + 16, &exponentDigits, 4);
}

}  // namespace

void putTwelveDigitText(char* out, const Real& value) {
  unsigned char bytes[sizeof(Real)];
  std::memcpy(bytes, &value, sizeof bytes);
  std::uint64_t significand;
  std::memcpy(&significand, bytes, 8);
  const bool negative = (bytes[9] & 0x80) != 0;
  const int biasedExponent = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
  LeadingDigits kept;
  if (twelveDigitsDirectly(significand, biasedExponent, kept)) {
    putTwelveDigits(out, negative, kept.digits, kept.exponent);
    return;
  }
  if (biasedExponent == 0x7FFF) {
    const RealText text = realText(value, twelve + 8);
    std::memcpy(out, text.chars.data(), twelve + 8);
    return;
  }
  if (significand == 0) {
    putTwelveDigits(out, negative, 0, 0);
    return;
  }
  kept = cutDigits(leadingDigits(value), twelve);
  putTwelveDigits(out, negative, kept.digits, kept.exponent);
}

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
