// The columns of coaxstudy's summary table: all of them, or those that
// --columns names, in the order it names them, as the package's columns=
// keeps them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "study/study_file.h"

namespace coax::study {

// Where one column's fields come from.
struct SummaryColumn {
  enum class Source { variant, varied, outcome, quantity };
  Source source = Source::variant;
  std::size_t index = 0;  // of the varied key or the quantity
  std::string name;
};
using SummaryColumns = std::vector<SummaryColumn>;

// variant, the varied keys, outcome, then the quantities (of a goal seek
// resolved).
SummaryColumns allSummaryColumns(const Study& study);

// The named columns in the order named, every column when `names` is empty.
// Throws Refusal for a name that is not a column of the study (with the
// column nearest to it, or else every column) or one named twice.
SummaryColumns chosenSummaryColumns(const Study& study, const std::vector<std::string>& names);

}  // namespace coax::study
