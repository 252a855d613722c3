#include "plot/line_chart.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "plot/svg_canvas.h"

namespace coax::plot {
namespace {

// The legend is sized for its longest label, which starts 64 px into the
// box: at 13 px the digits of DejaVu Sans are 8.3 px wide, most letters
// narrower, and a label of numbers must not run out of the box.
constexpr double characterWidth = 8.5;
constexpr double labelStart = 20 + legendSampleLength;
constexpr double labelEndPadding = 12;
constexpr double legendPadding = 12;
constexpr double canvasMargin = 25;

// A point as the axis arithmetic sees it; a gap has no y.
struct ChartPoint {
  double x;
  std::optional<double> y;
};

std::vector<ChartPoint> chartPoints(const ChartCurve& curve, bool logX) {
  if (curve.x.size() != curve.y.size()) {
    throw PlotError("the curve \"" + curve.label + "\" has " + std::to_string(curve.x.size()) +
                    " x values and " + std::to_string(curve.y.size()) + " y values");
  }
  std::vector<ChartPoint> points;
  for (std::size_t k = 0; k < curve.x.size(); ++k) {
    const std::optional<double> x = plottable(curve.x[k]);
    if (!x) throw PlotError("an x value that is not finite or beyond 1e300 cannot be plotted");
    if (logX && !(*x > 0)) throw PlotError("an x value of 0 or below has no place on a log axis");
    std::optional<double> y;
    if (std::isfinite(curve.y[k])) {
      y = plottable(curve.y[k]);
      if (!y) throw PlotError("a value beyond 1e300 cannot be plotted");
    }
    points.push_back({*x, y});
  }
  // Stable, so that points of one x keep the order they were given in.
  std::stable_sort(points.begin(), points.end(),
                   [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
  return points;
}

class Range {
 public:
  void include(double value) {
    low_ = std::min(low_, value);
    high_ = std::max(high_, value);
  }
  // Nothing to cover gives the axis of zero, or of one on a log axis.
  Axis axis() const { return low_ > high_ ? roundAxis(0, 0) : roundAxis(low_, high_); }
  Axis logAxis() const { return low_ > high_ ? plot::logAxis(1, 1) : plot::logAxis(low_, high_); }

 private:
  double low_ = std::numeric_limits<double>::infinity();
  double high_ = -std::numeric_limits<double>::infinity();
};

// Every x, even a gap's, so that the axis spans the whole study.
Frame frameFor(const std::vector<std::vector<ChartPoint>>& curves, bool logX) {
  Range x;
  Range y;
  for (const std::vector<ChartPoint>& points : curves) {
    for (const ChartPoint& point : points) {
      x.include(point.x);
      if (point.y) y.include(*point.y);
    }
  }
  return Frame{logX ? x.logAxis() : x.axis(), y.axis()};
}

bool zeroOnAxis(const Axis& axis) { return axis.low <= 0 && 0 <= axis.high; }

// A run of one point has no line to show it: it gets its dot even without
// markers.
void writeRun(SvgText& svg, const Frame& frame, const ChartPoint* first, const ChartPoint* end,
              CurveStyle style, bool markers) {
  const bool alone = end - first == 1;
  if (!alone) {
    std::string points;
    for (const ChartPoint* point = first; point != end; ++point) {
      if (!points.empty()) points.push_back(' ');
      points += pixels(frame.x(point->x)) + "," + pixels(frame.y(*point->y));
    }
    svg.line("<polyline points=\"" + points + "\"/>");
  }
  if (!markers && !alone) return;
  for (const ChartPoint* point = first; point != end; ++point) {
    writeMarker(svg, frame.x(point->x), frame.y(*point->y), style);
  }
}

// One polyline per run of points between gaps.
void writeCurve(SvgText& svg, const Frame& frame, const std::vector<ChartPoint>& points,
                std::size_t index, bool markers) {
  const CurveStyle style = curveStyle(index);
  svg.line("<g id=\"curve-" + std::to_string(index + 1) + "\"" + strokeAttributes(style) + ">");
  const ChartPoint* const end = points.data() + points.size();
  for (const ChartPoint* first = points.data(); first != end;) {
    if (!first->y) {
      ++first;
      continue;
    }
    const ChartPoint* last =
        std::find_if(first, end, [](const ChartPoint& point) { return !point.y; });
    writeRun(svg, frame, first, last, style, markers);
    first = last;
  }
  svg.line("</g>");
}

// Characters, not bytes: "µ" is one.
std::size_t characterCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

int legendWidthFor(const std::vector<ChartCurve>& curves) {
  std::size_t longest = 0;
  for (const ChartCurve& curve : curves) longest = std::max(longest, characterCount(curve.label));
  const double needed =
      labelStart + characterWidth * static_cast<double>(longest) + labelEndPadding;
  return std::max(legendWidth, static_cast<int>(std::ceil(needed)));
}

int canvasHeightFor(std::size_t rows) {
  const double needed =
      legendTop + legendRowHeight * static_cast<double>(rows) + legendPadding + canvasMargin;
  return std::max(canvasHeight, static_cast<int>(std::ceil(needed)));
}

std::vector<LegendEntry> legendEntries(const LineChart& chart) {
  std::vector<LegendEntry> entries;
  for (std::size_t k = 0; k < chart.curves.size(); ++k) {
    entries.push_back({curveStyle(k), escapedText(chart.curves[k].label), chart.markers});
  }
  return entries;
}

}  // namespace

std::string renderLineChart(const LineChart& chart) {
  std::vector<std::vector<ChartPoint>> curves;
  for (const ChartCurve& curve : chart.curves) curves.push_back(chartPoints(curve, chart.logX));
  const Frame frame = frameFor(curves, chart.logX);
  const bool legend = curves.size() > 1;
  const int legendBoxWidth = legendWidthFor(chart.curves);
  // Without a legend the canvas ends a margin right of the plot area.
  const int width =
      legend ? std::max(canvasWidth, static_cast<int>(legendLeft + canvasMargin) + legendBoxWidth)
             : static_cast<int>(plotRight + 2 * canvasMargin);
  SvgText svg;
  writeStart(svg, width, canvasHeightFor(chart.curves.size()),
             chart.yTitle + " against " + chart.xTitle);
  writeGrid(svg, frame);
  if (zeroOnAxis(frame.vertical)) writeZeroLine(svg, frame);
  writeFrameBox(svg);
  writeTicks(svg, frame);
  writeAxisTitles(svg, chart.xTitle, chart.yTitle);
  for (std::size_t k = 0; k < curves.size(); ++k)
    writeCurve(svg, frame, curves[k], k, chart.markers);
  if (legend) writeLegend(svg, legendEntries(chart), legendBoxWidth);
  svg.line("</svg>");
  return svg.take();
}

}  // namespace coax::plot
