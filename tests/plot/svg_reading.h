// Reading a picture back: data values from the pixels of its axes, and the
// points of a polyline.
#pragma once

#include <utility>
#include <vector>

#include "plot/xml_tree.h"

namespace coax::testing {

// A linear map from data to picture, fitted to the axis's first and last tick.
struct TickScale {
  double value0, pixel0, value1, pixel1;
  double pixel(double value) const {
    return pixel0 + (value - value0) / (value1 - value0) * (pixel1 - pixel0);
  }
};

// Each tick is a line and its label; the line's `coordinate` gives the pixel.
TickScale scaleOf(const XmlElement& ticks, const char* coordinate);

std::vector<std::pair<double, double>> polylinePoints(const XmlElement& polyline);

}  // namespace coax::testing
