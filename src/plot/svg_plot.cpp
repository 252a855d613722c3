#include "plot/svg_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

#include "plot/axis_scale.h"

namespace coax::plot {
namespace {

using resultfile::ResultSet;
using resultfile::SamplePoint;

// Canvas and plot area, in pixels; the legend sits right of the plot area.
constexpr int canvasWidth = 860;
constexpr int canvasHeight = 520;
constexpr double plotLeft = 90;
constexpr double plotRight = 640;
constexpr double plotTop = 30;
constexpr double plotBottom = 450;
constexpr double tickLength = 5;
constexpr double legendLeft = 665;
constexpr double legendTop = 30;
constexpr double legendRowHeight = 26;
constexpr double legendSampleLength = 44;

// Far beyond any stress or radius: outside them the axis arithmetic of
// doubles would overflow or underflow, so larger values are refused and
// smaller ones drawn as zero.
constexpr double largestPlottable = 1e300;
constexpr double smallestPlottable = 1e-300;

// Dash patterns as well as colours, so that the curves stay apart in grey
// print and for readers who do not tell the colours apart.
struct Curve {
  std::string_view id;
  std::string_view name;
  std::string_view subscript;
  std::string_view colour;
  std::string_view dashes;  // empty: solid
};

constexpr std::array<Curve, 3> curves = {{
    {"radial", "radial", "r", "#0072b2", ""},
    {"hoop", "hoop", "\u03b8", "#d55e00", "10 5"},
    {"axial", "axial", "z", "#009e73", "2 4 9 4"},
}};

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string printed = text;
  // A coordinate that rounds to zero from below would print as "-0.00".
  if (printed == "-0.00") printed = "0.00";
  return printed;
}

double plottable(Real value) {
  const double converted = static_cast<double>(value);
  if (!std::isfinite(converted) || std::fabs(converted) > largestPlottable) {
    throw PlotError("a stress or radius beyond 1e300 cannot be plotted");
  }
  return std::fabs(converted) < smallestPlottable ? 0 : converted;
}

struct Frame {
  Axis radius;
  Axis stress;

  double x(double r) const { return radius.position(r, plotLeft, plotRight); }
  double y(double s) const { return stress.position(s, plotBottom, plotTop); }
};

// Zero is always on the stress axis, so that the zero line is drawn.
Frame frameFor(const ResultSet& results) {
  double lowStress = 0;
  double highStress = 0;
  double highRadius = 0;
  for (const SamplePoint& point : results.points) {
    highRadius = std::max(highRadius, plottable(point.radius.value));
    for (const resultfile::Field& stress : point.stress) {
      lowStress = std::min(lowStress, plottable(stress.value));
      highStress = std::max(highStress, plottable(stress.value));
    }
  }
  return Frame{roundAxis(0, highRadius), roundAxis(lowStress, highStress)};
}

class SvgText {
 public:
  void line(std::string_view text) {
    bytes_.append(text);
    bytes_.push_back('\n');
  }
  void segment(double x1, double y1, double x2, double y2, std::string_view extra = "") {
    std::string text = "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
                       "\" y2=\"" + number(y2) + "\"";
    text.append(extra);
    text.append("/>");
    line(text);
  }
  void label(double x, double y, std::string_view anchor, std::string_view text) {
    line("<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + std::string(anchor) +
         "\">" + std::string(text) + "</text>");
  }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

void writeStart(SvgText& svg) {
  const std::string width = std::to_string(canvasWidth);
  const std::string height = std::to_string(canvasHeight);
  svg.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  svg.line("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + width + "\" height=\"" +
           height + "\" viewBox=\"0 0 " + width + " " + height +
           "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" font-size=\"13\">");
  svg.line("<title>Radial, hoop and axial stress against radius</title>");
  svg.line("<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"#ffffff\"/>");
}

void writeGrid(SvgText& svg, const Frame& frame) {
  svg.line("<g id=\"grid\" stroke=\"#e6e6e6\" stroke-width=\"1\">");
  for (double r : frame.radius.ticks) svg.segment(frame.x(r), plotTop, frame.x(r), plotBottom);
  for (double s : frame.stress.ticks) svg.segment(plotLeft, frame.y(s), plotRight, frame.y(s));
  svg.line("</g>");
}

// Point 0 of every cylinder after the first stands at an interface.
void writeInterfaces(SvgText& svg, const Frame& frame, const ResultSet& results) {
  svg.line("<g id=\"interfaces\" stroke=\"#8c8c8c\" stroke-width=\"1\">");
  for (const SamplePoint& point : results.points) {
    if (point.cylinder == 1 || point.point != 0) continue;
    const double x = frame.x(plottable(point.radius.value));
    svg.segment(x, plotTop, x, plotBottom);
  }
  svg.line("</g>");
}

// On the tick lines only: a stroke on a group would outline its labels too.
constexpr std::string_view tickStroke = " stroke=\"#000000\" stroke-width=\"1\"";

void writeFrame(SvgText& svg, const Frame& frame) {
  svg.segment(plotLeft, frame.y(0), plotRight, frame.y(0),
              " id=\"zero-line\" stroke=\"#505050\" stroke-width=\"1\"");
  svg.line("<rect id=\"frame\" x=\"" + number(plotLeft) + "\" y=\"" + number(plotTop) + "\" width=\"" +
           number(plotRight - plotLeft) + "\" height=\"" + number(plotBottom - plotTop) +
           "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>");
}

void writeTicks(SvgText& svg, const Frame& frame) {
  svg.line("<g id=\"x-ticks\">");
  for (double r : frame.radius.ticks) {
    svg.segment(frame.x(r), plotBottom, frame.x(r), plotBottom + tickLength, tickStroke);
    svg.label(frame.x(r), plotBottom + tickLength + 14, "middle", tickLabel(r, frame.radius));
  }
  svg.line("</g>");
  svg.line("<g id=\"y-ticks\">");
  for (double s : frame.stress.ticks) {
    svg.segment(plotLeft - tickLength, frame.y(s), plotLeft, frame.y(s), tickStroke);
    svg.label(plotLeft - tickLength - 4, frame.y(s) + 4.5, "end", tickLabel(s, frame.stress));
  }
  svg.line("</g>");
}

void writeAxisTitles(SvgText& svg) {
  const double middleX = (plotLeft + plotRight) / 2;
  const double middleY = (plotTop + plotBottom) / 2;
  svg.line("<text id=\"x-title\" x=\"" + number(middleX) + "\" y=\"" + number(plotBottom + 50) +
           "\" text-anchor=\"middle\" font-size=\"15\">r (\u00b5m)</text>");
  svg.line("<text id=\"y-title\" x=\"28\" y=\"" + number(middleY) + "\" transform=\"rotate(-90 28 " +
           number(middleY) + ")\" text-anchor=\"middle\" font-size=\"15\">stress (MPa)</text>");
}

std::string strokeAttributes(const Curve& curve) {
  std::string text = " fill=\"none\" stroke=\"" + std::string(curve.colour) +
                     "\" stroke-width=\"2\" stroke-linejoin=\"round\"";
  if (!curve.dashes.empty()) text += " stroke-dasharray=\"" + std::string(curve.dashes) + "\"";
  return text;
}

// One polyline per cylinder, so that no segment bridges an interface.
void writeCurve(SvgText& svg, const Frame& frame, const ResultSet& results, std::size_t component) {
  const Curve& curve = curves[component];
  svg.line("<g id=\"" + std::string(curve.id) + "\"" + strokeAttributes(curve) + ">");
  std::string points;
  for (std::size_t k = 0; k < results.points.size(); ++k) {
    const SamplePoint& point = results.points[k];
    if (!points.empty()) points.push_back(' ');
    points += number(frame.x(plottable(point.radius.value))) + "," +
              number(frame.y(plottable(point.stress[component].value)));
    const bool lastOfCylinder = k + 1 == results.points.size() || results.points[k + 1].point == 0;
    if (lastOfCylinder) {
      svg.line("<polyline points=\"" + points + "\"/>");
      points.clear();
    }
  }
  svg.line("</g>");
}

void writeLegend(SvgText& svg) {
  svg.line("<g id=\"legend\">");
  svg.line("<rect x=\"" + number(legendLeft) + "\" y=\"" + number(legendTop) + "\" width=\"170\" height=\"" +
           number(legendRowHeight * static_cast<double>(curves.size()) + 12) +
           "\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1\"/>");
  for (std::size_t k = 0; k < curves.size(); ++k) {
    const Curve& curve = curves[k];
    const double y = legendTop + 19 + legendRowHeight * static_cast<double>(k);
    svg.segment(legendLeft + 10, y, legendLeft + 10 + legendSampleLength, y, strokeAttributes(curve));
    svg.line("<text x=\"" + number(legendLeft + 20 + legendSampleLength) + "\" y=\"" + number(y + 4.5) + "\">" +
             std::string(curve.name) + " \u03c3<tspan font-size=\"10\" dy=\"4\">" + std::string(curve.subscript) +
             "</tspan></text>");
  }
  svg.line("</g>");
}

}  // namespace

std::string renderSvg(const ResultSet& results) {
  const Frame frame = frameFor(results);
  SvgText svg;
  writeStart(svg);
  writeGrid(svg, frame);
  writeInterfaces(svg, frame, results);
  writeFrame(svg, frame);
  writeTicks(svg, frame);
  writeAxisTitles(svg);
  for (std::size_t component = 0; component < curves.size(); ++component) {
    writeCurve(svg, frame, results, component);
  }
  writeLegend(svg);
  svg.line("</svg>");
  return svg.take();
}

}  // namespace coax::plot
