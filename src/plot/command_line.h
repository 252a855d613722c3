// The command line of coaxplot: coaxplot [-o FILE] [--csv FILE] PREFIX.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace coax::plot {

// A command line that cannot be followed; what() is one line of text.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Action { plot, help, version };

struct PlotOptions {
  Action action = Action::plot;
  std::string prefix;                  // a result file's name stands for its run's
  std::string svgPath;                 // PREFIX.svg unless -o names another
  std::optional<std::string> csvPath;  // only with --csv
};

// The arguments after the program name.
PlotOptions parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace coax::plot
