#include "studytool/study_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <utility>

#include "files/output_file.h"

namespace coax::study {
namespace {

// More threads than any machine has cores would each get a workspace and
// speed nothing up.
constexpr std::size_t mostThreads = 1024;

void defineOptions(CLI::App& app, StudyOptions& options) {
  app.add_option("STUDY", options.studyPath, "the study file (TOML)")->required();
  app.add_option("-o,--output", options.output,
                 "the summary table (default: the study's name with .csv; - for standard output)");
  app.add_option("--profiles", options.profiles, "the stress profiles of every complete variant");
  app.add_option("--answers", options.answersText,
                 "write the coaxstress answers that reproduce variant N instead")
      ->type_name("N");
  app.add_option("--prefix", options.prefix, "the prefix line of --answers (default variant-N)");
  app.add_option("--plot", options.plot, "draw summary columns against the first varied key");
  app.add_option("--y", options.yColumns, "the summary columns that --plot draws")->delimiter(',');
  app.add_option("--columns", options.columns,
                 "the summary's columns to keep, in the order wanted (default: all)")
      ->delimiter(',');
  app.add_option("-j,--jobs", options.threadsText, "threads (default: all cores)")->type_name("N");
  app.set_version_flag("--version", "coaxstudy " COAXSTUDY_VERSION);
}

// A whole number from 1 to `most`, digits only.
std::optional<std::size_t> countFrom(const std::string& text, std::size_t most) {
  std::size_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 1 || value > most) return {};
  return value;
}

// The study's name with .csv; a study file that is itself named .csv keeps
// its whole name and gains another, so the table never replaces the study.
std::string defaultOutput(const std::string& studyPath) {
  const std::filesystem::path study(studyPath);
  if (study.extension() == ".csv") return studyPath + ".csv";
  return std::filesystem::path(study).replace_extension(".csv").string();
}

// Whether two outputs would take the same file's name, so that one would
// replace the other. Standard output, devices and FIFOs are written, not
// replaced, and may be shared.
bool sameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  if (a == "-" || b == "-") return false;
  std::error_code error;
  const auto status = fs::status(a, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) return false;
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
  return fs::absolute(a, error).lexically_normal() == fs::absolute(b, error).lexically_normal();
}

}  // namespace

void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

int refuseUsage(std::string_view message) {
  say("coaxstudy: " + std::string(message));
  say("Run coaxstudy --help for the options.");
  return usageError;
}

std::optional<int> readCommandLine(const std::vector<std::string>& arguments,
                                   StudyOptions& options) {
  CLI::App app{"Runs a parameter study of coaxial cylinders from one study file", "coaxstudy"};
  defineOptions(app, options);
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::printf("coaxstudy %s\n", COAXSTUDY_VERSION);
    return 0;
  } catch (const CLI::ParseError& error) {
    return refuseUsage(error.what());
  }
  if (options.threadsText) {
    const auto threads = countFrom(*options.threadsText, mostThreads);
    if (!threads) {
      return refuseUsage("-j must be a whole number of threads from 1 to " +
                         std::to_string(mostThreads));
    }
    options.threads = static_cast<int>(*threads);
  }
  if (options.answersText) {
    options.answers = countFrom(*options.answersText, std::numeric_limits<std::size_t>::max());
    if (!options.answers) return refuseUsage("--answers must be the number of a variant, from 1");
  }
  if (options.prefix && !options.answers) return refuseUsage("--prefix belongs to --answers");
  if (options.plot.has_value() != !options.yColumns.empty())
    return refuseUsage("--plot and --y go together");
  return std::nullopt;
}

std::string summaryPath(const StudyOptions& options) {
  return options.output.value_or(defaultOutput(options.studyPath));
}

std::optional<int> refuseSharedOutputs(const StudyOptions& options) {
  const std::string summary = summaryPath(options);
  const std::pair<std::string, std::optional<std::string>> outputs[] = {
      {options.output ? "-o" : "the summary table", summary},
      {"--profiles", options.profiles},
      {"--plot", options.plot}};
  for (const auto& [name, path] : outputs) {
    if (path && files::isSameFile(*path, options.studyPath)) {
      return refuseUsage(name + " " + *path + " is the study file");
    }
  }
  const std::pair<const char*, std::optional<std::string>> others[] = {
      {"--profiles", options.profiles}, {"--plot", options.plot}};
  for (const auto& [name, path] : others) {
    if (path && sameFile(summary, *path)) {
      return refuseUsage(std::string(name) + " " + *path + " is also the summary table");
    }
  }
  if (options.profiles && options.plot && sameFile(*options.profiles, *options.plot)) {
    return refuseUsage("--plot " + *options.plot + " is also the profiles table");
  }
  return std::nullopt;
}

}  // namespace coax::study
