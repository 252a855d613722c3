// Writing text and numbers: the same rules for the console and the result
// files. Every line ends with CR LF.
#pragma once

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

// The exact text writeReal writes, for callers that assemble whole lines.
std::string formatReal(Real value, int width);

inline constexpr std::string_view lineEnd = "\r\n";

}  // namespace coax
