// The text of a study's outputs: the summary table, the long table of the
// stress profiles and the chart of summary columns. Rows end with LF; every
// real is its shortest exact text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "model/cylinder_system.h"
#include "plot/line_chart.h"
#include "study/real_text.h"
#include "study/study_file.h"
#include "studytool/summary_columns.h"

namespace coax::study {

inline constexpr std::string_view profileHeader =
    "variant,cylinder,point,r_um,sigma_r_MPa,sigma_theta_MPa,sigma_z_MPa\n";

// The names of the columns.
std::string summaryHeader(const SummaryColumns& columns);

// One row of the columns; the quantities are left empty unless the outcome
// is complete, and each NaN (a unit load case that does not solve) is left
// empty.
void appendSummaryRow(std::string& out, const Study& study, const SummaryColumns& columns,
                      std::size_t index, Outcome outcome, const std::vector<Real>& quantities,
                      ShortestTextCache& texts);

// Every sample point of a solved model, variant numbered from 1.
void appendProfileRows(std::string& out, std::size_t variant, const CylinderSystem& system);

// The room the rows are written in: a summary row's reals (a comma and the
// longest text each), and a whole profile row (the variant's digits, two
// numbers of at most two digits, four reals, the line end).
constexpr std::size_t summaryRealsRoom(std::size_t reals) { return reals * (1 + shortestTextSize); }
constexpr std::size_t profileRowRoom(std::size_t variantDigits) {
  return variantDigits + 2 * 3 + 4 * (1 + shortestTextSize) + 1;
}

// A key's or column's name as a person reads it, and its unit:
// "cylinder.2.outer_radius_um" -> "cylinder 2 outer radius" in "µm",
// "interface_1_sigma_r_MPa" -> "interface 1 σr" in "MPa".
struct NamedValue {
  std::string title;
  std::string unit;  // empty for a pure number
};
NamedValue describe(std::string_view name);

// "cylinder 2 outer radius (µm)": an axis title.
std::string titleOf(std::string_view name);
// "temperature change = -800 K": a legend's account of one input.
std::string valueLabel(std::string_view name, std::string_view text);
// The y axis's title for columns drawn together: what they share.
std::string commonTitle(const std::vector<std::string>& names);

}  // namespace coax::study
