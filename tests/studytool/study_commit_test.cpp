// The moment a study's outputs take their names, held open by the suite's
// hold (COAX_TEST_HOLD_NAMES, a FIFO the study waits at before the last
// name): the profiles have taken theirs, the summary has not.
//
// A signal taken then used to end the study by the signal although its
// outputs were replaced; a kill -9 left the new summary beside the old
// profiles; and a second study writing the same files gave its names in
// between, leaving one study's summary with the other's profiles.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "study_fixture.h"
#include "support/process_runner.h"
#include "support/started_program.h"

namespace coax::testing {
namespace {

using Clock = std::chrono::steady_clock;
using Files = std::map<std::string, std::string>;

const std::vector<std::string> arguments = {"-j",         "2",     "-o",        "s.csv",
                                            "--profiles", "p.csv", "study.toml"};

// Two studies whose tables differ everywhere: their cooling differs.
std::string studyCooledBy(int kelvin) {
  return coatedFibre(
      "[vary]\n"
      "\"cylinder.2.outer_radius_um\" = { from = 7.1, to = 12, count = 20 }\n"
      "\"loads.temperature_change_K\" = [" +
      std::to_string(-kelvin) + "]\n");
}

// The directory with a study and the outputs of an earlier run.
void prepare(const ScratchDirectory& directory, const std::string& study) {
  directory.writeFile("study.toml", study);
  directory.writeFile("s.csv", "the summary of an earlier run\n");
  directory.writeFile("p.csv", "its profiles\n");
}

// What a study writes, from a run of its own: the summary and the profiles.
struct Outputs {
  std::string summary, profiles;
};

Outputs outputsOf(const std::string& study) {
  ScratchDirectory directory;
  const RunResult result = runStudy(directory, study, {arguments.begin(), arguments.end() - 1});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  return {result.files.at("s.csv"), result.files.at("p.csv")};
}

// The hold: a FIFO that the study opens before its last name and reads
// until the test, having opened it too, closes it again.
class NamesHold {
 public:
  explicit NamesHold(const ScratchDirectory& directory)
      : fifo_((directory.path() / "hold").string()) {
    if (::mkfifo(fifo_.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
  }
  ~NamesHold() { release(); }
  NamesHold(const NamesHold&) = delete;
  NamesHold& operator=(const NamesHold&) = delete;

  std::vector<std::string> environment() const { return {"COAX_TEST_HOLD_NAMES=" + fifo_}; }

  // True once the study waits at the hold; false when it ended first.
  bool waitUntilHeld(StartedProgram& study) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline && study.running()) {
      // Without a reader the open fails (ENXIO): the study is not there yet.
      writer_ = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer_ >= 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  void release() {
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
  }

 private:
  std::string fifo_;
  int writer_ = -1;
};

// A line of /proc/PID/status, such as "ShdPnd".
std::string statusField(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(name + ":")) return line.substr(name.size() + 1);
  }
  return "";
}

// Whether the process has taken every signal sent to it, as its signal
// thread does at once: none stays pending for the process.
bool signalsTaken(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    const std::string pending = statusField(pid, "ShdPnd");
    if (!pending.empty() && pending.find_first_not_of("\t 0") == std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Whether the process waits for a lock another holds: /proc/locks lists
// such a waiter with "->" before its kind.
bool waitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, arrow, kind, mode, access, owner;
    fields >> number >> arrow >> kind >> mode >> access >> owner;
    if (arrow == "->" && owner == std::to_string(pid)) return true;
  }
  return false;
}

// Until the study waits for another's lock or has ended.
void waitForLockOrEnd(StartedProgram& study) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline && study.running() && !waitsForALock(study.pid())) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The files of a directory by what each holds, so that a failure reads as
// "s.csv: first summary, p.csv: second profiles" rather than as tables.
class Labels {
 public:
  void add(const std::string& bytes, const std::string& label) { labels_[bytes] = label; }
  void add(const Outputs& outputs, const std::string& study) {
    add(outputs.summary, study + " summary");
    add(outputs.profiles, study + " profiles");
  }
  using Named = std::map<std::string, std::string>;  // file name: label
  Named of(const Files& files) const {
    Named named;
    for (const auto& [name, bytes] : files) {
      const auto found = labels_.find(bytes);
      named[name] = found != labels_.end() ? found->second : "unknown bytes";
    }
    return named;
  }

 private:
  std::map<std::string, std::string> labels_;
};

Labels earlierOutputs() {
  Labels labels;
  labels.add("the summary of an earlier run\n", "earlier summary");
  labels.add("its profiles\n", "earlier profiles");
  return labels;
}

StartedProgram startStudy(const ScratchDirectory& directory,
                          const std::vector<std::string>& environment = {}) {
  return StartedProgram(directory, COAXSTUDY_EXECUTABLE, arguments, false, environment);
}

// One study's outputs and an earlier run's, told apart.
struct Single {
  std::string study = studyCooledBy(800);
  Labels labels = earlierOutputs();
  Single() {
    labels.add(outputsOf(study), "new");
    labels.add(study, "study");
  }
};

// The study started among an earlier run's outputs, to wait at the hold.
StartedProgram startHeld(const ScratchDirectory& directory, const NamesHold& hold,
                         const std::string& study) {
  prepare(directory, study);
  return startStudy(directory, hold.environment());
}

// The run is done once the names are being given: the signal comes too
// late to stop it, and an end by the signal would say it stopped short.
TEST(StudyCommit, ASignalWhileTheNamesAreGivenLetsTheStudyEndAsDone) {
  const Single single;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ScratchDirectory directory;
    NamesHold hold(directory);
    StartedProgram held = startHeld(directory, hold, single.study);
    ASSERT_TRUE(hold.waitUntilHeld(held));
    held.signal(signal);
    EXPECT_TRUE(signalsTaken(held.pid()));
    hold.release();
    const ProgramEnd end = held.waitForEnd();
    EXPECT_EQ(end.signal, 0) << strsignal(end.signal);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(single.labels.of(directory.files()),
              (Labels::Named{
                  {"p.csv", "new profiles"}, {"s.csv", "new summary"}, {"study.toml", "study"}}));
  }
}

// What the README promises of a kill -9 at the worst moment: the profiles
// new, the summary still the old one, its new table under a temporary name.
TEST(StudyCommit, AKillWhileTheNamesAreGivenLeavesTheSummaryOld) {
  const Single single;
  ScratchDirectory directory;
  NamesHold hold(directory);
  StartedProgram held = startHeld(directory, hold, single.study);
  ASSERT_TRUE(hold.waitUntilHeld(held));
  held.signal(SIGKILL);
  EXPECT_EQ(held.waitForEnd().signal, SIGKILL);
  Labels::Named left = single.labels.of(directory.files());
  std::optional<std::string> temporary;
  for (const auto& [name, label] : left) {
    if (name.starts_with("s.csv.tmp-") && name.size() == 16) temporary = name;
  }
  ASSERT_TRUE(temporary.has_value()) << "no s.csv.tmp-XXXXXX";
  EXPECT_EQ(left.at(*temporary), "new summary");
  left.erase(*temporary);
  EXPECT_EQ(left,
            (Labels::Named{
                {"p.csv", "new profiles"}, {"s.csv", "earlier summary"}, {"study.toml", "study"}}));
}

// The second of two studies writing the same files.
StartedProgram startSecond(const ScratchDirectory& directory, const std::string& study) {
  directory.writeFile("second.toml", study);
  return StartedProgram(directory, COAXSTUDY_EXECUTABLE,
                        {"-j", "2", "-o", "s.csv", "--profiles", "p.csv", "second.toml"});
}

// Two studies' outputs, told apart.
struct Pair {
  std::string first = studyCooledBy(800);
  std::string second = studyCooledBy(500);
  Labels labels = earlierOutputs();
  Pair() {
    labels.add(outputsOf(first), "first");
    labels.add(outputsOf(second), "second");
    labels.add(first, "first study");
    labels.add(second, "second study");
  }
  Labels::Named set(const std::string& study) const {
    return {{"p.csv", study + " profiles"},
            {"s.csv", study + " summary"},
            {"second.toml", "second study"},
            {"study.toml", "first study"}};
  }
};

// A second study writing the same files waits while the first gives its
// names, then gives its own, so the set is one study's; and it still ends
// on a signal while it waits, leaving the first study's set.
TEST(StudyCommit, AStudyWaitsWhileAnotherGivesItsNames) {
  const Pair pair;
  struct Case {
    const char* what;
    int signal;  // sent to the second while it waits, or 0
    const char* last;
  };
  for (const Case& run :
       {Case{"both complete", 0, "second"}, Case{"the second stopped", SIGTERM, "first"}}) {
    SCOPED_TRACE(run.what);
    ScratchDirectory directory;
    NamesHold hold(directory);
    StartedProgram held = startHeld(directory, hold, pair.first);
    ASSERT_TRUE(hold.waitUntilHeld(held));
    StartedProgram waiting = startSecond(directory, pair.second);
    waitForLockOrEnd(waiting);
    if (run.signal != 0) {
      waiting.signal(run.signal);
      EXPECT_EQ(waiting.waitForEnd().signal, run.signal);
    }
    hold.release();
    EXPECT_EQ(held.waitForEnd().exitCode, 0);
    const ProgramEnd end = waiting.waitForEnd();
    EXPECT_EQ(end.signal, run.signal);
    EXPECT_EQ(end.exitCode, run.signal == 0 ? 0 : -1);
    EXPECT_EQ(pair.labels.of(directory.files()), pair.set(run.last));
  }
}

// Pairs started together with no hold: whichever gives its names last, the
// set is that study's. (Before the lock, about one pair in a hundred here
// mixed the two.)
TEST(StudyCommit, FreeRunningPairsLeaveOneStudysSet) {
  const Pair pair;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ScratchDirectory directory;
    prepare(directory, pair.first);
    StartedProgram one = startStudy(directory);
    StartedProgram other = startSecond(directory, pair.second);
    EXPECT_EQ(one.waitForEnd().exitCode, 0);
    EXPECT_EQ(other.waitForEnd().exitCode, 0);
    const Labels::Named left = pair.labels.of(directory.files());
    EXPECT_TRUE(left == pair.set("first") || left == pair.set("second"))
        << "s.csv: " << left.at("s.csv") << ", p.csv: " << left.at("p.csv");
  }
}

// A directory the study may write into but not read cannot be locked: its
// outputs take their names without the lock rather than fail.
TEST(StudyCommit, ADirectoryThatCannotBeReadTakesItsNamesUnlocked) {
  namespace fs = std::filesystem;
  const std::string study = studyCooledBy(800);
  const Outputs expected = outputsOf(study);
  ScratchDirectory directory;
  const fs::path out = directory.path() / "out";
  fs::create_directory(out);
  directory.writeFile("out/s.csv", "the summary of an earlier run\n");
  fs::permissions(out, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                           fs::perms::group_exec | fs::perms::others_write |
                           fs::perms::others_exec);
  RunOptions options;
  options.unprivileged = true;
  const RunResult result =
      runStudy(directory, study, {"-o", "out/s.csv", "--profiles", "out/p.csv"}, options);
  fs::permissions(out, fs::perms::all);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(fileBytes(out / "s.csv"), expected.summary);
  EXPECT_EQ(fileBytes(out / "p.csv"), expected.profiles);
}

}  // namespace
}  // namespace coax::testing
