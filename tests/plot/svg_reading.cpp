#include "plot/svg_reading.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace coax::testing {

TickScale scaleOf(const XmlElement& ticks, const char* coordinate) {
  const auto marks = ticks.descendants("line");
  const auto labels = ticks.descendants("text");
  EXPECT_GE(labels.size(), 2u);
  EXPECT_EQ(marks.size(), labels.size());
  return TickScale{
      std::stod(labels.front()->text), std::stod(marks.front()->attributes.at(coordinate)),
      std::stod(labels.back()->text), std::stod(marks.back()->attributes.at(coordinate))};
}

std::vector<std::pair<double, double>> polylinePoints(const XmlElement& polyline) {
  std::vector<std::pair<double, double>> points;
  std::istringstream stream(polyline.attributes.at("points"));
  for (std::string pair; stream >> pair;) {
    const std::size_t comma = pair.find(',');
    points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
  }
  return points;
}

}  // namespace coax::testing
