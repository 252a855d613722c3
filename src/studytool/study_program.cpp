#include "studytool/study_program.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include <CLI/CLI.hpp>

#include "plot/line_chart.h"
#include "study/answers.h"
#include "study/quantity_names.h"
#include "studytool/goal_seek.h"
#include "studytool/problem_solver.h"
#include "studytool/streamed_output.h"
#include "studytool/study_output.h"
#include "studytool/study_run.h"

namespace coax::study {
namespace {

constexpr int failed = 1;
constexpr int usageError = 2;
// Big enough that starting the threads costs little, small enough that the
// rows held for a batch stay a few megabytes.
constexpr std::size_t summaryBatch = 16384;
constexpr std::size_t profileBatch = 1024;

struct StudyOptions {
  std::string studyPath;
  std::optional<std::string> output;
  std::optional<std::string> profiles;
  std::optional<std::size_t> answers;
  std::optional<std::string> prefix;
  std::optional<std::string> plot;
  std::vector<std::string> yColumns;
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
};

// A refusal of the study, its outputs or the plot: one line, exit 1.
struct Refusal {
  std::string message;
};

void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void defineOptions(CLI::App& app, StudyOptions& options) {
  app.add_option("STUDY", options.studyPath, "the study file (TOML)")->required();
  app.add_option("-o,--output", options.output,
                 "the summary table (default: the study's name with .csv; - for standard output)");
  app.add_option("--profiles", options.profiles, "the stress profiles of every complete variant");
  app.add_option("--answers", options.answers,
                 "write the coaxstress answers that reproduce variant N instead")
      ->check(CLI::PositiveNumber);
  app.add_option("--prefix", options.prefix, "the prefix line of --answers (default variant-N)");
  app.add_option("--plot", options.plot, "draw summary columns against the first varied key");
  app.add_option("--y", options.yColumns, "the summary columns that --plot draws")->delimiter(',');
  app.add_option("-j,--jobs", options.threads, "threads (default: all cores)")
      ->check(CLI::PositiveNumber);
  app.set_version_flag("--version", "coaxstudy " COAXSTUDY_VERSION);
}

std::optional<int> readCommandLine(const std::vector<std::string>& arguments, StudyOptions& options) {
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
    say(std::string("coaxstudy: ") + error.what());
    say("Run coaxstudy --help for the options.");
    return usageError;
  }
  const auto refuse = [](const char* message) {
    say(std::string("coaxstudy: ") + message);
    say("Run coaxstudy --help for the options.");
    return usageError;
  };
  if (options.prefix && !options.answers) return refuse("--prefix belongs to --answers");
  if (options.plot.has_value() != !options.yColumns.empty()) return refuse("--plot and --y go together");
  return std::nullopt;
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

// The outputs of a study, and a refusal when two of them are one file.
std::optional<int> refuseSharedOutputs(const StudyOptions& options) {
  const std::string summary = options.output.value_or(defaultOutput(options.studyPath));
  const std::pair<const char*, std::optional<std::string>> others[] = {
      {"--profiles", options.profiles}, {"--plot", options.plot}};
  for (const auto& [name, path] : others) {
    if (path && sameFile(summary, *path)) {
      say("coaxstudy: " + std::string(name) + " " + *path + " is also the summary table");
      say("Run coaxstudy --help for the options.");
      return usageError;
    }
  }
  if (options.profiles && options.plot && sameFile(*options.profiles, *options.plot)) {
    say("coaxstudy: --plot " + *options.plot + " is also the profiles table");
    say("Run coaxstudy --help for the options.");
    return usageError;
  }
  return std::nullopt;
}

int writeAnswers(const Study& study, const StudyOptions& options) {
  const std::size_t variant = *options.answers;
  const std::size_t count = variantCount(study);
  if (variant > count) {
    say("coaxstudy: --answers " + std::to_string(variant) + ": the study has " +
        std::to_string(count) + (count == 1 ? " variant" : " variants"));
    say("Run coaxstudy --help for the options.");
    return usageError;
  }
  const std::string prefix = options.prefix.value_or("variant-" + std::to_string(variant));
  const std::string answers = answersText(variantProblem(study, variant - 1), prefix);
  std::fwrite(answers.data(), 1, answers.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : failed;
}

// The summary columns a plot draws, against the first varied key, one curve
// for each input of the second.
class PlotData {
 public:
  PlotData(const Study& study, const std::vector<std::string>& columns) : study_(study) {
    if (study.varied.empty() || study.varied.size() > 2) {
      throw Refusal{"coaxstudy: --plot draws against one varied key, with one curve for each value "
                    "of a second: this study varies " +
                    std::to_string(study.varied.size())};
    }
    const auto names = quantityNames(cylinderCountOf(study.base));
    for (const std::string& column : columns) {
      const auto found = std::find(names.begin(), names.end(), column);
      if (found == names.end()) throw Refusal{"coaxstudy: --y " + column + ": no such summary column"};
      columns_.push_back({column, static_cast<std::size_t>(found - names.begin())});
    }
    values_.resize(variantCount(study));
  }

  void record(std::size_t index, Outcome outcome, const std::vector<Real>& quantities) {
    for (const auto& [name, at] : columns_) {
      values_[index].push_back(outcome == Outcome::complete ? quantities[at] : nanValue());
    }
  }

  plot::LineChart chart() const {
    plot::LineChart chart;
    chart.xTitle = titleOf(study_.varied[0].key);
    std::vector<std::string> names;
    for (const auto& column : columns_) names.push_back(column.first);
    chart.yTitle = commonTitle(names);
    chart.markers = true;
    for (std::size_t c = 0; c < columns_.size(); ++c) addCurves(chart, c);
    return chart;
  }

 private:
  static Real nanValue() { return std::numeric_limits<Real>::quiet_NaN(); }

  void addCurves(plot::LineChart& chart, std::size_t column) const {
    const std::size_t groups = study_.varied.size() == 2 ? study_.varied[1].values.size() : 1;
    for (std::size_t g = 0; g < groups; ++g) {
      plot::ChartCurve curve;
      curve.label = columns_.size() > 1 ? describe(columns_[column].first).title : "";
      if (groups > 1) {
        if (!curve.label.empty()) curve.label += ", ";
        curve.label += valueLabel(study_.varied[1].key, study_.varied[1].values[g].text);
      }
      for (std::size_t x = 0; x < study_.varied[0].values.size(); ++x) {
        curve.x.push_back(study_.varied[0].values[x].value);
        curve.y.push_back(values_[x * groups + g][column]);
      }
      chart.curves.push_back(std::move(curve));
    }
  }

  const Study& study_;
  std::vector<std::pair<std::string, std::size_t>> columns_;
  std::vector<std::vector<Real>> values_;
};

// While a long study runs and standard error is a terminal.
class Progress {
 public:
  explicit Progress(std::size_t total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}

  void update(std::size_t done) {
    if (!shown_) return;
    const double seconds = elapsed();
    if (seconds < 1.0 || done == total_) return;
    const double rate = static_cast<double>(done) / seconds;
    const double left = static_cast<double>(total_ - done) / rate;
    std::fprintf(stderr, "\rcoaxstudy: %zu of %zu variants, %.0f/s, %.0f s left   ", done, total_,
                 rate, left);
    drawn_ = true;
  }

  ~Progress() {
    if (drawn_) std::fputs("\r\x1b[K", stderr);
  }

 private:
  double elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  std::size_t total_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void runVariants(const Study& study, const StudyOptions& options, StreamedOutput& summary,
                 StreamedOutput* profiles, PlotData* plot) {
  const std::size_t count = variantCount(study);
  const std::size_t batchSize = profiles ? profileBatch : summaryBatch;
  // Two batches' rows: one being written out while the next is worked on.
  const std::size_t slots = 2 * batchSize;
  std::vector<std::string> rows(slots), profileRows(profiles ? slots : 0);
  std::vector<std::unique_ptr<Workspace>> workspaces(static_cast<std::size_t>(options.threads));
  for (auto& workspace : workspaces) workspace = std::make_unique<Workspace>();
  Progress progress(count);
  runInOrderedBatches(
      count, options.threads, batchSize,
      [&](std::size_t i, std::size_t worker) {
        Workspace& workspace = *workspaces[worker];
        std::vector<Real>& quantities = workspace.quantities;
        const Outcome outcome = solveProblemIn(variantProblem(study, i), workspace, quantities);
        std::string& row = rows[i % slots];
        row.clear();
        appendSummaryRow(row, study, i, outcome, quantities, workspace.texts);
        if (profiles) {
          profileRows[i % slots].clear();
          if (outcome == Outcome::complete) {
            appendProfileRows(profileRows[i % slots], i + 1, workspace.system);
          }
        }
        if (plot) plot->record(i, outcome, quantities);
      },
      [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
          summary.write(rows[i % slots]);
          if (profiles) profiles->write(profileRows[i % slots]);
        }
        progress.update(end);
      });
}

int runStudy(const Study& written, const StudyOptions& options) {
  const Study study = written.seek ? resolveGoalSeek(written) : written;
  std::unique_ptr<PlotData> plot;
  if (options.plot) plot = std::make_unique<PlotData>(study, options.yColumns);
  StreamedOutput summary(options.output.value_or(defaultOutput(options.studyPath)));
  std::unique_ptr<StreamedOutput> profiles;
  if (options.profiles) {
    profiles = std::make_unique<StreamedOutput>(*options.profiles);
    profiles->write(profileHeader);
  }
  summary.write(summaryHeader(study));
  runVariants(study, options, summary, profiles.get(), plot.get());
  std::unique_ptr<StreamedOutput> picture;
  if (plot) {
    picture = std::make_unique<StreamedOutput>(*options.plot);
    picture->write(plot::renderLineChart(plot->chart()));
  }
  // Every output is complete before any takes its name.
  summary.commit();
  if (profiles) profiles->commit();
  if (picture) picture->commit();
  return 0;
}

}  // namespace

int runStudyProgram(const std::vector<std::string>& arguments) {
  StudyOptions options;
  if (const auto stop = readCommandLine(arguments, options)) return *stop;
  if (!options.answers) {
    if (const auto stop = refuseSharedOutputs(options)) return *stop;
  }
  try {
    const Study study = readStudyFile(options.studyPath);
    if (options.answers) return writeAnswers(study.seek ? resolveGoalSeek(study) : study, options);
    return runStudy(study, options);
  } catch (const StudyError& error) {
    say(error.what());
  } catch (const OutputError& error) {
    say(std::string("coaxstudy: ") + error.what());
  } catch (const plot::PlotError& error) {
    say(std::string("coaxstudy: cannot draw the plot: ") + error.what());
  } catch (const Refusal& refusal) {
    say(refusal.message);
  }
  return failed;
}

}  // namespace coax::study
