// Axes with round-number ticks: steps of 1, 2 or 5 times a power of ten,
// the axis ends on ticks; or logarithmic axes, for values spaced by ratios,
// with ticks at 1, 2 and 5 times the powers of ten or at the decades.
#pragma once

#include <string>
#include <vector>

namespace coax::plot {

struct Axis {
  double low = 0;
  double high = 1;
  double step = 1;
  int stepExponent = 0;       // step = 1, 2 or 5 times 10^stepExponent
  std::vector<double> ticks;  // from low to high
  bool logarithmic = false;   // positions by log10; low > 0

  // The position of `value` on a line from `start` (at low) to `end` (at high).
  double position(double value, double start, double end) const;
};

// An axis that covers minimum to maximum in about `intervals` steps. An empty
// range is widened around its value so that the axis keeps a length.
Axis roundAxis(double minimum, double maximum, int intervals = 8);

// An axis of ratios that covers minimum to maximum, both above zero: across
// at most three decades it ends and has ticks on 1, 2 and 5 times the powers
// of ten, across more it ends on decades and has a tick at every decade (or
// every second, third... so that there are at most about nine). An empty
// range reaches on to the next tick.
Axis logAxis(double minimum, double maximum);

// The tick's value with as many decimals as the step needs; very large or
// very small steps in exponent form.
std::string tickLabel(double value, const Axis& axis);

}  // namespace coax::plot
