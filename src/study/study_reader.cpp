#include "study/study_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "study/name_advice.h"

namespace coax::study {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '.' || c == '+' || c == '-';
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool isRadixInteger(std::string_view text) {
  return text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b');
}

bool isInfinityOrNan(std::string_view text) {
  return text.find("inf") != std::string_view::npos || text.find("nan") != std::string_view::npos;
}

// Whether `text` is the number toml++ read there: a guard against taking the
// text from the wrong place.
bool matchesValue(const std::string& text, const toml::node& node) {
  if (const auto* integer = node.as_integer()) {
    return std::strtoll(text.c_str(), nullptr, 10) == integer->get();
  }
  return std::strtod(text.c_str(), nullptr) == node.as_floating_point()->get();
}

}  // namespace

StudyReader::StudyReader(std::string_view text, std::string_view fileName)
    : text_(text), fileName_(fileName) {
  lineStarts_.push_back(text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') lineStarts_.push_back(at + 1);
  }
}

Location StudyReader::location(const toml::source_region& region) const {
  return {static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}

void StudyReader::fail(Location where, const std::string& message) const {
  throw StudyError(fileName_, where, Subject{}, message);
}

void StudyReader::fail(const toml::source_region& where, const std::string& message) const {
  fail(location(where), message);
}

// The text at the node's position: toml++ counts columns in characters, so
// the column is walked character by character from the start of the line.
std::string StudyReader::numberText(const toml::node& node, std::string_view name) const {
  const Location at = location(node.source());
  std::size_t offset = text_.size();
  if (at.line >= 1 && static_cast<std::size_t>(at.line) <= lineStarts_.size()) {
    offset = lineStarts_[static_cast<std::size_t>(at.line - 1)];
    for (int column = 1; column < at.column && offset < text_.size(); ++column) {
      ++offset;
      while (offset < text_.size() && isContinuationByte(text_[offset])) ++offset;
    }
  }
  std::string text;
  for (; offset < text_.size() && isNumberCharacter(text_[offset]); ++offset) {
    if (text_[offset] != '_') text.push_back(text_[offset]);
  }
  if (node.is_integer() && isRadixInteger(text)) return std::to_string(node.as_integer()->get());
  if (node.is_floating_point() && isInfinityOrNan(text)) {
    fail(at, std::string(name) + " must be a finite number, not " + text);
  }
  if (text.empty() || !matchesValue(text, node)) fail(at, "cannot find the text of this number");
  return text;
}

WrittenNumber StudyReader::number(const toml::node& node, std::string_view name) const {
  if (!node.is_integer() && !node.is_floating_point()) {
    fail(node.source(), std::string(name) + " must be a number");
  }
  return {numberText(node, name), 0};
}

WrittenNumber StudyReader::wholeNumber(const toml::node& node, const std::string& rule) const {
  if (!node.is_integer()) fail(node.source(), rule);
  return number(node, rule);
}

std::optional<std::int64_t> StudyReader::optionalInteger(const toml::table& table,
                                                         std::string_view key,
                                                         const std::string& rule) const {
  const toml::node* node = table.get(key);
  if (node == nullptr) return std::nullopt;
  if (!node->is_integer()) fail(node->source(), rule);
  return node->as_integer()->get();
}

WrittenNumber StudyReader::optionalNumber(const toml::table& table, std::string_view key) const {
  const toml::node* node = table.get(key);
  return node == nullptr ? WrittenNumber{} : number(*node, key);
}

std::optional<std::string> StudyReader::optionalString(const toml::table& table,
                                                       std::string_view key) const {
  const toml::node* node = table.get(key);
  if (node == nullptr) return std::nullopt;
  return std::string(string(*node, key));
}

const toml::table& StudyReader::table(const toml::node& node, std::string_view name) const {
  if (!node.is_table()) fail(node.source(), std::string(name) + " must be a table");
  return *node.as_table();
}

std::string_view StudyReader::string(const toml::node& node, std::string_view name) const {
  if (!node.is_string()) fail(node.source(), std::string(name) + " must be a string");
  return node.as_string()->get();
}

void StudyReader::refuseUnknownKeys(const toml::table& table,
                                    const std::vector<std::string_view>& known,
                                    std::string_view tableName) const {
  for (auto&& [key, value] : table) {
    if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
    const std::string_view where = tableName.empty()               ? ""
                                   : tableName == "loads"          ? " in [loads]"
                                   : tableName == "cylinder"       ? " in [[cylinder]]"
                                   : tableName == "seek"           ? " in [seek]"
                                   : tableName == "cylinder.table" ? " in [[cylinder.table]]"
                                                                   : " in a range";
    fail(key.source(), "unknown key \"" + std::string(key.str()) + "\"" + std::string(where) +
                           unknownKeyAdvice(key.str(), tableName, known));
  }
}

const toml::node& StudyReader::required(const toml::table& table, std::string_view key,
                                        const std::string& missing) const {
  const toml::node* node = table.get(key);
  if (node == nullptr) fail(table.source(), missing);
  return *node;
}

}  // namespace coax::study
