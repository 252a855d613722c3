// The number readers on arbitrary bytes: they never crash, never hang and
// never read past the input; a valid integer is its independently parsed
// value kept to 16 bits, a valid real is the correctly rounded value of its
// digits (checked exactly), and everything else is reported invalid.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>

#include "exact_value.h"
#include "numbers/number_syntax.h"
#include "run_stopped.h"
#include "textio/answer_reader.h"

namespace {

using coax::fuzzing::BigNatural;
using coax::fuzzing::ExactValue;

void check(bool condition) {
  if (!condition) std::abort();
}

std::optional<std::int32_t> referenceWhole(const std::string& text) {
  std::size_t start = 0;
  bool negative = false;
  if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
    negative = text[start] == '-';
    ++start;
  }
  if (start < text.size() && text[start] == '$') {
    const std::string hex = text.substr(start + 1);
    if (hex.empty() || hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
      return std::nullopt;
    }
    errno = 0;
    const unsigned long long value = std::strtoull(hex.c_str(), nullptr, 16);
    if (errno == ERANGE || value > 0xFFFFFFFFull) return std::nullopt;
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }
  const std::string digits = text.substr(start);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  errno = 0;
  const long long value = std::strtoll((negative ? "-" + digits : digits).c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

ExactValue powerOfTwo(std::uint64_t factor, int twos) {
  ExactValue value;
  value.n = BigNatural(factor);
  value.twos = twos;
  return value;
}

// Whether `result` is what a correct conversion of the text gives.
void checkReal(const std::string& text, const std::optional<long double>& result) {
  static const std::regex form(R"(([+-]?)([0-9]*)(\.([0-9]*))?([eE](.*))?)");
  std::smatch parts;
  const bool matches =
      std::regex_match(text, parts, form) && (parts[2].length() > 0 || parts[3].matched);
  std::optional<std::int32_t> exponent = 0;
  if (matches && parts[5].matched) exponent = referenceWhole(parts[6].str());
  if (!matches || !exponent || *exponent < -4998 || *exponent > 4998) {
    check(!result);
    return;
  }
  const bool negative = parts[1].str() == "-";
  const std::string digits = parts[2].str() + parts[4].str();
  ExactValue exact;
  for (char c : digits) {
    exact.n.multiplySmall(10);
    exact.n.addSmall(static_cast<std::uint32_t>(c - '0'));
  }
  exact.tens = *exponent - static_cast<int>(parts[4].length());

  // From the midpoint above the largest finite value on, it overflows.
  ExactValue threshold = powerOfTwo(0xFFFFFFFFFFFFFFFFull, 16319);
  threshold.n.shiftLeft(1);
  threshold.n.addSmall(1);  // (2^65 - 1) x 2^16319
  if (!exact.n.isZero() && compare(exact, threshold) >= 0) {
    check(!result);
    return;
  }
  check(result.has_value());
  check(std::signbit(*result) == negative);
  const long double magnitude = std::fabs(*result);
  if (exact.n.isZero()) {
    check(magnitude == 0);
    return;
  }
  if (magnitude == 0) {
    check(compare(exact, powerOfTwo(1, -16446)) <= 0);
    return;
  }
  const ExactValue x = coax::fuzzing::exactMagnitude(magnitude);
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &magnitude, sizeof bytes);
  std::uint64_t significand;
  std::memcpy(&significand, bytes, 8);
  const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;

  ExactValue upper = x;
  upper.n.shiftLeft(1);
  upper.n.addSmall(1);
  upper.twos -= 1;
  ExactValue lower = x;
  const bool binadeBottom = significand == (1ull << 63) && biased > 1;
  lower.n.shiftLeft(binadeBottom ? 2 : 1);
  lower.n -= BigNatural(1);
  lower.twos -= binadeBottom ? 2 : 1;
  const int above = compare(exact, lower);
  const int below = compare(exact, upper);
  check(above >= 0 && below <= 0);
  if (above == 0 || below == 0) check(significand % 2 == 0);
}

// The field a number read takes from the front of the input.
std::string expectedField(std::string_view rest, std::size_t limit) {
  std::size_t position = 0;
  while (position < rest.size() && static_cast<unsigned char>(rest[position]) <= 32 &&
         rest[position] != 26) {
    ++position;
  }
  std::string field;
  while (position < rest.size() && static_cast<unsigned char>(rest[position]) > 32 &&
         field.size() < limit) {
    field.push_back(rest[position++]);
  }
  return field;
}

void readStream(const std::string& bytes, unsigned selector) {
  coax::MemorySource source(bytes);
  for (unsigned step = 0;; ++step) {
    const std::size_t before = source.rest().size();
    bool exhausted = false;
    try {
      switch ((selector + step) % 4) {
        case 0: {
          const std::string field = expectedField(source.rest(), 32);
          const auto answer = coax::readIntegerAnswer(source);
          if (!field.empty()) {
            const auto reference = referenceWhole(field);
            check(reference.has_value());
            check(answer.value ==
                  static_cast<std::int16_t>(static_cast<std::uint16_t>(*reference)));
          }
          exhausted = answer.inputExhausted;
          break;
        }
        case 1: {
          const std::string field = expectedField(source.rest(), 64);
          const auto answer = coax::readRealAnswer(source);
          if (!field.empty()) check(coax::parseRealNumber(field) == answer.value);
          exhausted = answer.inputExhausted;
          break;
        }
        case 2:
          exhausted = coax::readLineAnswer(source).inputExhausted;
          break;
        default:
          exhausted = coax::readCharAnswer(source).inputExhausted;
      }
    } catch (const coax::RunStopped& stop) {
      check(stop.exitCode == 106);
      return;
    }
    if (exhausted) return;
    check(source.rest().size() < before);  // every read that goes on makes progress
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Every field of the input, as the whole-number and the real reader see it.
  std::size_t position = 0;
  while (position < bytes.size()) {
    std::size_t end = position;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) > 32) ++end;
    if (end > position) {
      const std::string field = bytes.substr(position, end - position);
      const std::string whole = field.substr(0, 32);
      const auto reference = referenceWhole(whole);
      check(coax::parseWholeNumber(whole) == reference);
      const std::string real = field.substr(0, 64);
      checkReal(real, coax::parseRealNumber(real));
    }
    position = end + 1;
  }
  readStream(bytes, data[0]);
  return 0;
}
