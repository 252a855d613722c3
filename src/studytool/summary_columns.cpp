#include "studytool/summary_columns.h"

#include <algorithm>
#include <string_view>

#include "study/name_advice.h"
#include "study/quantity_names.h"
#include "studytool/study_options.h"

namespace coax::study {
namespace {

using Source = SummaryColumn::Source;

[[noreturn]] void refuseUnknown(const std::string& name, const SummaryColumns& columns) {
  std::vector<std::string_view> known;
  for (const SummaryColumn& column : columns) known.emplace_back(column.name);
  std::string advice = didYouMean(name, known);
  if (advice.empty()) {
    advice = "; it has ";
    for (const std::string_view column : known) {
      if (column != known.front()) advice += ", ";
      advice += column;
    }
  }
  throw Refusal{"coaxstudy: --columns: the study has no column \"" + name + "\"" + advice};
}

}  // namespace

SummaryColumns allSummaryColumns(const Study& study) {
  SummaryColumns columns{{Source::variant, 0, "variant"}};
  for (std::size_t k = 0; k < study.varied.size(); ++k) {
    columns.push_back({Source::varied, k, study.varied[k].key});
  }
  columns.push_back({Source::outcome, 0, "outcome"});
  const std::vector<std::string> names = quantityNames(study);
  for (std::size_t q = 0; q < names.size(); ++q) columns.push_back({Source::quantity, q, names[q]});
  return columns;
}

SummaryColumns chosenSummaryColumns(const Study& study, const std::vector<std::string>& names) {
  const SummaryColumns all = allSummaryColumns(study);
  if (names.empty()) return all;
  SummaryColumns chosen;
  for (const std::string& name : names) {
    const auto found = std::find_if(all.begin(), all.end(),
                                    [&name](const SummaryColumn& c) { return c.name == name; });
    if (found == all.end()) refuseUnknown(name, all);
    if (std::count(names.begin(), names.end(), name) > 1) {
      throw Refusal{"coaxstudy: --columns: \"" + name + "\" is named twice"};
    }
    chosen.push_back(*found);
  }
  return chosen;
}

}  // namespace coax::study
