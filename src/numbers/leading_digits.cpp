#include "numbers/leading_digits.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace coax {
namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t tenToThe18 = 1000000000000000000ull;

struct Extended {
  std::uint64_t significand;  // the explicit 64-bit significand
  int twos;                   // the value is significand x 2^twos
};

Extended decompose(Real value) {
  const ExtendedBits bits = extendedBits(value);
  return {bits.significand, (bits.biasedExponent == 0 ? 1 : bits.biasedExponent) - 16383 - 63};
}

constexpr int maxScale = 40;

// 10^0 to 10^40, exactly, in three 64-bit limbs (10^40 < 2^133), least
// significant first: a table lookup in place of repeated multiplication.
using PowerOfTen = std::array<std::uint64_t, 3>;
constexpr std::array<PowerOfTen, maxScale + 1> powersOfTen = [] {
  std::array<PowerOfTen, maxScale + 1> table{};
  table[0][0] = 1;
  for (std::size_t k = 1; k < table.size(); ++k) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const Wide product = static_cast<Wide>(table[k - 1][i]) * 10 + carry;
      table[k][i] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
  }
  return table;
}();

// A small fixed-size natural number: a significand times 10^0 to 10^40,
// which needs at most 197 bits.
class Natural {
 public:
  Natural(std::uint64_t significand, int scale) {
    const PowerOfTen& power = powersOfTen[static_cast<std::size_t>(scale)];
    const Wide low = static_cast<Wide>(significand) * power[0];
    const Wide middle = static_cast<Wide>(significand) * power[1] + (low >> 64);
    const Wide high = static_cast<Wide>(significand) * power[2] + (middle >> 64);
    limbs_ = {static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(middle),
              static_cast<std::uint64_t>(high), static_cast<std::uint64_t>(high >> 64)};
  }
  // Divides by 2^shift, rounding to nearest with ties to even; false if the
  // quotient does not fit in 64 bits.
  bool shiftRightRounded(int shift, std::uint64_t& quotient) const {
    const int limb = shift / 64;
    const int bit = shift % 64;
    if (limb + 1 >= limbCount) return false;
    for (int i = limb + 2; i < limbCount; ++i) {
      if (limbs_[static_cast<std::size_t>(i)] != 0) return false;
    }
    const Wide top = (static_cast<Wide>(limbs_[static_cast<std::size_t>(limb + 1)]) << 64) |
                     limbs_[static_cast<std::size_t>(limb)];
    const Wide shifted = top >> bit;
    if ((shifted >> 64) != 0) return false;
    quotient = static_cast<std::uint64_t>(shifted);
    if (shift == 0) return true;
    // The discarded part against one half.
    const int halfBit = shift - 1;
    if (!bitAt(halfBit)) return true;
    if ((quotient & 1) != 0 || anyBitBelow(halfBit)) ++quotient;
    return true;
  }

 private:
  static constexpr int limbCount = 4;
  bool bitAt(int index) const {
    return ((limbs_[static_cast<std::size_t>(index / 64)] >> (index % 64)) & 1) != 0;
  }
  bool anyBitBelow(int index) const {
    const int limb = index / 64;
    for (int i = 0; i < limb; ++i) {
      if (limbs_[static_cast<std::size_t>(i)] != 0) return true;
    }
    const std::uint64_t mask = (std::uint64_t{1} << (index % 64)) - 1;
    return (limbs_[static_cast<std::size_t>(limb)] & mask) != 0;
  }
  std::array<std::uint64_t, limbCount> limbs_{};
};

// Rounds wide / 2^shift to nearest, ties to even, where `below` holds bits
// under those of `wide` (only whether any is set matters); false if the
// quotient does not fit in 64 bits. Needs 0 < shift < 128.
bool roundedQuotient(Wide wide, bool below, int shift, std::uint64_t& quotient) {
  const Wide shifted = wide >> shift;
  if ((shifted >> 64) != 0) return false;
  quotient = static_cast<std::uint64_t>(shifted);
  const Wide half = static_cast<Wide>(1) << (shift - 1);
  if ((wide & half) == 0) return true;
  if ((quotient & 1) != 0 || below || (wide & (half - 1)) != 0) ++quotient;
  return true;
}

// significand x 10^scale / 2^shift rounded, in 128-bit arithmetic where the
// product's bits that matter fit in two limbs (every value from about 1e-19
// up); the three-limb Natural elsewhere.
bool scaledRounded(std::uint64_t significand, int scale, int shift, std::uint64_t& quotient) {
  const PowerOfTen& power = powersOfTen[static_cast<std::size_t>(scale)];
  if (power[1] == 0 && shift < 128) {
    return roundedQuotient(static_cast<Wide>(significand) * power[0], false, shift, quotient);
  }
  if (power[2] == 0 && shift > 64 && shift < 192) {
    // Below 2^128 x 2^64: the low limb only tells whether any bit is set.
    const Wide low = static_cast<Wide>(significand) * power[0];
    const Wide upper = static_cast<Wide>(significand) * power[1] + (low >> 64);
    return roundedQuotient(upper, static_cast<std::uint64_t>(low) != 0, shift - 64, quotient);
  }
  return Natural(significand, scale).shiftRightRounded(shift, quotient);
}

// floor(n x log10(2)), for |n| well below 2000.
int floorLog10OfPowerOfTwo(int n) { return (n * 78913) >> 18; }

// Exact integer arithmetic for magnitudes from about 1e-23 to 1e18, where
// the program's results lie; false elsewhere.
bool convertDirectly(Real value, LeadingDigits& leading) {
  const Extended parts = decompose(value);
  if (parts.significand == 0) return false;
  const int bitLength = 64 - std::countl_zero(parts.significand) + parts.twos;
  if (bitLength < -80 || bitLength > 61 || parts.twos >= 0) return false;
  int exponent = floorLog10OfPowerOfTwo(bitLength - 1);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = 17 - exponent;
    if (scale < 0 || scale > maxScale) return false;
    std::uint64_t digits = 0;
    if (!scaledRounded(parts.significand, scale, -parts.twos, digits)) return false;
    if (digits >= tenToThe18) {
      ++exponent;
    } else if (digits < tenToThe18 / 10) {
      --exponent;
    } else {
      leading = {digits, exponent};
      return true;
    }
  }
  return false;
}

// The C library's conversion of long double is exact for the whole range.
// Writing a number must never raise an arithmetic fault, whatever traps the
// run has enabled, so it runs with every exception held.
LeadingDigits convertByLibrary(Real value) {
  // The magnitude, made from the bits rather than by arithmetic. An
  // encoding without its integer bit (which no arithmetic produces, and
  // which the library would print as "nan") is first brought into canonical
  // form, so it reads as the same number as in convertDirectly.
  ExtendedBits bits = extendedBits(value);
  if (bits.biasedExponent != 0 && (bits.significand >> 63) == 0) {
    const int shift = std::min(std::countl_zero(bits.significand), bits.biasedExponent - 1);
    bits.significand <<= shift;
    bits.biasedExponent -= shift;
    if ((bits.significand >> 63) == 0) bits.biasedExponent = 0;
  }
  unsigned char bytes[sizeof(Real)] = {};
  std::memcpy(bytes, &bits.significand, 8);
  bytes[8] = static_cast<unsigned char>(bits.biasedExponent & 0xFF);
  bytes[9] = static_cast<unsigned char>(bits.biasedExponent >> 8);
  Real magnitude;
  std::memcpy(&magnitude, bytes, sizeof bytes);
  std::fenv_t saved;
  feholdexcept(&saved);
  char text[48];
  // "d.ddddddddddddddddde+XXXX"
  std::snprintf(text, sizeof text, "%.*Le", leadingDigitCount - 1, magnitude);
  fesetenv(&saved);
  LeadingDigits leading;
  for (int i = 0; i <= leadingDigitCount; ++i) {
    if (i != 1) leading.digits = leading.digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  leading.exponent = std::atoi(text + leadingDigitCount + 2);
  return leading;
}

}  // namespace

ExtendedBits extendedBits(Real value) {
  unsigned char bytes[sizeof(Real)];
  std::memcpy(bytes, &value, sizeof bytes);
  ExtendedBits bits;
  bits.negative = (bytes[9] & 0x80) != 0;
  bits.biasedExponent = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
  std::memcpy(&bits.significand, bytes, 8);
  return bits;
}

LeadingDigits leadingDigits(Real value) {
  LeadingDigits leading;
  if (convertDirectly(value, leading)) return leading;
  return convertByLibrary(value);
}

DecimalForm leadingDecimalForm(Real value) {
  LeadingDigits leading = leadingDigits(value);
  DecimalForm form;
  for (int i = leadingDigitCount - 1; i >= 0; --i) {
    form.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + leading.digits % 10);
    leading.digits /= 10;
  }
  form.exponent = leading.exponent;
  return form;
}

}  // namespace coax
