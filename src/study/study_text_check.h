// The checks of a study file's bytes made before the TOML parser sees them.
// The parser (toml++ 3.3) overflows its stack on keys of very many dotted
// parts, reaches undefined behaviour on most characters beyond ASCII outside
// comments, and asserts on a few misplaced brackets; none of these can be
// part of a study, so they are refused here with a message of their own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "study/study_file.h"

namespace coax::study {

// No study needs more: a list of a million values of 64 characters each
// fits, with room to spare.
inline constexpr std::size_t largestStudyFile = 64 * 1024 * 1024;

struct TextFault {
  Location location;
  std::string message;
};

// The first part of `text` that is refused before parsing, if any: a file
// larger than largestStudyFile, a character beyond ASCII outside a comment,
// a dotted key of more than 8 parts, lists and tables nested more than 8
// deep, a table header that is not [name] or [[name]], and a "}" where a
// list's value belongs.
std::optional<TextFault> findTextFault(std::string_view text);

}  // namespace coax::study
