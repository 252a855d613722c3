// The whole run of each example answer file as a process, measured side by
// side with the start of a trivial program: a run is almost all process
// start, so the figure that means something is the ratio of the two.
//
// Each iteration starts, one after the other and in alternating order,
// coaxstress with the answer file on standard input, the trivial program
// (which does nothing), the iostream program (which only starts the C++
// streams) and the example's transcript program (which writes what the run
// writes and creates its three files with the same bytes, its own directory
// beside coaxstress's), all linked as coaxstress is; every start is a fork, exec and wait with
// standard output going to /dev/null. With fresh files each iteration runs in a new, empty
// directory, so coaxstress creates its three files; with the files present all iterations share one
// directory, so each run replaces the files of the run before, as a script that re-runs a case
// does. The reported time is that of coaxstress; the counters hold the medians of all three, their
// ratios and the peak resident set sizes (ru_maxrss: on Linux the larger of the forked image before
// exec and the program after it, so it is the program's own peak as long as this benchmark's forked
// pages stay below it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "example_answers.h"

namespace coax::bench {
namespace {

namespace fs = std::filesystem;

struct ChildRun {
  double seconds = 0;
  long peakResidentKiB = 0;  // ru_maxrss of the child
  bool exitedWithZero = false;
};

[[noreturn]] void execInDirectory(const char* program, const char* directory, const char* input) {
  const int in = ::open(input, O_RDONLY);
  const int out = ::open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0 || ::chdir(directory) != 0) _exit(126);
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::close(in);
  ::close(out);
  ::execl(program, program, static_cast<char*>(nullptr));
  _exit(127);
}

ChildRun runChild(const char* program, const fs::path& directory, const std::string& input) {
  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) execInDirectory(program, directory.c_str(), input.c_str());
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return run;
  }
  const auto end = std::chrono::steady_clock::now();
  run.seconds = std::chrono::duration<double>(end - start).count();
  run.peakResidentKiB = usage.ru_maxrss;
  run.exitedWithZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// A directory for each iteration, beneath one directory per benchmark.
class ScratchRoot {
 public:
  ScratchRoot() {
    std::string pattern = (fs::temp_directory_path() / "coaxbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  ~ScratchRoot() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  bool valid() const { return !root_.empty(); }
  fs::path fresh(std::size_t iteration, const std::string& suffix = "") const {
    fs::path directory = root_ / (std::to_string(iteration) + suffix);
    fs::create_directory(directory);
    return directory;
  }
  // The directories that the runs share when the files are present: one
  // for coaxstress, one beside it for the transcript program.
  fs::path shared() const { return sharedDirectory("run"); }
  fs::path sharedBeside() const { return sharedDirectory("transcript"); }

 private:
  fs::path sharedDirectory(const char* name) const {
    fs::path directory = root_ / name;
    fs::create_directory(directory);
    return directory;
  }

  fs::path root_;
};

enum Program { coaxstress, trivial, iostreamStart, transcript, programCount };

// COAXBENCH_PROGRAM names another build of coaxstress to measure in its
// place, such as one of an older commit.
std::string programPath(Program program, const std::string& example) {
  switch (program) {
    case coaxstress: {
      const char* other = std::getenv("COAXBENCH_PROGRAM");
      return other != nullptr && *other != '\0' ? other : COAXSTRESS_EXECUTABLE;
    }
    case trivial:
      return TRIVIAL_PROGRAM;
    case transcript:
      return std::string(TRANSCRIPT_PROGRAMS_DIR) + "/transcript_" + example;
    default:
      return IOSTREAM_PROGRAM;
  }
}

// The order of the starts in an iteration alternates, so that no program
// always runs right after another.
constexpr std::array<std::array<Program, programCount>, 2> startOrders{{
    {coaxstress, trivial, iostreamStart, transcript},
    {transcript, iostreamStart, trivial, coaxstress},
}};

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Whether two directories hold the same files with the same bytes.
bool sameFiles(const fs::path& a, const fs::path& b) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(a)) {
    const fs::path other = b / entry.path().filename();
    if (!fs::exists(other) || bytesOf(entry.path()) != bytesOf(other)) return false;
    ++count;
  }
  return count == static_cast<std::size_t>(
                      std::distance(fs::directory_iterator(b), fs::directory_iterator()));
}

bool leftThreeResultFiles(const fs::path& directory) {
  return std::distance(fs::directory_iterator(directory), fs::directory_iterator()) == 3;
}

enum class ResultFiles { fresh, present };

void runExample(benchmark::State& state, const std::string& name, ResultFiles files) {
  const std::string input = examplePath(name + ".txt");
  if (::access(input.c_str(), R_OK) != 0) {
    state.SkipWithError("example answer file not readable");
    return;
  }
  const ScratchRoot scratch;
  if (!scratch.valid()) {
    state.SkipWithError("no temporary directory");
    return;
  }

  std::array<std::string, programCount> paths;
  for (int p = 0; p < programCount; ++p) paths[p] = programPath(static_cast<Program>(p), name);
  // The runs that leave the files the measured runs replace; the transcript
  // program's files are the run's.
  if (files == ResultFiles::present &&
      (!runChild(paths[coaxstress].c_str(), scratch.shared(), input).exitedWithZero ||
       !runChild(paths[transcript].c_str(), scratch.sharedBeside(), input).exitedWithZero)) {
    state.SkipWithError("the first run did not end with exit code 0");
    return;
  }

  std::array<std::vector<double>, programCount> seconds;
  std::array<long, programCount> peakResidentKiB{};
  std::size_t iteration = 0;
  for (auto _ : state) {
    const fs::path directory =
        files == ResultFiles::fresh ? scratch.fresh(iteration) : scratch.shared();
    const fs::path beside = files == ResultFiles::fresh ? scratch.fresh(iteration, "-transcript")
                                                        : scratch.sharedBeside();
    for (const Program program : startOrders[iteration % 2]) {
      const ChildRun run =
          runChild(paths[program].c_str(), program == transcript ? beside : directory, input);
      if (!run.exitedWithZero) {
        state.SkipWithError("a program did not end with exit code 0");
        return;
      }
      seconds[program].push_back(run.seconds);
      peakResidentKiB[program] = std::max(peakResidentKiB[program], run.peakResidentKiB);
    }
    if (!leftThreeResultFiles(directory)) {
      state.SkipWithError("the run did not leave its three result files");
      return;
    }
    if (iteration == 0 && !sameFiles(directory, beside)) {
      state.SkipWithError("the transcript program's files are not the run's");
      return;
    }
    state.SetIterationTime(seconds[coaxstress].back());
    if (files == ResultFiles::fresh) {
      std::error_code ignored;
      fs::remove_all(directory, ignored);
      fs::remove_all(beside, ignored);
    }
    ++iteration;
  }

  const double run = median(seconds[coaxstress]);
  const double nothing = median(seconds[trivial]);
  const double streams = median(seconds[iostreamStart]);
  const double limit = median(seconds[transcript]);
  state.counters["run_us"] = run * 1e6;
  state.counters["trivial_us"] = nothing * 1e6;
  state.counters["iostream_us"] = streams * 1e6;
  state.counters["ratio"] = run / nothing;
  state.counters["ratio_iostream"] = run / streams;
  state.counters["transcript_us"] = limit * 1e6;
  state.counters["ratio_transcript"] = run / limit;
  state.counters["run_maxrss_KiB"] = static_cast<double>(peakResidentKiB[coaxstress]);
  state.counters["trivial_maxrss_KiB"] = static_cast<double>(peakResidentKiB[trivial]);
}

constexpr int startsPerProgram = 2000;

// runExample/<example>_fresh and runExample/<example>_present.
const bool registered = [] {
  for (const std::string example : {"default_system", "coated_fibre", "ten_cylinders"}) {
    for (const auto& [files, label] :
         {std::pair{ResultFiles::fresh, "fresh"}, std::pair{ResultFiles::present, "present"}}) {
      benchmark::RegisterBenchmark(("runExample/" + example + "_" + label).c_str(), runExample,
                                   example, files)
          ->UseManualTime()
          ->Iterations(startsPerProgram)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace coax::bench
