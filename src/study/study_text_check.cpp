#include "study/study_text_check.h"

#include <cstdio>
#include <vector>

namespace coax::study {
namespace {

// A study's keys have at most three dotted parts ("vary.points" at the top,
// "loads.temperature_change_K"), its values at most two levels of lists and
// tables (the cylinders as a list of inline tables).
constexpr int mostKeyParts = 8;
constexpr std::size_t deepestNesting = 8;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Where toml++ ends a value: a blank or line end, "]", "}", "," or "#".
bool isValueEnd(char c) {
  return c == ' ' || c == '\t' || (c >= '\n' && c <= '\r') || c == ']' || c == '}' || c == ',' ||
         c == '#';
}

bool isBareKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// The code point of a well-formed UTF-8 sequence at the front of `bytes`.
std::optional<char32_t> codePoint(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || bytes.size() < length) return std::nullopt;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (!isContinuationByte(next)) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return value;
}

// The micro sign, the Greek mu that looks the same, and the micro sign of
// ISO 8859-1 on its own.
bool isMicro(std::string_view bytes) {
  return bytes.starts_with("\xC2\xB5") || bytes.starts_with("\xCE\xBC") ||
         (static_cast<unsigned char>(bytes[0]) == 0xB5 && !codePoint(bytes));
}

std::string beyondAscii(std::string_view bytes) {
  if (isMicro(bytes)) return "\"\xC2\xB5\" cannot be read here: write um for micrometres";
  char name[32];
  if (const auto value = codePoint(bytes)) {
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*value));
  } else {
    std::snprintf(name, sizeof name, "the byte 0x%02X", static_cast<unsigned char>(bytes[0]));
  }
  return "a study file is ASCII outside its comments; this is " + std::string(name);
}

class TextScanner {
 public:
  explicit TextScanner(std::string_view text) : text_(text) {
    if (text_.starts_with(byteOrderMark)) at_ = byteOrderMark.size();
  }

  std::optional<TextFault> scan() {
    while (at_ < text_.size() && !fault_) step();
    return fault_;
  }

 private:
  char current() const { return text_[at_]; }
  bool atEnd() const { return at_ >= text_.size(); }
  Location here() const { return {line_, column_}; }

  void advance() {
    const auto byte = static_cast<unsigned char>(text_[at_++]);
    if (byte == '\n') {
      ++line_;
      column_ = 1;
    } else if (atEnd() || byte < 0x80 ||
               !isContinuationByte(static_cast<unsigned char>(current()))) {
      // A byte of a sequence beyond ASCII starts no new column, but a stray
      // continuation byte after ASCII does.
      ++column_;
    }
  }

  void refuse(Location where, std::string message) {
    if (!fault_) fault_ = TextFault{where, std::move(message)};
  }

  // Refuses a byte beyond ASCII at the current position.
  bool refusedBeyondAscii() {
    if (static_cast<unsigned char>(current()) < 0x80) return false;
    refuse(here(), beyondAscii(text_.substr(at_)));
    return true;
  }

  void step() {
    const char c = current();
    if (c == '#') return skipComment();
    if (refusedBeyondAscii()) return;
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank && listValueExpected_) {
      listValueExpected_ = false;
      if (c == '}') return refuse(here(), "a list ends with \"]\", not \"}\"");
    }
    if (c == '"' || c == '\'') {
      extendKey();
      lineStart_ = false;
      return skipString();
    }
    if (isBareKeyCharacter(c) || c == '+') {
      if (!inKey_ && startsDateOrTime()) {
        return refuse(here(),
                      "a date is not a value of a study: its values are numbers, true or "
                      "false, and text in quotes");
      }
      extendKey();
    } else if (c == '.') {
      extendKey();
      if (++keyDots_ >= mostKeyParts) {
        return refuse(keyStart_,
                      "a dotted key of more than 8 parts; a study's keys have at most 3");
      }
    } else if (c != ' ' && c != '\t') {
      endKey();
    }
    if (c == '[' && lineStart_ && open_.empty()) return tableHeader();
    if (c == '\n') lineStart_ = open_.empty();
    if (!blank) lineStart_ = false;
    if (c == '[' || c == '{') {
      open_.push_back(c);
      if (open_.size() > deepestNesting) {
        return refuse(here(), "lists and tables nested more than 8 deep; a study needs 2");
      }
      listValueExpected_ = c == '[';
    } else if ((c == ']' || c == '}') && !open_.empty()) {
      open_.pop_back();
    } else if (c == ',' && !open_.empty() && open_.back() == '[') {
      listValueExpected_ = true;
    }
    advance();
  }

  // A value that toml++ may take for a date or a time: it starts with a
  // digit (after a sign) and holds ":", "t", "z" or a "-" that does not follow
  // an exponent's "e". toml++'s date and time readers assert on several
  // spellings ("2024-01-01 7", "2024-01-22t:5"); a study has no dates, and no
  // number is written so, so every such value is refused before it.
  bool startsDateOrTime() const {
    std::size_t i = at_;
    if (text_[i] == '+' || text_[i] == '-') ++i;
    if (i >= text_.size() || !(text_[i] >= '0' && text_[i] <= '9')) return false;
    char before = 0;
    for (; i < text_.size() && !isValueEnd(text_[i]); ++i) {
      const char c = text_[i];
      if (c == '_') continue;
      if (c == ':' || c == 't' || c == 'T' || c == 'z' || c == 'Z') return true;
      if (c == '-' && before != 'e' && before != 'E') return true;
      before = c;
    }
    return false;
  }

  void extendKey() {
    if (!inKey_) {
      inKey_ = true;
      keyStart_ = here();
      keyDots_ = 0;
    }
  }

  void endKey() { inKey_ = false; }

  // "[" or "[[" at the start of a line, then a name: toml++ asserts that a
  // name follows, so nothing else may.
  void tableHeader() {
    lineStart_ = false;
    advance();
    if (!atEnd() && current() == '[') advance();
    while (!atEnd() && (current() == ' ' || current() == '\t')) advance();
    if (atEnd()) return;
    const char c = current();
    if (!isBareKeyCharacter(c) && c != '"' && c != '\'' && c != ']') {
      refuse(here(), "a table header is [name] or [[name]]");
    }
  }

  void skipComment() {
    while (!atEnd() && current() != '\n') advance();
  }

  void skipString() {
    const char quote = current();
    const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
    const bool multiLine = text_.substr(at_).starts_with(triple);
    for (std::size_t i = 0; i < (multiLine ? 3u : 1u); ++i) advance();
    while (!atEnd()) {
      if (refusedBeyondAscii()) return;
      if (multiLine ? text_.substr(at_).starts_with(triple) : current() == quote) break;
      if (!multiLine && current() == '\n') return;
      if (quote == '"' && current() == '\\') {
        advance();
        if (atEnd() || refusedBeyondAscii()) return;
      }
      advance();
    }
    // One or two quotes of a multi-line string's own may stand just before
    // its closing three, as the parser reads them: the run of up to five
    // quotes ends it, not the first three.
    std::size_t closing = multiLine ? 3 : 1;
    while (multiLine && closing < 5 && at_ + closing < text_.size() &&
           text_[at_ + closing] == quote) {
      ++closing;
    }
    for (std::size_t i = 0; i < closing && !atEnd(); ++i) advance();
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
  std::vector<char> open_;  // the "[" and "{" of the lists and inline tables open
  bool lineStart_ = true;   // at the top level with only blanks before on the line
  bool listValueExpected_ = false;
  bool inKey_ = false;
  Location keyStart_;
  int keyDots_ = 0;
  std::optional<TextFault> fault_;
};

}  // namespace

std::optional<TextFault> findTextFault(std::string_view text) {
  if (text.size() > largestStudyFile) {
    return TextFault{{1, 1}, "larger than the 64 MiB a study file can be"};
  }
  return TextScanner(text).scan();
}

}  // namespace coax::study
