// The text of a real in scientific notation, as the console and the result
// files write it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/cylinder_system.h"

namespace coax {

// The number in width - 8 significant digits (2 to 18) and eight more
// characters, e.g. "1.50000000000E+0001" in width 20 or "4.0E+0002" in width
// 7, without the blanks that fill a wider width.
struct RealText {
  std::array<char, 26> chars{};
  std::size_t length = 0;
  std::string_view view() const { return {chars.data(), length}; }
};
RealText realText(Real value, int width);

// The 20 characters of realText(value, 20), twelve digits, written straight
// into `out`: the result files' field.
void putTwelveDigitText(char* out, const Real& value);

// The same right-aligned in the width: " 1.50000000000E+0001" in width 20.
std::string formatReal(Real value, int width);

}  // namespace coax
