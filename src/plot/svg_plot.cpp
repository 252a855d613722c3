#include "plot/svg_plot.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/svg_canvas.h"

namespace coax::plot {
namespace {

using resultfile::ResultSet;
using resultfile::SamplePoint;

struct Component {
  std::string_view id;
  std::string_view name;
  std::string_view subscript;
};

constexpr std::array<Component, 3> components = {{
    {"radial", "radial", "r"},
    {"hoop", "hoop", "\u03b8"},
    {"axial", "axial", "z"},
}};

double plotted(Real value) {
  const std::optional<double> converted = plottable(value);
  if (!converted) throw PlotError("a stress or radius beyond 1e300 cannot be plotted");
  return *converted;
}

// Zero is always on the stress axis, so that the zero line is drawn.
Frame frameFor(const ResultSet& results) {
  double lowStress = 0;
  double highStress = 0;
  double highRadius = 0;
  for (const SamplePoint& point : results.points) {
    highRadius = std::max(highRadius, plotted(point.radius.value));
    for (const resultfile::Field& stress : point.stress) {
      lowStress = std::min(lowStress, plotted(stress.value));
      highStress = std::max(highStress, plotted(stress.value));
    }
  }
  return Frame{roundAxis(0, highRadius), roundAxis(lowStress, highStress)};
}

// Point 0 of every cylinder after the first stands at an interface.
void writeInterfaces(SvgText& svg, const Frame& frame, const ResultSet& results) {
  svg.line("<g id=\"interfaces\" stroke=\"#8c8c8c\" stroke-width=\"1\">");
  for (const SamplePoint& point : results.points) {
    if (point.cylinder == 1 || point.point != 0) continue;
    const double x = frame.x(plotted(point.radius.value));
    svg.segment(x, plotTop, x, plotBottom);
  }
  svg.line("</g>");
}

// One polyline per cylinder, so that no segment bridges an interface.
void writeCurve(SvgText& svg, const Frame& frame, const ResultSet& results, std::size_t component) {
  svg.line("<g id=\"" + std::string(components[component].id) + "\"" +
           strokeAttributes(curveStyle(component)) + ">");
  std::string points;
  for (std::size_t k = 0; k < results.points.size(); ++k) {
    const SamplePoint& point = results.points[k];
    if (!points.empty()) points.push_back(' ');
    points += pixels(frame.x(plotted(point.radius.value))) + "," +
              pixels(frame.y(plotted(point.stress[component].value)));
    const bool lastOfCylinder = k + 1 == results.points.size() || results.points[k + 1].point == 0;
    if (lastOfCylinder) {
      svg.line("<polyline points=\"" + points + "\"/>");
      points.clear();
    }
  }
  svg.line("</g>");
}

std::vector<LegendEntry> legendEntries() {
  std::vector<LegendEntry> entries;
  for (std::size_t k = 0; k < components.size(); ++k) {
    entries.push_back({curveStyle(k), std::string(components[k].name) +
                                          " \u03c3<tspan font-size=\"10\" dy=\"4\">" +
                                          std::string(components[k].subscript) + "</tspan>"});
  }
  return entries;
}

}  // namespace

std::string renderSvg(const ResultSet& results) {
  const Frame frame = frameFor(results);
  SvgText svg;
  writeStart(svg, canvasWidth, canvasHeight, "Radial, hoop and axial stress against radius");
  writeGrid(svg, frame);
  writeInterfaces(svg, frame, results);
  writeZeroLine(svg, frame);
  writeFrameBox(svg);
  writeTicks(svg, frame);
  writeAxisTitles(svg, "r (\u00b5m)", "stress (MPa)");
  for (std::size_t component = 0; component < components.size(); ++component) {
    writeCurve(svg, frame, results, component);
  }
  writeLegend(svg, legendEntries(), legendWidth);
  svg.line("</svg>");
  return svg.take();
}

}  // namespace coax::plot
