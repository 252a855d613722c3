// The picture of a run: radial, hoop and axial stress against radius as one
// standalone SVG 1.1 document. The same results give the same bytes.
#pragma once

#include <stdexcept>
#include <string>

#include "output/result_file_reader.h"

namespace coax::plot {

// Results that cannot be drawn; what() is one line of text.
class PlotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string renderSvg(const resultfile::ResultSet& results);

}  // namespace coax::plot
