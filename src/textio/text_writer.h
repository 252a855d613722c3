// Writing text and numbers: the same rules for the console and the result
// files. Every line ends with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "model/cylinder_system.h"
#include "numbers/number_format.h"
#include "textio/text_stream.h"

namespace coax {

// The text right-aligned in the width; never cut.
void writeText(TextSink& sink, std::string_view text, int width = 0);
// Decimal digits, "-" when negative, right-aligned in the width; never cut.
void writeInteger(TextSink& sink, long value, int width = 0);
// The real as formatReal gives it: scientific notation right-aligned in the
// width.
void writeReal(TextSink& sink, Real value, int width);
void writeLineEnd(TextSink& sink);

inline constexpr std::string_view lineEnd = "\r\n";

}  // namespace coax
