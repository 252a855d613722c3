// The tidy table of a run: one row per sample point, the interface radius
// once per side with its cylinder number, the numbers exactly as the result
// files hold them.
#pragma once

#include <string>
#include <string_view>

#include "output/result_file_reader.h"

namespace coax::plot {

inline constexpr std::string_view csvHeader =
    "cylinder,point,r_um,sigma_r_MPa,sigma_theta_MPa,sigma_z_MPa";

std::string renderCsv(const resultfile::ResultSet& results);

// A number of the result files as a plain decimal that every reader takes:
// " 1.50000000000E+0001" is "15", "-7.88517450000E+0002" is "-788.51745".
// Exact: the digits are moved, not recomputed.
std::string plainDecimal(const resultfile::Field& field);

}  // namespace coax::plot
