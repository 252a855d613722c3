#include "plot/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "output/result_file_layout.h"

namespace coax::plot {
namespace {

[[noreturn]] void refuse(const std::string& message) { throw UsageError(message); }

bool looksLikeOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

// A result file's name stands for its run: "run.rad" (or .hoo, .axi) is the
// prefix "run". A prefix that itself ends so is named by one of its files.
std::string prefixOf(const std::string& argument) {
  for (const resultfile::Table table : resultfile::tables) {
    const std::string_view extension = resultfile::extension(table);
    if (argument.size() > extension.size() && argument.ends_with(extension)) {
      return argument.substr(0, argument.size() - extension.size());
    }
  }
  return argument;
}

// The parser reads the arguments from the front and runs each option's
// callback as soon as it has its value. Every callback first refuses what
// the parser has passed over so far, so that the first thing wrong on the
// command line is the one reported, and --help or --version stops the
// reading before anything after it is looked at.
class CommandLine {
 public:
  CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  PlotOptions read(const std::vector<std::string>& arguments);

 private:
  void addFileOption(const std::string& name, std::optional<std::string>& target);
  void addStopFlag(const std::string& name, Action action);
  void refuseStrays() const;
  [[noreturn]] void refuseParserError(const std::vector<std::string>& arguments,
                                      std::size_t unread) const;
  std::string prefix() const { return prefixOption_->results().front(); }
  bool hasPrefix() const { return !prefixOption_->results().empty(); }

  CLI::App app_{"Draw the results of a coaxstress run", "coaxplot"};
  CLI::Option* prefixOption_ = nullptr;
  std::optional<std::string> svgPath_;
  std::optional<std::string> csvPath_;
};

// Thrown from a stop flag's callback to end the reading at once.
struct Stop {
  Action action;
};

CommandLine::CommandLine() {
  app_.set_help_flag();  // the help text is coaxplot's own, and so is its flag
  app_.allow_extras();   // unknown options are refused in order, with coaxplot's message
  addFileOption("-o", svgPath_);
  addFileOption("--csv", csvPath_);
  addStopFlag("--help", Action::help);
  addStopFlag("--version", Action::version);
  prefixOption_ = app_.add_option("PREFIX");
}

void CommandLine::addFileOption(const std::string& name, std::optional<std::string>& target) {
  app_.add_option_function<std::string>(name,
                                        [this, name, &target](const std::string& value) {
                                          refuseStrays();
                                          if (value.empty())
                                            refuse("option " + name + " needs a file name");
                                          if (target) refuse("option " + name + " given twice");
                                          target = value;
                                        })
      ->trigger_on_parse();
}

void CommandLine::addStopFlag(const std::string& name, Action action) {
  app_.add_flag_callback(name,
                         [this, action] {
                           refuseStrays();
                           throw Stop{action};
                         })
      ->trigger_on_parse()
      ->disable_flag_override();
}

// What the parser could not place, in the order met: unknown options and the
// arguments after the PREFIX, and among them the "--" that ends the options.
void CommandLine::refuseStrays() const {
  const std::vector<std::string> strays = app_.remaining();
  const bool optionsEnded = std::find(strays.begin(), strays.end(), "--") != strays.end();
  // The parser takes "-5" for a number and "---x" for no option at all; before
  // a "--" they are options that coaxplot does not know.
  if (!optionsEnded && hasPrefix() && looksLikeOption(prefix()))
    refuse("unknown option " + prefix());
  bool pastMark = false;
  for (const std::string& argument : strays) {
    if (argument == "--" && !pastMark) {
      pastMark = true;
    } else if (!pastMark && looksLikeOption(argument)) {
      refuse("unknown option " + argument);
    } else {
      refuse("more than one PREFIX: " + prefix() + " and " + argument);
    }
  }
}

// The parser refuses on its own only an option left without its file name
// at the end and a flag given a value (--help=yes). Either way the argument
// it refuses is the last one it took.
void CommandLine::refuseParserError(const std::vector<std::string>& arguments,
                                    std::size_t unread) const {
  refuseStrays();
  const std::string& argument = arguments[arguments.size() - unread - 1];
  const std::string name = argument.substr(0, argument.find('='));
  if (name == "--help" || name == "--version") refuse("unknown option " + argument);
  refuse("option " + name + " needs a file name");
}

PlotOptions CommandLine::read(const std::vector<std::string>& arguments) {
  std::vector<std::string> unread(arguments.rbegin(),
                                  arguments.rend());  // the parser takes from the back
  try {
    app_.parse(unread);
  } catch (const Stop& stop) {
    return PlotOptions{stop.action, {}, {}, {}};
  } catch (const CLI::ParseError&) {
    refuseParserError(arguments, unread.size());
  }
  refuseStrays();
  if (!hasPrefix()) refuse("missing PREFIX");
  PlotOptions options;
  options.prefix = prefixOf(prefix());
  options.svgPath = svgPath_ ? *svgPath_ : options.prefix + ".svg";
  options.csvPath = csvPath_;
  if (options.csvPath && *options.csvPath == options.svgPath) {
    refuse("the picture and the CSV table cannot both go to " + options.svgPath);
  }
  return options;
}

}  // namespace

PlotOptions parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine commandLine;
  return commandLine.read(arguments);
}

}  // namespace coax::plot
