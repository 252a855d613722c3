#include "plot/axis_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace coax::plot {
namespace {

// Guards floor and ceil against quotients such as 0.30000000000000004 / 0.1.
constexpr double quotientSlack = 1e-9;
// Beyond these the fixed form would print long runs of zeros.
constexpr int fewestFixedExponent = -6;
constexpr double largestFixedValue = 1e9;
constexpr double mostIntervals = 100;

void widenEmptyRange(double& minimum, double& maximum) {
  if (maximum > minimum) return;
  const double half = minimum != 0 ? std::fabs(minimum) / 2 : 1;
  minimum -= half;
  maximum += half;
}

// The round step nearest to range / intervals, which keeps the count of
// intervals between about 0.7 and 1.6 times the one asked for.
void chooseStep(double range, int intervals, Axis& axis) {
  const double raw = range / intervals;
  axis.stepExponent = static_cast<int>(std::floor(std::log10(raw)));
  const double mantissa = raw / std::pow(10.0, axis.stepExponent);
  double round = 1;
  if (mantissa >= 7) {
    ++axis.stepExponent;
  } else if (mantissa >= 3) {
    round = 5;
  } else if (mantissa >= 1.5) {
    round = 2;
  }
  axis.step = round * std::pow(10.0, axis.stepExponent);
}

std::string printed(const char* format, int precision, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, precision, value);
  return text;
}

}  // namespace

double Axis::position(double value, double start, double end) const {
  return start + (value - low) / (high - low) * (end - start);
}

Axis roundAxis(double minimum, double maximum, int intervals) {
  if (minimum > maximum) std::swap(minimum, maximum);
  widenEmptyRange(minimum, maximum);
  Axis axis;
  chooseStep(maximum - minimum, intervals, axis);
  const double first = std::floor(minimum / axis.step + quotientSlack);
  const double last = std::ceil(maximum / axis.step - quotientSlack);
  axis.low = first * axis.step;
  axis.high = last * axis.step;
  // Counted in integers: near the end of double precision ++k would stall.
  const int count = static_cast<int>(std::min(last - first, mostIntervals));
  for (int k = 0; k <= count; ++k) axis.ticks.push_back((first + k) * axis.step);
  return axis;
}

std::string tickLabel(double value, const Axis& axis) {
  if (std::fabs(value) < axis.step / 2) return "0";
  const double largest = std::max(std::fabs(axis.low), std::fabs(axis.high));
  if (axis.stepExponent >= fewestFixedExponent && largest < largestFixedValue) {
    return printed("%.*f", std::max(0, -axis.stepExponent), value);
  }
  const int digits = static_cast<int>(std::floor(std::log10(largest))) - axis.stepExponent;
  return printed("%.*e", std::clamp(digits, 0, 16), value);
}

}  // namespace coax::plot
