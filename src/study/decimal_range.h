// The values of a range in a study file, as decimal texts that the dialogue
// reads: each value is the text a variant types, so it is worked out from the
// decimal texts of the ends, never from binary approximations of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace coax::study {

// The decimal texts taken here: an optional sign, digits with an optional
// point (at least one digit), an optional "E"/"e" and a decimal exponent.
// A malformed text, or a count below 2 or above 2^32 + 1, throws
// std::invalid_argument.
//
// Both ranges start with `from` and end with `to`, as written. The values
// between are rounded to 15 significant digits, ties to even, and written
// with no trailing zeros: plainly for a decimal exponent from -4 to 14
// ("7.2", "0.0001", "120000"), otherwise as digits and an "E" exponent
// ("1.5E-7", "2.5E20").

// from + i*(to - from)/(count - 1), worked out exactly before the rounding.
std::vector<std::string> linearRange(std::string_view from, std::string_view to, std::size_t count);

// from * (to/from)^(i/(count - 1)); both ends must be greater than zero
// (std::domain_error otherwise).
std::vector<std::string> logRange(std::string_view from, std::string_view to, std::size_t count);

}  // namespace coax::study
