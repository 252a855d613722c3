// A chart of curves y(x), such as a study's results against the input it
// varies, one curve for each value of another input: one standalone SVG 1.1
// document with axis titles and a legend. The same chart gives the same bytes.
#pragma once

#include <string>
#include <vector>

#include "model/cylinder_system.h"
#include "plot/plot_error.h"

namespace coax::plot {

// A point whose y is not finite (an incomplete variant) is a gap: the line
// breaks there. x and y have the same length.
struct ChartCurve {
  std::string label;
  std::vector<Real> x;
  std::vector<Real> y;
};

struct LineChart {
  std::string xTitle;  // as shown, with the unit: "Coating outer radius (µm)"
  std::string yTitle;
  std::vector<ChartCurve> curves;
  bool markers = false;  // a dot at every point, not only where no line reaches
  bool logX = false;     // x on a logarithmic axis, for x spaced by ratios
};

// The points of a curve are joined in order of x; the axes cover every x and
// every finite y, and the zero line is drawn when zero lies on the y axis.
// A chart of two or more curves has a legend, one entry per curve in the
// order given; one curve, which the axis titles name, has none. Throws
// PlotError for an x that is not finite (or not above zero on a logarithmic
// axis), a value beyond 1e300, or a curve whose x and y differ in length.
std::string renderLineChart(const LineChart& chart);

}  // namespace coax::plot
