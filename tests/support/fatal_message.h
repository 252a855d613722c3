// Recognising the fatal stop's message in a transcript.
#pragma once

#include <string_view>

namespace coax::testing {

// Whether `text` ends with `before` directly followed by
// "Runtime error NNN at XXXX:XXXX." and CR LF, NNN being the code.
bool endsWithFatalMessage(std::string_view text, std::string_view before, int code);

}  // namespace coax::testing
