#include "study/decimal_range.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "model/cylinder_system.h"

namespace coax::study {
namespace {

using boost::multiprecision::cpp_int;

static_assert(std::numeric_limits<long double>::digits == 64);

constexpr std::size_t keptDigits = 15;

// sign, digits and exponent: the value is -/+ digits x 10^exponent; the
// digits have no leading zeros and are empty for zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  long exponent = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

long parseExponent(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Nine digits keep the arithmetic on exponents far from overflow; the
  // dialogue takes none beyond 4998.
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), isDigit)) {
    throw std::invalid_argument("malformed exponent");
  }
  const long value = std::stol(std::string(text));
  return negative ? -value : value;
}

Decimal parseDecimal(std::string_view text) {
  Decimal number;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) number.negative = text[at++] == '-';
  std::string digits;
  long fractionDigits = 0;
  while (at < text.size() && isDigit(text[at])) digits.push_back(text[at++]);
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && isDigit(text[at]); ++at, ++fractionDigits) {
      digits.push_back(text[at]);
    }
  }
  if (digits.empty()) throw std::invalid_argument("not a decimal number: " + std::string(text));
  long exponent = 0;
  if (at < text.size()) {
    if (text[at] != 'E' && text[at] != 'e') {
      throw std::invalid_argument("not a decimal number: " + std::string(text));
    }
    exponent = parseExponent(text.substr(at + 1));
  }
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  number.digits = firstNonZero == std::string::npos ? "" : digits.substr(firstNonZero);
  number.exponent = exponent - fractionDigits;
  return number;
}

// The text of -/+ digits x 10^exponent, trailing zeros dropped.
std::string decimalText(bool negative, std::string digits, long exponent) {
  const std::size_t lastNonZero = digits.find_last_not_of('0');
  if (lastNonZero == std::string::npos) return "0";
  exponent += static_cast<long>(digits.size() - 1 - lastNonZero);
  digits.resize(lastNonZero + 1);
  const long leading = exponent + static_cast<long>(digits.size()) - 1;  // of the first digit
  std::string text = negative ? "-" : "";
  if (leading < -4 || leading >= static_cast<long>(keptDigits)) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    return text + "E" + std::to_string(leading);
  }
  if (exponent >= 0) return text + digits + std::string(static_cast<std::size_t>(exponent), '0');
  if (leading >= 0) {
    const auto whole = static_cast<std::size_t>(leading + 1);
    return text + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return text + "0." + std::string(static_cast<std::size_t>(-leading - 1), '0') + digits;
}

// Adds one unit in the last place of a digit string; "999" becomes "1000".
std::string incremented(std::string digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

// numerator / denominator x 10^exponent rounded to 15 significant digits,
// ties to even. The quotient is carried to at least 16 digits, so that the
// first dropped digit and the remainder decide the rounding exactly.
std::string roundedQuotientText(const cpp_int& numerator, std::uint32_t denominator,
                                long exponent) {
  if (numerator.is_zero()) return "0";
  const cpp_int magnitude = abs(numerator);
  const auto numeratorDigits = static_cast<long>(magnitude.str().size());
  const auto denominatorDigits = static_cast<long>(std::to_string(denominator).size());
  const long scale = std::max(0L, 16 + denominatorDigits - numeratorDigits);
  cpp_int quotient;
  cpp_int remainder;
  divide_qr(magnitude * pow(cpp_int(10), static_cast<unsigned>(scale)), cpp_int(denominator),
            quotient, remainder);
  const std::string digits = quotient.str();
  std::string kept = digits.substr(0, keptDigits);
  const std::string dropped = digits.substr(keptDigits);
  const bool exactHalf =
      dropped[0] == '5' && remainder == 0 && dropped.find_first_not_of('0', 1) == std::string::npos;
  const bool oddLast = (kept.back() - '0') % 2 == 1;
  if (dropped[0] > '5' || (dropped[0] == '5' && (!exactHalf || oddLast))) kept = incremented(kept);
  // A carry out of the top digit ("999..." up to "1000...") leaves the value
  // right: the one extra trailing zero is dropped with the others.
  return decimalText(numerator.sign() < 0, kept,
                     exponent - scale + static_cast<long>(digits.size() - keptDigits));
}

// The whole number that is `number` in units of 10^exponent, at most its own.
cpp_int scaledTo(const Decimal& number, long exponent) {
  if (number.digits.empty()) return 0;
  const cpp_int magnitude(number.digits +
                          std::string(static_cast<std::size_t>(number.exponent - exponent), '0'));
  return number.negative ? cpp_int(-magnitude) : magnitude;
}

void checkCount(std::size_t count) {
  if (count < 2) throw std::invalid_argument("a range needs at least two values");
  if (count - 1 > std::numeric_limits<std::uint32_t>::max()) {
    throw std::invalid_argument("a range of more than 2^32 values");
  }
}

// The leading digit's power of ten and the digits as d.ddd in long double.
struct Scientific {
  long power;
  Real mantissa;
};

Scientific scientific(const Decimal& number) {
  const long power = number.exponent + static_cast<long>(number.digits.size()) - 1;
  const std::string text = number.digits.substr(0, 1) + "." + number.digits.substr(1);
  return {power, std::strtold(text.c_str(), nullptr)};
}

// mantissa x 10^power to 15 significant digits, rounded by the C library
// (to nearest, ties to even, from the exact value of the mantissa).
std::string roundedPowerText(Real mantissa, long power) {
  char text[64];
  std::snprintf(text, sizeof text, "%.14Le", mantissa);
  const std::string_view written(text);  // "d.dddddddddddddde+XX"
  const std::size_t e = written.find('e');
  const std::string digits =
      std::string(written.substr(0, 1)) + std::string(written.substr(2, e - 2));
  const long exponent = std::stol(std::string(written.substr(e + 1)));
  return decimalText(false, digits, power + exponent - static_cast<long>(keptDigits - 1));
}

long floorDivide(long long numerator, long long denominator, long long& remainder) {
  long long quotient = numerator / denominator;
  remainder = numerator % denominator;
  if (remainder < 0) {
    --quotient;
    remainder += denominator;
  }
  return static_cast<long>(quotient);
}

}  // namespace

DecimalRange::DecimalRange(std::string_view from, std::string_view to, std::size_t count,
                           Scale scale)
    : from_(from), to_(to), count_(count), scale_(scale) {
  checkCount(count);
  const Decimal first = parseDecimal(from);
  const Decimal last = parseDecimal(to);
  const auto leadingPower = [](const Decimal& number) {
    return number.exponent + static_cast<long>(number.digits.size()) - 1;
  };
  if (scale == Scale::log) {
    if (first.negative || last.negative || first.digits.empty() || last.digits.empty()) {
      throw std::domain_error("a log range needs ends greater than zero");
    }
    const Scientific low = scientific(first);
    const Scientific high = scientific(last);
    lowPower_ = low.power;
    highPower_ = high.power;
    lowLog_ = std::log10(low.mantissa);
    logSpan_ = std::log10(high.mantissa) - lowLog_;
    // Between the ends, and one more power for the rounding.
    leastPower_ = std::min(lowPower_, highPower_) - 1;
    greatestPower_ = std::max(lowPower_, highPower_) + 1;
    return;
  }
  // On a common power of ten both ends are whole numbers F and T, and value
  // i is (F*(count-1) + i*(T-F)) / (count-1) in that unit.
  exponent_ = first.digits.empty()  ? last.exponent
              : last.digits.empty() ? first.exponent
                                    : std::min(first.exponent, last.exponent);
  const cpp_int start = scaledTo(first, exponent_);
  step_ = scaledTo(last, exponent_) - start;
  start_ = start * static_cast<std::uint32_t>(count - 1);
  // No value is larger than the larger end (one more power for the
  // rounding), and none but zero is smaller than one unit over the
  // intervals, fewer than 10^6.
  greatestPower_ = std::max(first.digits.empty() ? exponent_ : leadingPower(first),
                            last.digits.empty() ? exponent_ : leadingPower(last)) +
                   1;
  leastPower_ = exponent_ - 6;
}

std::string DecimalRange::text(std::size_t index) const {
  if (index == 0) return from_;
  if (index + 1 >= count_) return to_;
  return scale_ == Scale::log ? logText(index) : linearText(index);
}

std::string DecimalRange::linearText(std::size_t index) const {
  return roundedQuotientText(start_ + step_ * static_cast<std::uint32_t>(index),
                             static_cast<std::uint32_t>(count_ - 1), exponent_);
}

// The exponent of ten, log10(from) + t*(log10(to) - log10(from)), is split
// exactly into a whole part and a small rest, so that long double carries
// the rest with about 18 digits even for ends thousands of decades apart.
std::string DecimalRange::logText(std::size_t index) const {
  const auto intervals = static_cast<long long>(count_ - 1);
  const auto i = static_cast<long long>(index);
  long long rest = 0;
  const long wholePowers = floorDivide((highPower_ - lowPower_) * i, intervals, rest);
  const Real fraction = static_cast<Real>(i) / static_cast<Real>(intervals);
  const Real smallPower =
      lowLog_ + static_cast<Real>(rest) / static_cast<Real>(intervals) + fraction * logSpan_;
  return roundedPowerText(std::pow(10.0L, smallPower), lowPower_ + wholePowers);
}

namespace {

std::vector<std::string> allTexts(const DecimalRange& range) {
  std::vector<std::string> values;
  values.reserve(range.count());
  for (std::size_t i = 0; i < range.count(); ++i) values.push_back(range.text(i));
  return values;
}

}  // namespace

std::vector<std::string> linearRange(std::string_view from, std::string_view to,
                                     std::size_t count) {
  return allTexts(DecimalRange(from, to, count, DecimalRange::Scale::linear));
}

std::vector<std::string> logRange(std::string_view from, std::string_view to, std::size_t count) {
  return allTexts(DecimalRange(from, to, count, DecimalRange::Scale::log));
}

}  // namespace coax::study
