#include "studytool/plot_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "study/quantity_names.h"
#include "studytool/study_output.h"

namespace coax::study {

PlotData::PlotData(const Study& study, const std::vector<std::string>& columns) : study_(study) {
  if (study.varied.empty() || study.varied.size() > 2) {
    throw Refusal{
        "coaxstudy: --plot draws against one varied key, with one curve for each value "
        "of a second: this study varies " +
        std::to_string(study.varied.size())};
  }
  const auto names = quantityNames(study);
  for (const std::string& column : columns) {
    const auto found = std::find(names.begin(), names.end(), column);
    if (found == names.end())
      throw Refusal{"coaxstudy: --y " + column + ": no such summary column"};
    columns_.push_back({column, static_cast<std::size_t>(found - names.begin())});
  }
  values_.resize(variantCount(study));
}

void PlotData::record(std::size_t index, Outcome outcome, const std::vector<Real>& quantities) {
  for (const auto& [name, at] : columns_) {
    values_[index].push_back(outcome == Outcome::complete ? quantities[at]
                                                          : std::numeric_limits<Real>::quiet_NaN());
  }
}

plot::LineChart PlotData::chart() const {
  plot::LineChart chart;
  chart.xTitle = titleOf(study_.varied[0].key);
  std::vector<std::string> names;
  for (const auto& column : columns_) names.push_back(column.first);
  chart.yTitle = commonTitle(names);
  chart.markers = true;
  const auto& range = study_.varied[0].range;
  chart.logX = range && range->scale == "log";
  for (std::size_t c = 0; c < columns_.size(); ++c) addCurves(chart, c);
  return chart;
}

std::vector<std::string> PlotData::leftOut() const {
  std::vector<std::string> lines;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const auto infinite =
        std::count_if(values_.begin(), values_.end(),
                      [c](const std::vector<Real>& v) { return std::isinf(v[c]); });
    if (infinite == 0) continue;
    lines.push_back("--plot: " + columns_[c].first + " is infinite in " + std::to_string(infinite) +
                    " of " + std::to_string(values_.size()) +
                    " variants, which the chart leaves out");
  }
  return lines;
}

void PlotData::addCurves(plot::LineChart& chart, std::size_t column) const {
  const std::size_t groups = study_.varied.size() == 2 ? valueCount(study_.varied[1]) : 1;
  for (std::size_t g = 0; g < groups; ++g) {
    plot::ChartCurve curve;
    curve.label = columns_.size() > 1 ? describe(columns_[column].first).title : "";
    if (groups > 1) {
      if (!curve.label.empty()) curve.label += ", ";
      curve.label += valueLabel(study_.varied[1].key, valueAt(study_.varied[1], g).text);
    }
    for (std::size_t x = 0; x < valueCount(study_.varied[0]); ++x) {
      curve.x.push_back(valueAt(study_.varied[0], x).value);
      curve.y.push_back(values_[x * groups + g][column]);
    }
    chart.curves.push_back(std::move(curve));
  }
}

}  // namespace coax::study
