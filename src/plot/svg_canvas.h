// What the pictures share: the canvas and its plot area, round-number axes
// with their grid, ticks and titles, the curve styles and the legend. A
// picture is written one element a line, coordinates in pixels to two
// decimals, so that the same values always give the same bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/cylinder_system.h"
#include "plot/axis_scale.h"

namespace coax::plot {

// The smallest canvas and the plot area on it, in pixels; the legend sits
// right of the plot area.
inline constexpr int canvasWidth = 860;
inline constexpr int canvasHeight = 520;
inline constexpr double plotLeft = 90;
inline constexpr double plotRight = 640;
inline constexpr double plotTop = 30;
inline constexpr double plotBottom = 450;
inline constexpr double legendLeft = 665;
inline constexpr double legendTop = 30;
inline constexpr int legendWidth = 170;  // the narrowest legend
inline constexpr double legendRowHeight = 26;
inline constexpr double legendSampleLength = 44;

// The value as a double for the axis arithmetic: zero when it is too small
// for that arithmetic, nothing when it is too large or not finite.
std::optional<double> plottable(Real value);

// A coordinate as written: two decimals, never "-0.00".
std::string pixels(double value);

// Text as character data: "<", "&" and ">" as references.
std::string escapedText(std::string_view text);

// The document being written.
class SvgText {
 public:
  void line(std::string_view text);
  // A <line> element; `extra` holds further attributes, each with its space.
  void segment(double x1, double y1, double x2, double y2, std::string_view extra = "");
  void label(double x, double y, std::string_view anchor, std::string_view markup);
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// The axes of the plot area: values to pixels.
struct Frame {
  Axis horizontal;
  Axis vertical;

  double x(double value) const { return horizontal.position(value, plotLeft, plotRight); }
  double y(double value) const { return vertical.position(value, plotBottom, plotTop); }
};

// Dash patterns as well as colours, so that the curves stay apart in grey
// print and for readers who do not tell the colours apart.
struct CurveStyle {
  std::string_view colour;
  std::string_view dashes;  // empty: solid
};

// The style of curve k (from 0). Seven colours and four dash patterns cycle
// side by side, so that 28 curves in a row differ in one or the other.
CurveStyle curveStyle(std::size_t k);
std::string strokeAttributes(CurveStyle style);
// A dot at a point of the curve, to show a point that no line reaches.
void writeMarker(SvgText& svg, double x, double y, CurveStyle style);

// The XML declaration, the <svg> element's start, the title and the white
// background.
void writeStart(SvgText& svg, int width, int height, std::string_view title);
void writeGrid(SvgText& svg, const Frame& frame);
void writeZeroLine(SvgText& svg, const Frame& frame);
void writeFrameBox(SvgText& svg);
void writeTicks(SvgText& svg, const Frame& frame);
void writeAxisTitles(SvgText& svg, std::string_view xTitle, std::string_view yTitle);

struct LegendEntry {
  CurveStyle style;
  std::string labelMarkup;  // already escaped; may hold <tspan> elements
  bool marker = false;
};

// One row per entry, in a box `width` pixels wide.
void writeLegend(SvgText& svg, const std::vector<LegendEntry>& entries, int width);

}  // namespace coax::plot
