// The summary columns that coaxstudy's --plot draws, against the first
// varied key, one curve for each input of the second.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "plot/line_chart.h"
#include "study/study_file.h"
#include "studytool/study_options.h"

namespace coax::study {

class PlotData {
 public:
  // Throws Refusal for a study that does not vary one or two keys, or a
  // column that is not in its summary.
  PlotData(const Study& study, const std::vector<std::string>& columns);

  // The columns' values of variant `index` (NaN where it is not complete).
  // Variants are recorded from several threads, each index once.
  void record(std::size_t index, Outcome outcome, const std::vector<Real>& quantities);

  plot::LineChart chart() const;

  // One line for each column with infinite values (an orthotropic core's
  // singular axis), which the chart cannot place and leaves out as gaps.
  std::vector<std::string> leftOut() const;

 private:
  void addCurves(plot::LineChart& chart, std::size_t column) const;

  const Study& study_;
  std::vector<std::pair<std::string, std::size_t>> columns_;
  std::vector<std::vector<Real>> values_;
};

}  // namespace coax::study
