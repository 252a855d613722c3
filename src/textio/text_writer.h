// Writing text and numbers: the same rules for the console and the result
// files. Every line ends with CR LF.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/cylinder_system.h"
#include "textio/text_stream.h"

namespace coax {

// The text right-aligned in the width; never cut.
void writeText(TextSink& sink, std::string_view text, int width = 0);
// Decimal digits, "-" when negative, right-aligned in the width; never cut.
void writeInteger(TextSink& sink, long value, int width = 0);
// Scientific notation with width - 8 significant digits (2 to 18), e.g.
// " 1.50000000000E+0001" in width 20 or " 4.0E+0002" in width 7.
void writeReal(TextSink& sink, Real value, int width);
void writeLineEnd(TextSink& sink);

// The number as writeReal writes it, without the blanks that fill a wider
// width: width - 8 digits (2 to 18) and eight more characters.
struct RealText {
  std::array<char, 26> chars{};
  std::size_t length = 0;
  std::string_view view() const { return {chars.data(), length}; }
};
RealText realText(Real value, int width);

// The exact text writeReal writes, blanks included.
std::string formatReal(Real value, int width);

inline constexpr std::string_view lineEnd = "\r\n";

}  // namespace coax
