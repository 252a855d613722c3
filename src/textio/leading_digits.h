// The 18 leading significant decimal digits of an extended real, correctly
// rounded (ties to even) from its exact stored value.
#pragma once

#include <array>

#include "model/cylinder_system.h"

namespace coax {

inline constexpr int leadingDigitCount = 18;

struct DecimalForm {
  std::array<char, leadingDigitCount> digits{};  // '0'..'9', the first non-zero
  int exponent = 0;                              // the value is d.ddd... x 10^exponent
};

// For a finite, non-zero magnitude. Raises no arithmetic fault.
DecimalForm leadingDecimalForm(Real magnitude);

}  // namespace coax
