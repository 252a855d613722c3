#include "plot/command_line.h"

#include <cstddef>

namespace coax::plot {
namespace {

[[noreturn]] void refuse(const std::string& message) { throw UsageError(message); }

std::string optionValue(const std::vector<std::string>& arguments, std::size_t& k) {
  const std::string& option = arguments[k];
  if (k + 1 == arguments.size() || arguments[k + 1].empty()) refuse("option " + option + " needs a file name");
  return arguments[++k];
}

void setOnce(std::optional<std::string>& target, const std::string& value, const std::string& option) {
  if (target) refuse("option " + option + " given twice");
  target = value;
}

bool isOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

PlotOptions parseCommandLine(const std::vector<std::string>& arguments) {
  PlotOptions options;
  std::optional<std::string> svgPath;
  std::optional<std::string> prefix;
  bool optionsEnded = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    if (!optionsEnded && isOption(argument)) {
      if (argument == "--help") return PlotOptions{Action::help, {}, {}, {}};
      if (argument == "--version") return PlotOptions{Action::version, {}, {}, {}};
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "-o") {
        setOnce(svgPath, optionValue(arguments, k), argument);
      } else if (argument == "--csv") {
        setOnce(options.csvPath, optionValue(arguments, k), argument);
      } else {
        refuse("unknown option " + argument);
      }
      continue;
    }
    if (prefix) refuse("more than one PREFIX: " + *prefix + " and " + argument);
    prefix = argument;
  }
  if (!prefix) refuse("missing PREFIX");
  options.prefix = *prefix;
  options.svgPath = svgPath ? *svgPath : *prefix + ".svg";
  if (options.csvPath && *options.csvPath == options.svgPath) {
    refuse("the picture and the CSV table cannot both go to " + options.svgPath);
  }
  return options;
}

}  // namespace coax::plot
