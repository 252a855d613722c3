#include "study/answer_text.h"

#include <algorithm>

#include "numbers/number_syntax.h"

namespace coax::study {
namespace {

constexpr char endMark = 26;

bool isSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

bool isOneAnswerLine(std::string_view text) {
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return c == '\n' || c == '\r' || c == endMark; });
}

std::string_view answerField(std::string_view text) {
  const auto start = std::find_if_not(text.begin(), text.end(), isSeparator);
  const auto end = std::find_if(start, text.end(), isSeparator);
  return text.substr(static_cast<std::size_t>(start - text.begin()),
                     static_cast<std::size_t>(end - start));
}

std::optional<std::int32_t> wholeAnswer(std::string_view text) {
  const std::string_view field = answerField(text);
  if (!isOneAnswerLine(text) || field.empty() || field.size() > longestWholeAnswer) {
    return std::nullopt;
  }
  return parseWholeNumber(field);
}

}  // namespace coax::study
