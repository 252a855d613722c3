// A number written outside the dialogue, taken as the dialogue takes an
// answer line: the blanks and control characters before it are skipped, the
// run of characters after them is the number, and the rest of the line is
// ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace coax::study {

// The dialogue reads at most this many characters of a real answer, and of
// a whole one.
inline constexpr std::size_t longestRealAnswer = 64;
inline constexpr std::size_t longestWholeAnswer = 32;

// Whether the text can be typed as one answer: no line end and no end mark.
bool isOneAnswerLine(std::string_view text);

// The characters the dialogue reads as the number: the first run of
// characters above the blank. Empty when the text has none.
std::string_view answerField(std::string_view text);

// The whole number an answer line means, when it is one and its field fits
// the dialogue's.
std::optional<std::int32_t> wholeAnswer(std::string_view text);

}  // namespace coax::study
