// The one failure of the pictures.
#pragma once

#include <stdexcept>

namespace coax::plot {

// Values that cannot be drawn; what() is one line of text.
class PlotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace coax::plot
