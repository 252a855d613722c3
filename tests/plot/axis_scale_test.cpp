// Round-number axes: the step, the ends on ticks and the labels.
#include "plot/axis_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coax::plot {
namespace {

struct AxisCase {
  double minimum;
  double maximum;
  double low;
  double high;
  double step;
};

TEST(AxisScale, CoversTheRangeWithStepsOfOneTwoOrFive) {
  const AxisCase cases[] = {
      {0, 75, 0, 80, 10},  // the default system's radii
      {-856.4, 727.9, -1000, 800, 200},
      {0, 1, 0, 1, 0.1},
      {-1000, 800, -1000, 800, 200},
      {0, 0.3, 0, 0.3, 0.05},  // 0.3 / 0.05 is not exactly 6 in doubles
      {-3e-7, 0, -3e-7, 0, 5e-8},
      {0, 8000, 0, 8000, 1000},
      {12, 13, 12, 13, 0.1},
      {0, 14, 0, 14, 2},
      {-5, -5, -7.5, -2.5, 0.5},  // an empty range is widened around its value
      {0, 0, -1, 1, 0.2},
  };
  for (const AxisCase& c : cases) {
    const Axis axis = roundAxis(c.minimum, c.maximum);
    EXPECT_NEAR(axis.step, c.step, c.step * 1e-12) << c.minimum << " to " << c.maximum;
    EXPECT_NEAR(axis.low, c.low, c.step * 1e-9) << c.minimum << " to " << c.maximum;
    EXPECT_NEAR(axis.high, c.high, c.step * 1e-9) << c.minimum << " to " << c.maximum;
    ASSERT_FALSE(axis.ticks.empty());
    EXPECT_DOUBLE_EQ(axis.ticks.front(), axis.low);
    EXPECT_NEAR(axis.ticks.back(), axis.high, c.step * 1e-9);
    EXPECT_LE(axis.low, c.minimum);
    EXPECT_GE(axis.high, c.maximum);
  }
}

TEST(AxisScale, PositionsMapTheEndsOntoTheLine) {
  const Axis axis = roundAxis(-856, 728);
  EXPECT_DOUBLE_EQ(axis.position(-1000, 450, 30), 450);
  EXPECT_DOUBLE_EQ(axis.position(800, 450, 30), 30);
  EXPECT_NEAR(axis.position(0, 450, 30), 450 - 420.0 * 1000 / 1800, 1e-9);
}

TEST(AxisScale, StaysFiniteAtTheEndOfDoublePrecision) {
  const Axis axis = roundAxis(1e20, 1e20 + 65536);
  EXPECT_LE(axis.ticks.size(), 101u);
  EXPECT_LE(axis.low, 1e20);
}

struct LabelCase {
  double minimum;
  double maximum;
  std::vector<std::string> labels;
};

TEST(AxisScale, LabelsShowAsManyDecimalsAsTheStepNeeds) {
  const LabelCase cases[] = {
      {-856, 728, {"-1000", "-800", "-600", "-400", "-200", "0", "200", "400", "600", "800"}},
      {0,
       0.5,
       {"0", "0.05", "0.10", "0.15", "0.20", "0.25", "0.30", "0.35", "0.40", "0.45", "0.50"}},
      {0, 14, {"0", "2", "4", "6", "8", "10", "12", "14"}},
      {-0.3, 0, {"-0.30", "-0.25", "-0.20", "-0.15", "-0.10", "-0.05", "0"}},
      {1995,
       2005,
       {"1995", "1996", "1997", "1998", "1999", "2000", "2001", "2002", "2003", "2004", "2005"}},
      {0,
       4e-7,
       {"0", "5.0e-08", "1.0e-07", "1.5e-07", "2.0e-07", "2.5e-07", "3.0e-07", "3.5e-07",
        "4.0e-07"}},
      {0,
       4e9,
       {"0", "5.0e+08", "1.0e+09", "1.5e+09", "2.0e+09", "2.5e+09", "3.0e+09", "3.5e+09",
        "4.0e+09"}},
  };
  for (const LabelCase& c : cases) {
    const Axis axis = roundAxis(c.minimum, c.maximum);
    std::vector<std::string> labels;
    for (double tick : axis.ticks) labels.push_back(tickLabel(tick, axis));
    EXPECT_EQ(labels, c.labels) << c.minimum << " to " << c.maximum;
  }
}

struct LogCase {
  double minimum;
  double maximum;
  std::vector<std::string> labels;  // of the ticks, the first and last the ends
};

TEST(AxisScale, LogAxesEndOnTicksOfOneTwoAndFiveOrOnDecades) {
  const LogCase cases[] = {
      {1, 40, {"1", "2", "5", "10", "20", "50"}},
      {0.003, 0.2, {"0.002", "0.005", "0.01", "0.02", "0.05", "0.1", "0.2"}},
      {10, 10, {"10", "20"}},  // an empty range reaches on to the next tick
      {1.5, 999, {"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"}},
      // Beyond three decades only the decades, past eight of them every
      // second or third; where not every tick fits the fixed form, none has it.
      {3, 2e5, {"1", "10", "100", "1000", "10000", "100000", "1000000"}},
      {1e-9, 1e9, {"1e-09", "1e-06", "1e-03", "1e+00", "1e+03", "1e+06", "1e+09"}},
      {2e-7, 0.3, {"1e-07", "1e-06", "1e-05", "1e-04", "1e-03", "1e-02", "1e-01", "1e+00"}},
  };
  for (const LogCase& c : cases) {
    const Axis axis = logAxis(c.minimum, c.maximum);
    std::vector<std::string> labels;
    for (double tick : axis.ticks) labels.push_back(tickLabel(tick, axis));
    EXPECT_EQ(labels, c.labels) << c.minimum << " to " << c.maximum;
    EXPECT_DOUBLE_EQ(axis.low, axis.ticks.front());
    EXPECT_DOUBLE_EQ(axis.high, axis.ticks.back());
    EXPECT_LE(axis.low, c.minimum);
    EXPECT_GE(axis.high, c.maximum);
  }
}

TEST(AxisScale, LogPositionsMapRatiosOntoEqualLengths) {
  const Axis axis = logAxis(1, 1000);
  EXPECT_DOUBLE_EQ(axis.position(1, 90, 640), 90);
  EXPECT_DOUBLE_EQ(axis.position(1000, 90, 640), 640);
  EXPECT_NEAR(axis.position(10, 90, 640) - 90,
              axis.position(1000, 90, 640) - axis.position(100, 90, 640), 1e-9);
}

}  // namespace
}  // namespace coax::plot
