#include "plot/csv_table.h"

#include <cstddef>

namespace coax::plot {
namespace {

// Outside this range of decimal exponents the plain form would print long
// runs of zeros, so the number keeps an exponent.
constexpr int fewestPlainExponent = -7;
constexpr int mostPlainExponent = 20;

std::string withExponent(const std::string& digits, int exponent) {
  std::string text(1, digits[0]);
  if (digits.size() > 1) {
    text.push_back('.');
    text.append(digits, 1);
  }
  return text + "e" + std::to_string(exponent);
}

// `digits` hold no leading or trailing zeros; the first one is worth 10^exponent.
std::string plain(const std::string& digits, int exponent) {
  const int size = static_cast<int>(digits.size());
  if (exponent < 0)
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  if (exponent + 1 >= size)
    return digits + std::string(static_cast<std::size_t>(exponent + 1 - size), '0');
  const auto point = static_cast<std::size_t>(exponent + 1);
  return digits.substr(0, point) + "." + digits.substr(point);
}

}  // namespace

std::string plainDecimal(const resultfile::Field& field) {
  const std::string sign = field.negative ? "-" : "";
  std::string digits = field.digits;
  int exponent = field.exponent;
  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return sign + "0";
  digits.erase(0, firstNonZero);
  exponent -= static_cast<int>(firstNonZero);
  digits.erase(digits.find_last_not_of('0') + 1);
  if (exponent < fewestPlainExponent || exponent > mostPlainExponent)
    return sign + withExponent(digits, exponent);
  return sign + plain(digits, exponent);
}

std::string renderCsv(const resultfile::ResultSet& results) {
  std::string text(csvHeader);
  text.push_back('\n');
  for (const resultfile::SamplePoint& point : results.points) {
    text += std::to_string(point.cylinder) + "," + std::to_string(point.point) + "," +
            plainDecimal(point.radius);
    for (const resultfile::Field& stress : point.stress) {
      text.push_back(',');
      text += plainDecimal(stress);
    }
    text.push_back('\n');
  }
  return text;
}

}  // namespace coax::plot
