// The forms an answer may take where a number is asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/cylinder_system.h"

namespace coax {

// An optional sign, then decimal digits with a value from -2147483648 to
// 2147483647, or "$" and hexadecimal digits that fit in 32 bits, taken as a
// two's-complement number ("$FFFFFFFF" is -1). The whole text must match.
std::optional<std::int32_t> parseWholeNumber(std::string_view text);

// An optional sign, decimal digits, optionally "." and digits, optionally
// "E"/"e" and an exponent from -4998 to 4998 in the whole-number form; at least
// one digit or the point before the exponent. Correctly rounded to the
// nearest extended value; a value beyond the extended range is invalid.
std::optional<Real> parseRealNumber(std::string_view text);

}  // namespace coax
