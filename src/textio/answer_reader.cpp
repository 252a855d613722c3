#include "textio/answer_reader.h"

#include "numbers/number_syntax.h"
#include "textio/fatal_stop.h"

namespace coax {
namespace {

constexpr int carriageReturn = 13;
constexpr int lineFeed = 10;
constexpr std::size_t integerFieldLimit = 32;
constexpr std::size_t realFieldLimit = 64;

enum class SkipEnd { lineEnd, endOfInput, endMark };

SkipEnd skipToLineEnd(TextSource& in) {
  for (;;) {
    const int c = in.peek();
    if (c == TextSource::endOfInput) return SkipEnd::endOfInput;
    if (c == endMark) return SkipEnd::endMark;
    in.next();
    if (c == carriageReturn) {
      in.lineEndedAtCarriageReturn();
      return SkipEnd::lineEnd;
    }
    if (c == lineFeed) return SkipEnd::lineEnd;
  }
}

// The run of characters above code 32 that makes up a typed number, after
// any number of blanks, control characters and line ends. Empty when the end
// of input or an end mark comes first.
struct NumberField {
  std::string text;
  bool inputExhausted = false;
};

NumberField readNumberField(TextSource& in, std::size_t limit) {
  NumberField field;
  for (;;) {
    const int c = in.peek();
    if (c == TextSource::endOfInput || c == endMark) {
      field.inputExhausted = true;
      return field;
    }
    if (c > 32) break;
    in.next();
  }
  while (field.text.size() < limit) {
    const int c = in.peek();
    if (c == TextSource::endOfInput || c <= 32) break;
    field.text.push_back(static_cast<char>(in.next()));
  }
  return field;
}

bool finishNumberLine(TextSource& in, const NumberField& field) {
  const bool exhausted = skipAnswerLine(in);
  return field.inputExhausted || exhausted;
}

}  // namespace

bool skipAnswerLine(TextSource& in) { return skipToLineEnd(in) != SkipEnd::lineEnd; }

Answer<char> readCharAnswer(TextSource& in) {
  if (in.peek() == TextSource::endOfInput) return {endMark, true};
  const int c = in.next();
  // A taken CR keeps its LF: the pair is one line end, so the skip that
  // follows runs on through the whole next line.
  if (c == carriageReturn) in.lineEndedAtCarriageReturn();
  const bool exhausted = skipToLineEnd(in) == SkipEnd::endOfInput;
  return {static_cast<char>(c), exhausted};
}

Answer<Integer> readIntegerAnswer(TextSource& in) {
  const NumberField field = readNumberField(in, integerFieldLimit);
  Integer value = 0;
  if (!field.text.empty()) {
    const auto number = parseWholeNumber(field.text);
    if (!number) runtimeError(exitcode::invalidNumber);
    value = static_cast<Integer>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(*number)));
  }
  return {value, finishNumberLine(in, field)};
}

Answer<Real> readRealAnswer(TextSource& in) {
  const NumberField field = readNumberField(in, realFieldLimit);
  Real value = 0;
  if (!field.text.empty()) {
    const auto number = parseRealNumber(field.text);
    if (!number) runtimeError(exitcode::invalidNumber);
    value = *number;
  }
  return {value, finishNumberLine(in, field)};
}

Answer<std::string> readLineAnswer(TextSource& in, int maxLength) {
  Answer<std::string> answer;
  while (static_cast<int>(answer.value.size()) < maxLength) {
    const int c = in.peek();
    if (c == TextSource::endOfInput || c == endMark || c == carriageReturn || c == lineFeed) break;
    answer.value.push_back(static_cast<char>(in.next()));
  }
  answer.inputExhausted = skipAnswerLine(in);
  return answer;
}

}  // namespace coax
