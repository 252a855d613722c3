#include "textio/leading_digits.h"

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

// A small fixed-size natural number, enough for a significand times 10^40.
class Natural {
 public:
  explicit Natural(std::uint64_t value) { limbs_[0] = value; }

  void multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs_) {
      const Wide product = static_cast<Wide>(limb) * factor + carry;
      limb = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
  }
  void multiplyByPowerOfTen(int exponent) {
    for (; exponent >= 19; exponent -= 19) multiply(10000000000000000000ull);
    std::uint64_t factor = 1;
    while (exponent-- > 0) factor *= 10;
    multiply(factor);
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

// floor(n x log10(2)), for |n| well below 2000.
int floorLog10OfPowerOfTwo(int n) { return (n * 78913) >> 18; }

// Exact integer arithmetic for magnitudes from about 1e-23 to 1e18, where
// the program's results lie; false elsewhere.
bool convertDirectly(Real value, DecimalForm& form) {
  const Extended parts = decompose(value);
  if (parts.significand == 0) return false;
  const int bitLength = 64 - std::countl_zero(parts.significand) + parts.twos;
  if (bitLength < -80 || bitLength > 61 || parts.twos >= 0) return false;
  int exponent = floorLog10OfPowerOfTwo(bitLength - 1);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = 17 - exponent;
    if (scale < 0 || scale > 40) return false;
    Natural scaled(parts.significand);
    scaled.multiplyByPowerOfTen(scale);
    std::uint64_t digits = 0;
    if (!scaled.shiftRightRounded(-parts.twos, digits)) return false;
    if (digits >= tenToThe18) {
      ++exponent;
    } else if (digits < tenToThe18 / 10) {
      --exponent;
    } else {
      for (int i = leadingDigitCount - 1; i >= 0; --i) {
        form.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + digits % 10);
        digits /= 10;
      }
      form.exponent = exponent;
      return true;
    }
  }
  return false;
}

// The C library's conversion of long double is exact for the whole range.
// Writing a number must never raise an arithmetic fault, whatever traps the
// run has enabled, so it runs with every exception held.
DecimalForm convertByLibrary(Real value) {
  // The magnitude, made by clearing the sign bit rather than by arithmetic.
  unsigned char bytes[sizeof(Real)];
  std::memcpy(bytes, &value, sizeof bytes);
  bytes[9] = static_cast<unsigned char>(bytes[9] & 0x7F);
  Real magnitude;
  std::memcpy(&magnitude, bytes, sizeof bytes);
  std::fenv_t saved;
  feholdexcept(&saved);
  char text[48];
  // "d.ddddddddddddddddde+XXXX"
  std::snprintf(text, sizeof text, "%.*Le", leadingDigitCount - 1, magnitude);
  fesetenv(&saved);
  DecimalForm form;
  form.digits[0] = text[0];
  std::memcpy(form.digits.data() + 1, text + 2, leadingDigitCount - 1);
  form.exponent = std::atoi(text + leadingDigitCount + 2);
  return form;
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

DecimalForm leadingDecimalForm(Real value) {
  DecimalForm form;
  if (convertDirectly(value, form)) return form;
  return convertByLibrary(value);
}

}  // namespace coax
