// coaxstudy's command line: its options, the refusals of a command line that
// cannot be followed, and where each output goes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace coax::study {

inline constexpr int failed = 1;
inline constexpr int usageError = 2;

// What the command line asks of this study and the study cannot give (a
// plot, a column): one line, exit 1.
struct Refusal {
  std::string message;
};

struct StudyOptions {
  std::string studyPath;
  std::optional<std::string> output;
  std::optional<std::string> profiles;
  std::optional<std::size_t> answers;
  std::optional<std::string> answersText, threadsText;  // as given
  std::optional<std::string> prefix;
  std::optional<std::string> plot;
  std::vector<std::string> yColumns;
  std::vector<std::string> columns;  // of the summary; empty for all
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
};

// One line on standard error.
void say(const std::string& line);

// A command line that cannot be followed: "coaxstudy: MESSAGE" and the hint
// to --help on standard error; gives usageError.
int refuseUsage(std::string_view message);

// The options of the arguments (the program's name left out), or the exit
// code when the command ends here: 0 after --help or --version, usageError
// after its message.
std::optional<int> readCommandLine(const std::vector<std::string>& arguments,
                                   StudyOptions& options);

// Where the summary table goes: --output, or the study's name with .csv.
std::string summaryPath(const StudyOptions& options);

// A refusal (usageError) when an output is the study file or two outputs
// would be one file.
std::optional<int> refuseSharedOutputs(const StudyOptions& options);

}  // namespace coax::study
