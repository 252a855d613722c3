#include "plot/svg_canvas.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace coax::plot {
namespace {

constexpr double tickLength = 5;
constexpr double markerRadius = 3;

// Far beyond any value these pictures show: outside them the axis arithmetic
// of doubles would overflow or underflow.
constexpr double largestPlottable = 1e300;
constexpr double smallestPlottable = 1e-300;

// Seven of the colours that readers with a colour vision deficiency still
// tell apart (the yellow of that set is too pale on white).
constexpr std::array<std::string_view, 7> colours = {
    "#0072b2", "#d55e00", "#009e73", "#cc79a7", "#e69f00", "#56b4e9", "#000000",
};
constexpr std::array<std::string_view, 4> dashPatterns = {"", "10 5", "2 4 9 4", "2 3"};

// On the tick lines only: a stroke on a group would outline its labels too.
constexpr std::string_view tickStroke = " stroke=\"#000000\" stroke-width=\"1\"";

}  // namespace

std::optional<double> plottable(Real value) {
  const double converted = static_cast<double>(value);
  if (!std::isfinite(converted) || std::fabs(converted) > largestPlottable) return std::nullopt;
  return std::fabs(converted) < smallestPlottable ? 0 : converted;
}

std::string pixels(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string printed = text;
  // A coordinate that rounds to zero from below would print as "-0.00".
  if (printed == "-0.00") printed = "0.00";
  return printed;
}

std::string escapedText(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

void SvgText::line(std::string_view text) {
  bytes_.append(text);
  bytes_.push_back('\n');
}

void SvgText::segment(double x1, double y1, double x2, double y2, std::string_view extra) {
  std::string text = "<line x1=\"" + pixels(x1) + "\" y1=\"" + pixels(y1) + "\" x2=\"" +
                     pixels(x2) + "\" y2=\"" + pixels(y2) + "\"";
  text.append(extra);
  text.append("/>");
  line(text);
}

void SvgText::label(double x, double y, std::string_view anchor, std::string_view markup) {
  line("<text x=\"" + pixels(x) + "\" y=\"" + pixels(y) + "\" text-anchor=\"" +
       std::string(anchor) + "\">" + std::string(markup) + "</text>");
}

CurveStyle curveStyle(std::size_t k) {
  return {colours[k % colours.size()], dashPatterns[k % dashPatterns.size()]};
}

std::string strokeAttributes(CurveStyle style) {
  std::string text = " fill=\"none\" stroke=\"" + std::string(style.colour) +
                     "\" stroke-width=\"2\" stroke-linejoin=\"round\"";
  if (!style.dashes.empty()) text += " stroke-dasharray=\"" + std::string(style.dashes) + "\"";
  return text;
}

void writeMarker(SvgText& svg, double x, double y, CurveStyle style) {
  svg.line("<circle cx=\"" + pixels(x) + "\" cy=\"" + pixels(y) + "\" r=\"" + pixels(markerRadius) +
           "\" fill=\"" + std::string(style.colour) + "\" stroke=\"none\"/>");
}

void writeStart(SvgText& svg, int width, int height, std::string_view title) {
  const std::string widthText = std::to_string(width);
  const std::string heightText = std::to_string(height);
  svg.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  svg.line("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + widthText +
           "\" height=\"" + heightText + "\" viewBox=\"0 0 " + widthText + " " + heightText +
           "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" font-size=\"13\">");
  svg.line("<title>" + escapedText(title) + "</title>");
  svg.line("<rect width=\"" + widthText + "\" height=\"" + heightText + "\" fill=\"#ffffff\"/>");
}

void writeGrid(SvgText& svg, const Frame& frame) {
  svg.line("<g id=\"grid\" stroke=\"#e6e6e6\" stroke-width=\"1\">");
  for (double x : frame.horizontal.ticks) svg.segment(frame.x(x), plotTop, frame.x(x), plotBottom);
  for (double y : frame.vertical.ticks) svg.segment(plotLeft, frame.y(y), plotRight, frame.y(y));
  svg.line("</g>");
}

void writeZeroLine(SvgText& svg, const Frame& frame) {
  svg.segment(plotLeft, frame.y(0), plotRight, frame.y(0),
              " id=\"zero-line\" stroke=\"#505050\" stroke-width=\"1\"");
}

void writeFrameBox(SvgText& svg) {
  svg.line("<rect id=\"frame\" x=\"" + pixels(plotLeft) + "\" y=\"" + pixels(plotTop) +
           "\" width=\"" + pixels(plotRight - plotLeft) + "\" height=\"" +
           pixels(plotBottom - plotTop) +
           "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>");
}

void writeTicks(SvgText& svg, const Frame& frame) {
  svg.line("<g id=\"x-ticks\">");
  for (double x : frame.horizontal.ticks) {
    svg.segment(frame.x(x), plotBottom, frame.x(x), plotBottom + tickLength, tickStroke);
    svg.label(frame.x(x), plotBottom + tickLength + 14, "middle", tickLabel(x, frame.horizontal));
  }
  svg.line("</g>");
  svg.line("<g id=\"y-ticks\">");
  for (double y : frame.vertical.ticks) {
    svg.segment(plotLeft - tickLength, frame.y(y), plotLeft, frame.y(y), tickStroke);
    svg.label(plotLeft - tickLength - 4, frame.y(y) + 4.5, "end", tickLabel(y, frame.vertical));
  }
  svg.line("</g>");
}

void writeAxisTitles(SvgText& svg, std::string_view xTitle, std::string_view yTitle) {
  const double middleX = (plotLeft + plotRight) / 2;
  const double middleY = (plotTop + plotBottom) / 2;
  svg.line("<text id=\"x-title\" x=\"" + pixels(middleX) + "\" y=\"" + pixels(plotBottom + 50) +
           "\" text-anchor=\"middle\" font-size=\"15\">" + escapedText(xTitle) + "</text>");
  svg.line("<text id=\"y-title\" x=\"28\" y=\"" + pixels(middleY) +
           "\" transform=\"rotate(-90 28 " + pixels(middleY) +
           ")\" text-anchor=\"middle\" font-size=\"15\">" + escapedText(yTitle) + "</text>");
}

void writeLegend(SvgText& svg, const std::vector<LegendEntry>& entries, int width) {
  svg.line("<g id=\"legend\">");
  svg.line("<rect x=\"" + pixels(legendLeft) + "\" y=\"" + pixels(legendTop) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" +
           pixels(legendRowHeight * static_cast<double>(entries.size()) + 12) +
           "\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1\"/>");
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const LegendEntry& entry = entries[k];
    const double y = legendTop + 19 + legendRowHeight * static_cast<double>(k);
    svg.segment(legendLeft + 10, y, legendLeft + 10 + legendSampleLength, y,
                strokeAttributes(entry.style));
    if (entry.marker) writeMarker(svg, legendLeft + 10 + legendSampleLength / 2, y, entry.style);
    svg.line("<text x=\"" + pixels(legendLeft + 20 + legendSampleLength) + "\" y=\"" +
             pixels(y + 4.5) + "\">" + entry.labelMarkup + "</text>");
  }
  svg.line("</g>");
}

}  // namespace coax::plot
