// The 18 leading significant decimal digits of an extended real, correctly
// rounded (ties to even) from its exact stored value.
#pragma once

#include <array>
#include <cstdint>

#include "model/cylinder_system.h"

namespace coax {

inline constexpr int leadingDigitCount = 18;

// The digits as one integer: the value is digits x 10^(exponent - 17).
struct LeadingDigits {
  std::uint64_t digits = 0;  // from 10^17 to 10^18 - 1
  int exponent = 0;
};

struct DecimalForm {
  std::array<char, leadingDigitCount> digits{};  // '0'..'9', the first non-zero
  int exponent = 0;                              // the value is d.ddd... x 10^exponent
};

// The fields of an extended real's encoding, read from its bytes without any
// arithmetic, so reading them never raises a fault.
struct ExtendedBits {
  bool negative = false;
  int biasedExponent = 0;         // 0x7FFF for infinities and NaNs, 0 for subnormals
  std::uint64_t significand = 0;  // with its explicit integer bit
};
ExtendedBits extendedBits(Real value);

// For a finite, non-zero value; its sign is ignored. Raise no arithmetic
// fault.
LeadingDigits leadingDigits(Real value);
DecimalForm leadingDecimalForm(Real value);

}  // namespace coax
