// The picture of a run: radial, hoop and axial stress against radius as one
// standalone SVG 1.1 document. The same results give the same bytes.
#pragma once

#include <string>

#include "output/result_file_reader.h"
#include "plot/plot_error.h"

namespace coax::plot {

// Throws PlotError for a stress or radius beyond what can be drawn.
std::string renderSvg(const resultfile::ResultSet& results);

}  // namespace coax::plot
