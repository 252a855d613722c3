// Seeded random dialogues through the real executable: valid answers mixed
// with junk, overlong lines, NUL and high bytes, the end mark 26, every kind
// of line end, and input cut off anywhere. Whatever arrives, the run must
// end with one of the program's exit codes, start with the banner, and leave
// result files only as the failure rules allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/process_runner.h"
#include "support/random_problem.h"

namespace coax {
namespace {

using testing::ScratchDirectory;

constexpr unsigned committedSeedCount = 4000;

class DialogueGenerator : testing::BasicDraws<std::mt19937> {
 public:
  explicit DialogueGenerator(unsigned seed) : BasicDraws(seed) {}

  std::string generate() {
    std::vector<std::string> answers;
    answers.push_back(pick<std::string>({"10", "2", "30", "1", "31", "5"}));
    const bool useDefault = chance(0.5);
    answers.push_back(useDefault ? pick<std::string>({"Y", "y", "yes"})
                                 : pick<std::string>({"N", "n", "no"}));
    if (!useDefault) {
      const int cylinders = whole(2, 10);
      answers.push_back(std::to_string(cylinders));
      double radius = 0;
      for (int i = 0; i < cylinders; ++i) {
        radius += whole(1, 50);
        answers.push_back(std::to_string(radius));
        if (chance(0.7)) {
          answers.push_back("Y");
          const std::string_view letters = "ABCDEFGHIJKLabcdefghijkl";
          answers.push_back(std::string(1, letters[whole<std::size_t>(0, letters.size() - 1)]));
        } else {
          answers.push_back("N");
          for (const char* constant : {"400", "400", "0.19", "0.19", "4.34", "4.34"}) {
            answers.push_back(chance(0.1)
                                  ? pick<std::string>({"0", "-1", "0.5", "1e4000", "1e-4000"})
                                  : constant);
          }
        }
      }
    }
    answers.push_back(pick<std::string>({"-1000", "0", "500", "1e4930", "-273.15"}));
    answers.push_back(pick<std::string>({"0", "100", "-50", "1e4931"}));
    answers.push_back(pick<std::string>({"0", "10", "-5"}));
    answers.push_back(
        pick<std::string>({"run1", "", "  spaced name  ", "sub/run", std::string(80, 'p'),
                           std::string("nul\0name", 8), "\xb5\xff"}));

    std::string input;
    for (std::string& answer : answers) {
      if (chance(0.08)) answer = junk();
      if (chance(0.03)) input += junk() + lineEnd();  // an extra line before the answer
      input += answer + lineEnd();
    }
    if (chance(0.3)) input.resize(whole<std::size_t>(0, input.size()));
    return input;
  }

 private:
  std::string junk() {
    switch (whole(0, 9)) {
      case 0:
        return "";
      case 1:
        return "abc";
      case 2:
        return std::string(whole<std::size_t>(200, 400), 'x');
      case 3:
        return std::string("\0\0", 2);
      case 4:
        return "\x1a";
      case 5:
        return "\xb5\xe9\xff";
      case 6:
        return "1e5000";
      case 7:
        return "$FFFFFFFF";
      case 8:
        return " \t ";
      default:
        return std::to_string(whole(0, 100000));
    }
  }
  std::string lineEnd() { return pick<std::string>({"\r\n", "\r\n", "\n", "\r"}); }
};

struct Outcome {
  unsigned seed;
  std::string problem;
};

std::string judge(const testing::RunResult& result) {
  static const std::set<int> codes = {0, 1, 2, 3, 4, 5, 101, 106, 200, 205, 207};
  if (result.timedOut) return "did not end";
  if (result.signal != 0) return "killed by signal " + std::to_string(result.signal);
  if (codes.count(result.exitCode) == 0) return "exit code " + std::to_string(result.exitCode);
  if (!result.output.starts_with("Stress distributions in a set of Coaxial Cylinders\r\n")) {
    return "no banner";
  }
  const bool filesAllowed = result.exitCode == 0 || result.exitCode == 3 || result.exitCode == 4 ||
                            result.exitCode == 5 || result.exitCode == 101;
  if (!filesAllowed && !result.files.empty())
    return "files left after exit code " + std::to_string(result.exitCode);
  if (result.exitCode == 0 && result.files.size() != 3) return "a complete run without three files";
  return "";
}

TEST(RandomDialogue, EveryRunEndsWithADocumentedOutcome) {
  std::atomic<unsigned> nextSeed{1};
  std::vector<Outcome> failures;
  std::mutex failuresLock;
  std::map<int, unsigned> exitCodesSeen;
  std::vector<std::thread> workers;
  const unsigned workerCount = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned w = 0; w < workerCount; ++w) {
    workers.emplace_back([&] {
      for (unsigned seed; (seed = nextSeed++) <= committedSeedCount;) {
        DialogueGenerator generator(seed);
        ScratchDirectory directory;
        testing::RunOptions options;
        options.input = generator.generate();
        options.timeout = std::chrono::seconds(10);  // a hang guard, not a speed limit
        const auto result = testing::runProgram(directory, options);
        const std::string problem = judge(result);
        const std::lock_guard<std::mutex> hold(failuresLock);
        ++exitCodesSeen[result.exitCode];
        if (!problem.empty()) failures.push_back({seed, problem});
      }
    });
  }
  for (auto& worker : workers) worker.join();
  for (const Outcome& failure : failures) {
    ADD_FAILURE() << "seed " << failure.seed << ": " << failure.problem;
  }
  // The streams must reach the outcomes they are meant to provoke.
  for (int code : {0, 1, 2, 3, 5, 106, 205}) {
    EXPECT_GT(exitCodesSeen[code], 0u) << "no run ended with " << code;
  }
}

}  // namespace
}  // namespace coax
