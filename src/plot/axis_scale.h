// Axes with round-number ticks: steps of 1, 2 or 5 times a power of ten,
// the axis ends on ticks.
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

  // The position of `value` on a line from `start` (at low) to `end` (at high).
  double position(double value, double start, double end) const;
};

// An axis that covers minimum to maximum in about `intervals` steps. An empty
// range is widened around its value so that the axis keeps a length.
Axis roundAxis(double minimum, double maximum, int intervals = 8);

// The tick's value with as many decimals as the step needs; very large or
// very small steps in exponent form.
std::string tickLabel(double value, const Axis& axis);

}  // namespace coax::plot
