// Reading the user's answers from standard input (or any TextSource).
//
// Line ends are CR, CR LF or a lone LF. The byte 26 is an end mark: the line
// skip, the line read and the number reads stop in front of it without
// consuming it. Every read discards the rest of its line. A malformed number
// ends the run through the fatal stop with code 106.
#pragma once

#include <string>

#include "model/cylinder_system.h"
#include "textio/text_stream.h"

namespace coax {

inline constexpr char endMark = 26;

// An answer and whether reading it ran out of input: it met the end of input
// or (number and line reads) stopped in front of an end mark, so that every
// later read of the same kind would give the same answer again.
template <typename T>
struct Answer {
  T value{};
  bool inputExhausted = false;
};

// The first character of the answer line (26 at the end of input, 13 or 10 on
// an empty line, in which case the following line is consumed as well).
Answer<char> readCharAnswer(TextSource& in);
// A whole number, decimal or "$" hexadecimal, kept as its low 16 bits; 0 at
// the end of input.
Answer<Integer> readIntegerAnswer(TextSource& in);
// A real, correctly rounded to the nearest extended value; 0 at the end of
// input.
Answer<Real> readRealAnswer(TextSource& in);
// The text of one line, at most maxLength characters, blanks kept.
Answer<std::string> readLineAnswer(TextSource& in, int maxLength = maxTextLength);
// Discards the rest of the current line; returns whether it met the end of
// input or stopped in front of an end mark.
bool skipAnswerLine(TextSource& in);

}  // namespace coax
