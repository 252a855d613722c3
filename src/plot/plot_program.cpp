#include "plot/plot_program.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "files/output_file.h"
#include "files/signal_end.h"
#include "output/result_file_layout.h"
#include "output/result_file_reader.h"
#include "plot/command_line.h"
#include "plot/csv_table.h"
#include "plot/svg_plot.h"

#ifndef COAXPLOT_VERSION
#define COAXPLOT_VERSION "unknown"
#endif

namespace coax::plot {
namespace {

using files::OutputError;
using files::OutputFile;
using files::standardOutputName;

constexpr std::string_view helpText =
    "Usage: coaxplot [-o FILE] [--csv FILE] PREFIX\n"
    "Draw the results of a coaxstress run: the radial, hoop and axial stress\n"
    "(MPa) against radius (\u00b5m) from PREFIX.rad, PREFIX.hoo and PREFIX.axi, one\n"
    "curve segment per cylinder, as the SVG picture PREFIX.svg. One of the\n"
    "files' names stands for its run: run1.rad is the PREFIX run1.\n"
    "\n"
    "  -o FILE     write the picture to FILE instead (- for standard output)\n"
    "  --csv FILE  also write a CSV table to FILE (- for standard output), one row\n"
    "              per sample point, an interface radius once for each side:\n"
    "              cylinder,point,r_um,sigma_r_MPa,sigma_theta_MPa,sigma_z_MPa\n"
    "  --help      show this help and stop\n"
    "  --version   show the version and stop\n"
    "  --          end the options: the next argument is the PREFIX\n"
    "\n"
    "An output file appears whole or not at all; on a terminal, coaxplot says\n"
    "which files it wrote. Exit status: 0 when done, 1 when the result files\n"
    "cannot be read or an output cannot be written, 2 for a command line that\n"
    "cannot be followed; a closed pipe ends it by SIGPIPE, silently.\n";

void report(const std::string& message) {
  const std::string line = "coaxplot: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int show(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    report("cannot write standard output");
    return exitcode::failure;
  }
  return exitcode::success;
}

// The same file under two names, when both exist or both would be created.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ignored;
  if (std::filesystem::equivalent(a, b, ignored)) return true;
  return std::filesystem::weakly_canonical(std::filesystem::absolute(a), ignored) ==
         std::filesystem::weakly_canonical(std::filesystem::absolute(b), ignored);
}

// No output may replace one of the result files or the other output.
void refuseClashes(const PlotOptions& options) {
  std::vector<std::string> outputs{options.svgPath};
  if (options.csvPath) outputs.push_back(*options.csvPath);
  for (const std::string& output : outputs) {
    if (output == standardOutputName) continue;
    for (const std::string& input : resultfile::fileNames(options.prefix)) {
      if (sameFile(output, input))
        throw OutputError("cannot write " + output + ": it is the result file " + input);
    }
  }
  if (outputs.size() == 2 && outputs[0] != standardOutputName && sameFile(outputs[0], outputs[1])) {
    throw OutputError("the picture and the CSV table cannot both go to " + outputs[1]);
  }
}

// Both outputs are written in full before either takes its place.
void writeOutputs(const PlotOptions& options, const resultfile::ResultSet& results) {
  refuseClashes(options);
  const std::string svg = renderSvg(results);
  const std::optional<std::string> csv =
      options.csvPath ? std::optional(renderCsv(results)) : std::nullopt;
  files::endOnSignals();
  OutputFile picture(options.svgPath);
  std::optional<OutputFile> table;
  if (options.csvPath) table.emplace(*options.csvPath);
  picture.write(svg);
  if (table) table->write(*csv);
  files::commitAll({&picture, table ? &*table : nullptr});
  files::tellNamesGiven("coaxplot", {&picture, table ? &*table : nullptr});
}

int plot(const PlotOptions& options) {
  try {
    writeOutputs(options, resultfile::readResultFiles(options.prefix));
  } catch (const resultfile::ReadError& error) {
    report(error.what());
    return exitcode::failure;
  } catch (const PlotError& error) {
    report(error.what());
    return exitcode::failure;
  } catch (const files::ClosedPipe&) {
    files::endByClosedPipe();
  } catch (const OutputError& error) {
    report(error.what());
    return exitcode::failure;
  }
  return exitcode::success;
}

}  // namespace

int runPlot(const std::vector<std::string>& arguments) {
  PlotOptions options;
  try {
    options = parseCommandLine(arguments);
  } catch (const UsageError& error) {
    report(std::string(error.what()) + " (try 'coaxplot --help')");
    return exitcode::usage;
  }
  switch (options.action) {
    case Action::help:
      return show(helpText);
    case Action::version:
      return show("coaxplot " COAXPLOT_VERSION "\n");
    case Action::plot:
      break;
  }
  return plot(options);
}

}  // namespace coax::plot
