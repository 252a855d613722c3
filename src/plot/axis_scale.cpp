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
  if (logarithmic) {
    return start + (std::log10(value) - std::log10(low)) / (std::log10(high) - std::log10(low)) *
                       (end - start);
  }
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

Axis logAxis(double minimum, double maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  // The 1-2-5 ticks as counts of thirds of a decade: 3k is 10^k, 3k+1 is
  // 2*10^k and 3k+2 is 5*10^k.
  const auto valueOf = [](int third) {
    const int decade = static_cast<int>(std::floor(third / 3.0));
    static constexpr double mantissas[] = {1, 2, 5};
    return mantissas[third - 3 * decade] * std::pow(10.0, decade);
  };
  const auto thirdBelow = [&](double value) {
    int third = 3 * static_cast<int>(std::floor(std::log10(value) + quotientSlack));
    while (valueOf(third + 1) <= value * (1 + quotientSlack)) ++third;
    return third;
  };
  int first = thirdBelow(minimum);
  int last = thirdBelow(maximum);
  if (valueOf(last) < maximum * (1 - quotientSlack)) ++last;
  if (last == first) ++last;
  Axis axis;
  axis.logarithmic = true;
  if (last - first <= 9) {
    for (int third = first; third <= last; ++third) axis.ticks.push_back(valueOf(third));
  } else {
    first = 3 * static_cast<int>(std::floor(first / 3.0));
    const int decades = static_cast<int>(std::ceil((last - first) / 3.0));
    const int every = std::max(1, (decades + 7) / 8);
    for (int third = first;; third += 3 * every) {
      axis.ticks.push_back(valueOf(third));
      last = third;
      if (valueOf(third) >= maximum * (1 - quotientSlack)) break;
    }
  }
  axis.low = valueOf(first);
  axis.high = valueOf(last);
  return axis;
}

std::string tickLabel(double value, const Axis& axis) {
  if (axis.logarithmic) {
    // One form for all the labels of an axis, fixed where every tick has it.
    const int exponent = static_cast<int>(std::floor(std::log10(value) + quotientSlack));
    const double lowest = std::pow(10.0, fewestFixedExponent) * (1 - quotientSlack);
    if (axis.low >= lowest && axis.high < largestFixedValue) {
      return printed("%.*f", std::max(0, -exponent), value);
    }
    return printed("%.*e", 0, value);
  }
  if (std::fabs(value) < axis.step / 2) return "0";
  const double largest = std::max(std::fabs(axis.low), std::fabs(axis.high));
  if (axis.stepExponent >= fewestFixedExponent && largest < largestFixedValue) {
    return printed("%.*f", std::max(0, -axis.stepExponent), value);
  }
  const int digits = static_cast<int>(std::floor(std::log10(largest))) - axis.stepExponent;
  return printed("%.*e", std::clamp(digits, 0, 16), value);
}

}  // namespace coax::plot
