// A TOML syntax error said in the study reader's words: the parser's own
// descriptions quote raw line ends, name its internals and say what it
// expected rather than what to write.
#pragma once

#include <string>
#include <string_view>

#include "study/study_file.h"

namespace coax::study {

struct SyntaxFault {
  Location location;
  std::string message;  // one line
};

// The fault that the parser describes as `description` ("Error while
// parsing boolean: expected 'true', saw 'te'") at `at` in `text`.
SyntaxFault syntaxFault(std::string_view description, std::string_view text, Location at);

// `text` with every control character written as an escape (\n, \t, \x01),
// so that a message stays on one line.
std::string printable(std::string_view text);

}  // namespace coax::study
