#include "study/syntax_messages.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace coax::study {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool startsLikeNumber(std::string_view word) {
  return !word.empty() && (isDigit(word[0]) || word[0] == '+' || word[0] == '-' || word[0] == '.');
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The line of the error and the byte offset of its column: before an error
// a line holds only ASCII (the text check refuses anything else outside
// comments), so columns are bytes.
struct ErrorLine {
  std::string_view text;
  std::size_t offset = 0;
};

ErrorLine errorLine(std::string_view text, Location at) {
  if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
  for (int line = 1; line < at.line; ++line) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
  text = text.substr(0, text.find('\n'));
  if (text.ends_with('\r')) text.remove_suffix(1);
  return {text, std::min(text.size(), static_cast<std::size_t>(std::max(at.column - 1, 0)))};
}

// Where the value that the error is in begins: after the "=", "[", "," or
// "{" before it, past blanks.
std::size_t valueStart(std::string_view line, std::size_t offset) {
  std::size_t start = offset;
  while (start > 0 && !contains("=[,{", line[start - 1])) --start;
  while (start < line.size() && isBlank(line[start])) ++start;
  return start;
}

std::string_view wordAt(std::string_view line, std::size_t start) {
  std::size_t end = start;
  while (end < line.size() && !isBlank(line[end]) && !contains(",]}#", line[end])) ++end;
  return line.substr(start, end - start);
}

// The key of a "key = value" line as written, or the header of a table line.
std::string_view keyOfLine(std::string_view line) {
  const std::string_view written = trimmed(line);
  if (written.starts_with('[')) return trimmed(written.substr(0, written.rfind(']') + 1));
  return trimmed(written.substr(0, written.find('=')));
}

// The text between the quotes of "saw 'X'" in the parser's reason.
std::string sawText(std::string_view reason) {
  const std::size_t open = reason.find("saw '");
  if (open == std::string_view::npos) return "";
  std::string_view rest = reason.substr(open + 5);
  return std::string(rest.substr(0, rest.rfind('\'')));
}

Location columnOf(Location at, std::size_t offset) {
  return {at.line, static_cast<int>(offset) + 1};
}

// An unquoted word where a value belongs: toml++ tries it as a boolean, an
// infinity or a number and says what it expected of those.
SyntaxFault unreadableValue(const ErrorLine& line, Location at) {
  const std::size_t start = valueStart(line.text, line.offset);
  const std::string word = printable(wordAt(line.text, start));
  const Location where = columnOf(at, start);
  const std::string_view key = keyOfLine(line.text);
  if (key == "default" && !startsLikeNumber(word)) return {where, "default must be true or false"};
  if (word.empty()) return {where, "a value is missing here"};
  if (!startsLikeNumber(word)) {
    return {where,
            word + " is not a number, true or false: write text in quotes (\"" + word + "\")"};
  }
  if (word.starts_with('.')) return {where, word + ": write a digit before the point, 0" + word};
  if (word.ends_with('.')) return {where, word + ": write a digit after the point, " + word + "0"};
  return {where, word + " is not a number a study file reads: write numbers as 12, -0.5 or 1.5e-3"};
}

// Something after a complete value on its line: a decimal comma, a unit.
SyntaxFault afterValue(const ErrorLine& line, Location at) {
  const std::size_t start = valueStart(line.text, line.offset);
  const std::string value(trimmed(line.text.substr(start, line.offset - start)));
  std::size_t end = line.offset;
  while (end < line.text.size() && !isBlank(line.text[end]) && line.text[end] != '#') ++end;
  const std::string next = printable(line.text.substr(line.offset, end - line.offset));
  const bool number = startsLikeNumber(value);
  if (number && next.size() > 1 && next[0] == ',' && isDigit(next[1])) {
    return {columnOf(at, start),
            value + next + ": the decimal point is \".\", as in " + value + "." + next.substr(1)};
  }
  if (number && !next.empty() && (isLetter(next[0]) || next[0] == '%')) {
    return {columnOf(at, start), value + " " + next +
                                     ": write the number alone; the key's name "
                                     "gives its unit"};
  }
  return {at,
          "\"" + next + "\" cannot follow the value " + value + "; write one key = value a line"};
}

SyntaxFault redefinition(const ErrorLine& line, Location at, std::string_view reason) {
  const std::string key = printable(keyOfLine(line.text));
  const std::size_t start = valueStart(line.text, 0);
  if (key.starts_with('[')) {
    if (contains(reason, "array") && contains(reason, "as table")) {
      return {columnOf(at, start), key + " after [[" + key.substr(1, key.size() - 2) +
                                       "]] tables: each of those tables starts with [[" +
                                       key.substr(1, key.size() - 2) + "]]"};
    }
    return {columnOf(at, start), "the table " + key + " is given a second time"};
  }
  return {columnOf(at, start), key + " is given a second time"};
}

SyntaxFault endOfFile(Location at, std::string_view scope) {
  if (contains(scope, "string")) return {at, "the string is not closed"};
  if (scope == "array") return {at, "the list is not closed with \"]\""};
  if (scope == "inline table") return {at, "the table is not closed with \"}\""};
  return {at, "the file ends in the middle of a value"};
}

SyntaxFault inList(Location at, std::string_view reason) {
  if (contains(reason, "saw comma")) return {at, "two commas with no value between them"};
  return {at, "the values of a list are separated by \",\" and the list ends with \"]\""};
}

SyntaxFault inInlineTable(Location at, std::string_view reason) {
  if (contains(reason, "dangling comma")) {
    return {at, "no \",\" after the last entry of a { } table"};
  }
  if (contains(reason, "saw comma")) return {at, "two commas with no entry between them"};
  if (contains(reason, "saw '\\n'")) return {at, "a { } table is closed on the line it starts"};
  return {at, "the entries of a { } table are separated by \",\" and it ends with \"}\""};
}

SyntaxFault inString(const ErrorLine& line, Location at, std::string_view reason) {
  if (contains(reason, "control characters")) {
    if (line.offset >= line.text.size()) return {at, "the string is not closed on its line"};
    return {at, "a string cannot hold control characters; write them as escapes, \\t or \\u0001"};
  }
  if (contains(reason, "unknown escape sequence")) {
    const std::size_t open = reason.find('\'');
    const std::string escape = printable(reason.substr(open + 1, reason.rfind('\'') - open - 1));
    return {at, escape + " is no escape in a string; write \\\\ for a backslash"};
  }
  return {at, "not valid TOML: " + printable(reason)};
}

SyntaxFault atKey(const ErrorLine& line, Location at, std::string_view reason) {
  const std::string key = printable(keyOfLine(line.text));
  if (contains(reason, "saw '\\n'") || line.offset >= line.text.size()) {
    return {at, key + " has no value: write " + key + " = and its value"};
  }
  return {at, "\"" + key + "\": a key has no blanks; join its words with _ or quote it"};
}

// Faults that need no more than the parser's scope and reason.
std::optional<std::string> plainFault(std::string_view scope, std::string_view reason) {
  if (scope == "date" || scope.starts_with("date-time") || scope == "time") {
    return "a date is not a value of a study: its values are numbers, true or false, and text in "
           "quotes";
  }
  if (contains(scope, "hexadecimal floating-point")) {
    return "a hexadecimal real is not read; write the number in decimal";
  }
  if (scope == "table header" && contains(reason, "expected ']'")) {
    return "a table header is [name] or [[name]], on a line of its own";
  }
  if (contains(reason, "blank bare keys")) return "a table header is [name] or [[name]]";
  if (contains(reason, "multi-line strings are prohibited in")) {
    return "a key is a name or a string on one line, not a \"\"\" string";
  }
  if (contains(reason, "prohibited in comments")) {
    return "a comment cannot hold control characters other than a tab";
  }
  if (contains(reason, "after '\\r'"))
    return "a carriage return (\\r) must be followed by a line end";
  if (contains(reason, "vertical tabs")) return "vertical tabs and form feeds are not line ends";
  if (contains(reason, "line-ending backslashes")) {
    return "a backslash that ends a line of a \"\"\" string is the last character on it";
  }
  if (scope == "unicode scalar sequence" || contains(reason, "expected hex digit")) {
    return "an escape \\u is followed by 4 hexadecimal digits, \\U by 8";
  }
  if (contains(reason, "incomplete utf-8"))
    return "the file ends inside a character that is not UTF-8";
  if (contains(reason, "escape sequence") && contains(reason, "is not supported")) {
    const std::size_t open = reason.find('\'');
    const std::size_t close = reason.find('\'', open + 1);
    return printable(reason.substr(open + 1, close - open - 1)) +
           " is no escape in a string; write \\\\ for a backslash";
  }
  return std::nullopt;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

SyntaxFault syntaxFault(std::string_view description, std::string_view text, Location at) {
  constexpr std::string_view prefix = "Error while parsing ";
  std::string_view scope;
  std::string_view reason = description;
  if (description.starts_with(prefix)) {
    const std::size_t colon = description.find(": ");
    if (colon != std::string_view::npos) {
      scope = description.substr(prefix.size(), colon - prefix.size());
      reason = description.substr(colon + 2);
    }
  }
  const ErrorLine line = errorLine(text, at);
  if (contains(reason, "invalid utf-8")) {
    return {at, "this comment is not UTF-8 text: write the file in UTF-8 (or ASCII)"};
  }
  if (const auto plain = plainFault(scope, reason)) {
    const bool date = scope == "date" || scope.starts_with("date-time") || scope == "time";
    return {date ? columnOf(at, valueStart(line.text, line.offset)) : at, *plain};
  }
  if (contains(reason, "cannot redefine existing")) return redefinition(line, at, reason);
  if (contains(reason, "encountered end-of-file")) return endOfFile(at, scope);
  if (contains(reason, "expected a comment or whitespace")) return afterValue(line, at);
  if (contains(reason, "could not be interpreted") || contains(reason, "not representable")) {
    const std::size_t start = valueStart(line.text, line.offset);
    const std::string word = printable(wordAt(line.text, start));
    if (contains(reason, "not representable")) {
      return {columnOf(at, start),
              word + " is beyond a 64-bit integer; write it with a point, " + word + ".0"};
    }
    return {columnOf(at, start),
            word + " is beyond the range of a double, which a study's numbers cannot pass"};
  }
  if (contains(reason, "leading zeroes")) {
    const std::size_t start = valueStart(line.text, line.offset);
    return {columnOf(at, start),
            printable(wordAt(line.text, start)) + ": write numbers without leading zeros"};
  }
  if (scope == "array") return inList(at, reason);
  if (scope == "inline table") return inInlineTable(at, reason);
  if (contains(scope, "string")) return inString(line, at, reason);
  if (contains(reason, "expected value,")) {
    return {at, printable(keyOfLine(line.text)) + " has no value"};
  }
  if (contains(reason, "expected '=',")) return atKey(line, at, reason);
  if (contains(reason, "expected keys, tables, whitespace or comments")) {
    return {at, "a line holds a key = value or a [table] header, not \"" +
                    printable(sawText(reason)) + "\""};
  }
  if (contains(reason, "expected bare key starting character")) {
    return {at, "a key is a name of letters, digits, _ and -, or a quoted string, not \"" +
                    printable(sawText(reason)) + "\""};
  }
  if (scope == "value" || scope == "boolean" || scope == "floating-point" ||
      contains(scope, "integer")) {
    return unreadableValue(line, at);
  }
  return {at, "not valid TOML: " + printable(reason)};
}

}  // namespace coax::study
