// The line chart of a study read back as XML: curves at their values and
// broken at gaps, the legend, escaped titles, cycling styles, and axes for
// data that spans nothing.
#include "plot/line_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plot/svg_reading.h"
#include "plot/xml_tree.h"

namespace coax::testing {
namespace {

using plot::ChartCurve;
using plot::LineChart;
using plot::renderLineChart;

const Real gap = std::numeric_limits<Real>::quiet_NaN();

// Two temperature changes against a coating radius; at -800 K the variant
// in the middle did not complete.
LineChart twoCurves() {
  return {"Coating outer radius (\u00b5m)",
          "Interface radial stress (MPa)",
          {{"-1000 K", {7.1L, 7.2L, 7.3L, 7.4L, 7.5L}, {-120, -80, -40, 10, 60}},
           {"-800 K", {7.1L, 7.2L, 7.3L, 7.4L, 7.5L}, {-100, -60, gap, 5, 40}}}};
}

LineChart oneCurve(std::vector<Real> x, std::vector<Real> y) {
  return {"x (mm)", "y (MPa)", {{"only", std::move(x), std::move(y)}}};
}

struct Scales {
  TickScale x;
  TickScale y;
};

Scales scalesOf(const XmlElement& svg) {
  return {scaleOf(svg.byId("x-ticks"), "x1"), scaleOf(svg.byId("y-ticks"), "y1")};
}

// The polyline holds exactly these points, mapped to the axes.
void expectPolylineAt(const XmlElement& polyline, const Scales& scales,
                      const std::vector<std::pair<double, double>>& at) {
  const auto points = polylinePoints(polyline);
  ASSERT_EQ(points.size(), at.size());
  for (std::size_t k = 0; k < at.size(); ++k) {
    EXPECT_NEAR(points[k].first, scales.x.pixel(at[k].first), 0.006) << "point " << k;
    EXPECT_NEAR(points[k].second, scales.y.pixel(at[k].second), 0.006) << "point " << k;
  }
}

void expectDotAt(const XmlElement& circle, const Scales& scales, double x, double y) {
  EXPECT_NEAR(std::stod(circle.attributes.at("cx")), scales.x.pixel(x), 0.006);
  EXPECT_NEAR(std::stod(circle.attributes.at("cy")), scales.y.pixel(y), 0.006);
}

TEST(LineChart, CurvesAreDrawnAtTheirValuesAndBreakAtGaps) {
  const XmlElement svg = parseXml(renderLineChart(twoCurves()));
  EXPECT_EQ(svg.name, "svg");
  EXPECT_EQ(svg.attributes.at("xmlns"), "http://www.w3.org/2000/svg");
  EXPECT_EQ(svg.attributes.at("version"), "1.1");
  const Scales scales = scalesOf(svg);

  const auto whole = svg.byId("curve-1").descendants("polyline");
  ASSERT_EQ(whole.size(), 1u);
  expectPolylineAt(*whole[0], scales, {{7.1, -120}, {7.2, -80}, {7.3, -40}, {7.4, 10}, {7.5, 60}});

  const auto broken = svg.byId("curve-2").descendants("polyline");
  ASSERT_EQ(broken.size(), 2u) << "no line may bridge the failed variant";
  expectPolylineAt(*broken[0], scales, {{7.1, -100}, {7.2, -60}});
  expectPolylineAt(*broken[1], scales, {{7.4, 5}, {7.5, 40}});
  EXPECT_TRUE(svg.byId("curve-2").descendants("circle").empty());

  EXPECT_NEAR(std::stod(svg.byId("zero-line").attributes.at("y1")), scales.y.pixel(0), 0.006);
}

// A polyline of one point draws nothing: a variant between two failed ones
// would vanish.
TEST(LineChart, APointThatNoLineReachesGetsADot) {
  const XmlElement svg =
      parseXml(renderLineChart(oneCurve({1, 2, 3, 4, 5}, {10, gap, 30, 40, gap})));
  const Scales scales = scalesOf(svg);
  const XmlElement& curve = svg.byId("curve-1");
  const auto lines = curve.descendants("polyline");
  ASSERT_EQ(lines.size(), 1u);
  expectPolylineAt(*lines[0], scales, {{3, 30}, {4, 40}});
  const auto dots = curve.descendants("circle");
  ASSERT_EQ(dots.size(), 1u);
  expectDotAt(*dots[0], scales, 1, 10);
}

TEST(LineChart, MarkersDotEveryPointAndTheLegend) {
  LineChart chart = twoCurves();
  chart.markers = true;
  const XmlElement svg = parseXml(renderLineChart(chart));
  const Scales scales = scalesOf(svg);
  const auto dots = svg.byId("curve-2").descendants("circle");
  ASSERT_EQ(dots.size(), 4u) << "one per finite point";
  expectDotAt(*dots[1], scales, 7.2, -60);
  expectDotAt(*dots[2], scales, 7.4, 5);
  EXPECT_EQ(svg.byId("curve-1").descendants("circle").size(), 5u);
  EXPECT_EQ(svg.byId("curve-2").descendants("polyline").size(), 2u);
  EXPECT_EQ(svg.byId("legend").descendants("circle").size(), 2u);
}

TEST(LineChart, LegendShowsEachCurveInItsStyle) {
  const XmlElement svg = parseXml(renderLineChart(twoCurves()));
  const XmlElement& legend = svg.byId("legend");
  const auto labels = legend.descendants("text");
  const auto samples = legend.descendants("line");
  ASSERT_EQ(labels.size(), 2u);
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(labels[0]->text, "-1000 K");
  EXPECT_EQ(labels[1]->text, "-800 K");
  for (std::size_t k = 0; k < 2; ++k) {
    const auto& curve = svg.byId("curve-" + std::to_string(k + 1)).attributes;
    const auto& sample = samples[k]->attributes;
    EXPECT_EQ(sample.at("stroke"), curve.at("stroke")) << k;
    EXPECT_EQ(sample.count("stroke-dasharray"), curve.count("stroke-dasharray")) << k;
    if (curve.count("stroke-dasharray") != 0) {
      EXPECT_EQ(sample.at("stroke-dasharray"), curve.at("stroke-dasharray")) << k;
    }
  }
  const auto& first = svg.byId("curve-1").attributes;
  const auto& second = svg.byId("curve-2").attributes;
  EXPECT_NE(first.at("stroke"), second.at("stroke"));
  EXPECT_EQ(first.count("stroke-dasharray"), 0u);
  EXPECT_EQ(second.count("stroke-dasharray"), 1u);
}

// A title or label is text, whatever it holds: the strict reader refuses a
// bare "<" or "&", and the text read back is the text given.
TEST(LineChart, TitlesAndLabelsAreEscaped) {
  LineChart chart = twoCurves();
  chart.xTitle = "r < r\u2080 & more (\u00b5m)";
  chart.yTitle = "\u03c3 > 0 <b>bold</b> (MPa)";
  chart.curves[1].label = "a&b <c>";
  const std::string bytes = renderLineChart(chart);
  const XmlElement svg = parseXml(bytes);
  EXPECT_EQ(svg.byId("x-title").text, chart.xTitle);
  EXPECT_EQ(svg.byId("y-title").text, chart.yTitle);
  EXPECT_TRUE(svg.byId("y-title").children.empty());
  EXPECT_EQ(svg.byId("legend").descendants("text")[1]->text, "a&b <c>");
  EXPECT_EQ(svg.descendants("title").at(0)->text, chart.yTitle + " against " + chart.xTitle);
  EXPECT_NE(bytes.find("r &lt; r\u2080 &amp; more"), std::string::npos);
}

// The axis titles say what a single curve is: a legend box would only
// repeat them, so there is none, and the canvas ends right of the plot.
TEST(LineChart, OneCurveHasNoLegend) {
  const XmlElement svg = parseXml(renderLineChart(oneCurve({1, 2, 3}, {10, 20, 15})));
  EXPECT_THROW(svg.byId("legend"), XmlError);
  const auto& frame = svg.byId("frame").attributes;
  const double width = std::stod(svg.attributes.at("width"));
  EXPECT_LT(width, 860);
  EXPECT_GE(width, std::stod(frame.at("x")) + std::stod(frame.at("width")) + 25);
  EXPECT_NO_THROW(parseXml(renderLineChart(twoCurves())).byId("legend"));
}

// On a log axis equal ratios lie at equal distances, and every tick stands
// where its value belongs: from 1 GPa to 40 GPa the axis runs from 1 to 50,
// not from 0 to 40 with the first decade squeezed into its first tenth.
TEST(LineChart, ALogAxisPlacesValuesByTheirRatios) {
  LineChart chart = oneCurve({1, 40, 10, 2}, {1, 4, 3, 2});
  chart.logX = true;
  const XmlElement svg = parseXml(renderLineChart(chart));
  const auto points = polylinePoints(*svg.byId("curve-1").descendants("polyline").at(0));
  ASSERT_EQ(points.size(), 4u);  // in order of x: 1, 2, 10, 40
  const double decade = points[2].first - points[0].first;
  const auto pixelOf = [&](double x) { return points[0].first + std::log10(x) * decade; };
  EXPECT_NEAR(points[1].first, pixelOf(2), 0.011);
  EXPECT_NEAR(points[3].first, pixelOf(40), 0.011);
  const XmlElement& ticks = svg.byId("x-ticks");
  std::vector<std::string> labels;
  for (const XmlElement* label : ticks.descendants("text")) labels.push_back(label->text);
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "5", "10", "20", "50"}));
  const auto marks = ticks.descendants("line");
  ASSERT_EQ(marks.size(), labels.size());
  for (std::size_t k = 0; k < marks.size(); ++k) {
    EXPECT_NEAR(std::stod(marks[k]->attributes.at("x1")), pixelOf(std::stod(labels[k])), 0.011)
        << labels[k];
  }
}

TEST(LineChart, ALogAxisHasNoPlaceForZeroOrLess) {
  for (const Real x : {0.0L, -1.0L}) {
    LineChart chart = oneCurve({x, 1}, {1, 2});
    chart.logX = true;
    EXPECT_THROW(renderLineChart(chart), plot::PlotError) << static_cast<double>(x);
  }
}

using Style = std::pair<std::string, std::string>;  // colour and dash pattern

Style styleOf(const XmlElement& curve) {
  const auto dashes = curve.attributes.find("stroke-dasharray");
  return {curve.attributes.at("stroke"), dashes == curve.attributes.end() ? "" : dashes->second};
}

// Seven colours beside four dash patterns: 28 curves before a style repeats,
// and the legend grows to hold them all on the canvas.
TEST(LineChart, ManyCurvesCycleColoursAndDashesAndFitTheCanvas) {
  LineChart chart{"x", "y", {}};
  for (int k = 0; k < 30; ++k)
    chart.curves.push_back({"curve " + std::to_string(k), {0, 1}, {Real(k), Real(k + 1)}});
  const XmlElement svg = parseXml(renderLineChart(chart));
  std::vector<Style> styles;
  for (int k = 1; k <= 30; ++k) styles.push_back(styleOf(svg.byId("curve-" + std::to_string(k))));
  EXPECT_EQ(std::set<Style>(styles.begin(), styles.begin() + 28).size(), 28u);
  EXPECT_EQ(styles[28], styles[0]);
  EXPECT_EQ(styles[29], styles[1]);
  EXPECT_EQ(styles[7].first, styles[0].first) << "the colours cycle";
  EXPECT_NE(styles[7].second, styles[0].second) << "but not with the dashes";

  const XmlElement& legend = svg.byId("legend");
  EXPECT_EQ(legend.descendants("text").size(), 30u);
  const auto& box = legend.descendants("rect").at(0)->attributes;
  EXPECT_LE(std::stod(box.at("y")) + std::stod(box.at("height")),
            std::stod(svg.attributes.at("height")));
  const auto labels = legend.descendants("text");
  EXPECT_LT(std::stod(labels.back()->attributes.at("y")),
            std::stod(box.at("y")) + std::stod(box.at("height")));
}

// Sixty digits of DejaVu Sans at 13 px are 496 px wide.
TEST(LineChart, ALongLabelWidensTheLegendAndTheCanvas) {
  LineChart chart = twoCurves();
  std::string digits;
  for (int k = 0; k < 6; ++k) digits += "0123456789";
  chart.curves[0].label = digits;
  const XmlElement svg = parseXml(renderLineChart(chart));
  const XmlElement& legend = svg.byId("legend");
  const auto& box = legend.descendants("rect").at(0)->attributes;
  const double right = std::stod(box.at("x")) + std::stod(box.at("width"));
  EXPECT_GE(right, std::stod(legend.descendants("text")[0]->attributes.at("x")) + 496);
  EXPECT_GE(std::stod(svg.attributes.at("width")), right);
  EXPECT_EQ(svg.attributes.at("viewBox"),
            "0 0 " + svg.attributes.at("width") + " " + svg.attributes.at("height"));
}

TEST(LineChart, PointsAreJoinedInOrderOfX) {
  const XmlElement svg = parseXml(renderLineChart(oneCurve({3, 1, 2, 4}, {30, 10, gap, 40})));
  const Scales scales = scalesOf(svg);
  const auto lines = svg.byId("curve-1").descendants("polyline");
  ASSERT_EQ(lines.size(), 1u) << "the gap at x = 2 leaves 3 and 4 joined, 1 alone";
  expectPolylineAt(*lines[0], scales, {{3, 30}, {4, 40}});
  const auto dots = svg.byId("curve-1").descendants("circle");
  ASSERT_EQ(dots.size(), 1u);
  expectDotAt(*dots[0], scales, 1, 10);
}

struct ZeroCase {
  const char* what;
  std::vector<Real> y;
  bool zeroLine;
};

TEST(LineChart, ZeroLineOnlyWhereZeroIsOnTheAxis) {
  const ZeroCase cases[] = {
      {"both signs", {-5, 5}, true},
      {"all positive, far from zero", {100, 200}, false},
      {"all negative, far from zero", {-200, -150}, false},
      {"the axis ends at zero", {0, 10}, true},
  };
  for (const ZeroCase& c : cases) {
    const XmlElement svg = parseXml(renderLineChart(oneCurve({1, 2}, c.y)));
    const auto lines = svg.descendants("line");
    const bool drawn = std::any_of(lines.begin(), lines.end(), [](const XmlElement* line) {
      const auto id = line->attributes.find("id");
      return id != line->attributes.end() && id->second == "zero-line";
    });
    EXPECT_EQ(drawn, c.zeroLine) << c.what;
    if (drawn) {
      EXPECT_NEAR(std::stod(svg.byId("zero-line").attributes.at("y1")), scalesOf(svg).y.pixel(0),
                  0.006)
          << c.what;
    }
  }
}

struct DegenerateCase {
  const char* what;
  LineChart chart;
};

// Every drawn coordinate lies in the plot frame.
void expectInsideFrame(const XmlElement& svg, const char* what) {
  const auto& frame = svg.byId("frame").attributes;
  const double left = std::stod(frame.at("x"));
  const double top = std::stod(frame.at("y"));
  const double right = left + std::stod(frame.at("width"));
  const double bottom = top + std::stod(frame.at("height"));
  std::vector<std::pair<double, double>> drawn;
  for (const XmlElement* line : svg.descendants("polyline")) {
    const auto points = polylinePoints(*line);
    drawn.insert(drawn.end(), points.begin(), points.end());
  }
  for (const XmlElement* dot : svg.byId("curve-1").descendants("circle")) {
    drawn.emplace_back(std::stod(dot->attributes.at("cx")), std::stod(dot->attributes.at("cy")));
  }
  for (const auto& [x, y] : drawn) {
    EXPECT_TRUE(x >= left && x <= right && y >= top && y <= bottom)
        << what << ": " << x << "," << y;
  }
}

TEST(LineChart, DataThatSpansNothingStillGetsAxes) {
  const DegenerateCase cases[] = {
      {"all y equal", oneCurve({1, 2, 3}, {3.5, 3.5, 3.5})},
      {"all y zero", oneCurve({1, 2, 3}, {0, 0, 0})},
      {"one x value", oneCurve({7.1L, 7.1L}, {-40, 60})},
      {"one point", oneCurve({7.1L}, {-40})},
      {"every variant failed", oneCurve({1, 2, 3}, {gap, gap, gap})},
      {"y too small for doubles", oneCurve({1, 2}, {1e-320L, -1e-4000L})},
      {"infinite y is a gap", oneCurve({1, 2, 3}, {1, std::numeric_limits<Real>::infinity(), 3})},
      {"no curves", LineChart{"x", "y", {}}},
  };
  for (const DegenerateCase& c : cases) {
    const std::string bytes = renderLineChart(c.chart);
    const XmlElement svg = parseXml(bytes);
    EXPECT_GE(svg.byId("x-ticks").descendants("text").size(), 2u) << c.what;
    EXPECT_GE(svg.byId("y-ticks").descendants("text").size(), 2u) << c.what;
    EXPECT_EQ(bytes.find("nan"), std::string::npos) << c.what;
    EXPECT_EQ(bytes.find("inf"), std::string::npos) << c.what;
    if (!c.chart.curves.empty()) expectInsideFrame(svg, c.what);
  }
}

struct RefusedCase {
  const char* what;
  LineChart chart;
  std::string message;
};

TEST(LineChart, ValuesThatCannotBeDrawnAreRefused) {
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const RefusedCase cases[] = {
      {"x not a number", oneCurve({1, nan}, {1, 2}),
       "an x value that is not finite or beyond 1e300 cannot be plotted"},
      {"x beyond doubles", oneCurve({1, 1e400L}, {1, 2}),
       "an x value that is not finite or beyond 1e300 cannot be plotted"},
      {"y beyond 1e300", oneCurve({1, 2}, {1, -1e301L}), "a value beyond 1e300 cannot be plotted"},
      {"lengths differ", oneCurve({1, 2, 3}, {1, 2}),
       "the curve \"only\" has 3 x values and 2 y values"},
  };
  for (const RefusedCase& c : cases) {
    try {
      renderLineChart(c.chart);
      ADD_FAILURE() << c.what << ": no refusal";
    } catch (const plot::PlotError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace coax::testing
