#include "numbers/number_syntax.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace coax {
namespace {

constexpr int exponentLimit = 4998;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::uint32_t> parseHexDigits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int digit = hexValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// The magnitude of a decimal whole number, up to 2^31 (the magnitude of the
// most negative value).
std::optional<std::uint64_t> parseDecimalDigits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0x80000000u) return std::nullopt;
  }
  return value;
}

std::string_view takeSign(std::string_view& text, bool& negative) {
  negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  return text;
}

}  // namespace

std::optional<std::int32_t> parseWholeNumber(std::string_view text) {
  bool negative = false;
  takeSign(text, negative);
  if (!text.empty() && text.front() == '$') {
    const auto bits = parseHexDigits(text.substr(1));
    if (!bits) return std::nullopt;
    // Two's complement in 32 bits; a minus sign negates with the same wrap.
    const std::uint32_t value = negative ? 0u - *bits : *bits;
    return static_cast<std::int32_t>(value);
  }
  const auto magnitude = parseDecimalDigits(text);
  if (!magnitude) return std::nullopt;
  if (!negative && *magnitude > 0x7FFFFFFFu) return std::nullopt;
  const std::uint32_t value = negative ? 0u - static_cast<std::uint32_t>(*magnitude)
                                       : static_cast<std::uint32_t>(*magnitude);
  return static_cast<std::int32_t>(value);
}

std::optional<Real> parseRealNumber(std::string_view text) {
  bool negative = false;
  takeSign(text, negative);
  std::string digits;
  std::size_t position = 0;
  while (position < text.size() && isDigit(text[position])) digits.push_back(text[position++]);
  bool hasPoint = false;
  long fractionDigits = 0;
  if (position < text.size() && text[position] == '.') {
    hasPoint = true;
    ++position;
    while (position < text.size() && isDigit(text[position])) {
      digits.push_back(text[position++]);
      ++fractionDigits;
    }
  }
  if (digits.empty() && !hasPoint) return std::nullopt;
  long exponent = 0;
  if (position < text.size()) {
    if (text[position] != 'E' && text[position] != 'e') return std::nullopt;
    const auto written = parseWholeNumber(text.substr(position + 1));
    if (!written || *written < -exponentLimit || *written > exponentLimit) return std::nullopt;
    exponent = *written;
  }
  if (digits.empty()) digits.push_back('0');

  // digits x 10^(exponent - fractionDigits), converted by the C library,
  // whose conversion is correctly rounded; the sign is applied last.
  const std::string canonical = digits + "e" + std::to_string(exponent - fractionDigits);
  std::fenv_t saved;
  feholdexcept(&saved);
  errno = 0;
  const Real magnitude = std::strtold(canonical.c_str(), nullptr);
  const bool overflow = errno == ERANGE && std::isinf(magnitude);
  fesetenv(&saved);
  if (overflow) return std::nullopt;
  return negative ? -magnitude : magnitude;
}

}  // namespace coax
