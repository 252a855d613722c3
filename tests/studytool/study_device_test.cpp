// All outputs or none, on a real device that runs out of room: a tiny tmpfs
// in a user and mount namespace (unshare -Urm) holding the tables of an
// earlier run. At every size, from no room at all to room for everything,
// coaxstudy leaves either the three old outputs or the three new ones, and
// nothing else. Where namespaces are not available the test says so and
// skips.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "study_fixture.h"
#include "support/process_runner.h"
#include "support/user_namespace.h"

namespace coax {
namespace {

using testing::RunOptions;
using testing::RunResult;
using testing::ScratchDirectory;

using Files = std::map<std::string, std::string>;

const std::string sweep = testing::coatedFibre(
    "[vary]\n"
    "\"cylinder.2.outer_radius_um\" = { from = 7.1, to = 12, count = 50 }\n"
    "\"loads.temperature_change_K\" = [-1000, -800, -600]\n");

const std::vector<std::string> outputs = {"-o",     "device/s.csv", "--profiles", "device/p.csv",
                                          "--plot", "device/c.svg", "--y",        "axial_strain"};

// $1 the mount options of the device, then the command. The old outputs are
// copied onto the device, the study is run, and what the device holds is
// copied out. The program's exit code is the script's; 99 says the script
// itself failed.
const std::string script = R"(mkdir device || exit 99
mount -t tmpfs -o "$1" none device || { echo "the device could not be mounted" >&2; exit 99; }
cp old/* device/ || { echo "the old outputs do not fit on the device" >&2; exit 99; }
shift
"$@"
code=$?
mkdir left && cp -R device/. left/ || { echo "the device could not be copied out" >&2; exit 99; }
exit $code)";

const Files oldOutputs = {{"s.csv", "the summary of an earlier run\n"},
                          {"p.csv", "its profiles\n"},
                          {"c.svg", "its chart\n"}};

struct DeviceRun {
  RunResult result;
  Files left;
};

DeviceRun runOnDevice(const std::string& mountOptions) {
  ScratchDirectory directory;
  directory.writeFile("study.toml", sweep);
  std::filesystem::create_directory(directory.path() / "old");
  for (const auto& [name, bytes] : oldOutputs) directory.writeFile("old/" + name, bytes);
  RunOptions options;
  options.executable = *testing::findOnPath("unshare");
  options.arguments = {"-Urm",      "sh", "-c", script, "sh", mountOptions, COAXSTUDY_EXECUTABLE,
                       "study.toml"};
  options.arguments.insert(options.arguments.end(), outputs.begin(), outputs.end());
  options.captureStderr = true;
  options.timeout = std::chrono::milliseconds(60000);
  DeviceRun run{testing::runProgram(directory, options), {}};
  for (const auto& [name, bytes] : run.result.files) {
    if (name.starts_with("left/")) run.left[name.substr(5)] = bytes;
  }
  return run;
}

// The new outputs, from a run with room enough.
Files newOutputs() {
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "device");
  const RunResult result = testing::runStudy(directory, sweep, outputs);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  Files files;
  for (const auto& [name, bytes] : result.files) {
    if (name.starts_with("device/")) files[name.substr(7)] = bytes;
  }
  return files;
}

std::size_t pagesOf(const std::string& bytes) { return (bytes.size() + 4095) / 4096; }

std::string sizesOf(const Files& files) {
  std::string text;
  for (const auto& [name, bytes] : files)
    text += name + " " + std::to_string(bytes.size()) + " bytes; ";
  return text;
}

TEST(StudyOnAFullDevice, LeavesAllOldOutputsOrAllNewOnes) {
  if (const auto why = testing::whyNamespacesAreUnavailable())
    GTEST_SKIP() << "real devices not tested: " << *why;
  const Files fresh = newOutputs();
  ASSERT_EQ(fresh.size(), 3u);
  // The old outputs take a page each while the new ones are written.
  const std::size_t oldPages = 3;
  const std::size_t summary = pagesOf(fresh.at("s.csv"));
  const std::size_t profiles = pagesOf(fresh.at("p.csv"));
  const std::size_t chart = pagesOf(fresh.at("c.svg"));
  const std::size_t all = oldPages + summary + profiles + chart;
  const std::vector<std::string> devices = {
      "size=" + std::to_string(oldPages * 4) + "k",
      "size=" + std::to_string((oldPages + summary / 2) * 4) + "k",
      "size=" + std::to_string((oldPages + summary) * 4) + "k",
      "size=" + std::to_string((oldPages + summary + profiles / 2) * 4) + "k",
      "size=" + std::to_string((oldPages + summary + profiles) * 4) + "k",
      "size=" + std::to_string((all - 1) * 4) + "k",
      "size=" + std::to_string((all + 16) * 4) + "k",
      // Inodes for the root and the old outputs only: no new file at all.
      "size=4m,nr_inodes=4",
  };
  int allNew = 0;
  int allOld = 0;
  for (const std::string& device : devices) {
    SCOPED_TRACE(device);
    const DeviceRun run = runOnDevice(device);
    ASSERT_NE(run.result.exitCode, 99) << run.result.errorOutput;
    if (run.left == fresh) {
      ++allNew;
      EXPECT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
      EXPECT_EQ(run.result.errorOutput, "");
    } else {
      EXPECT_EQ(run.left, oldOutputs) << "a mixed set: " << sizesOf(run.left);
      ++allOld;
      EXPECT_EQ(run.result.exitCode, 1);
      EXPECT_TRUE(run.result.errorOutput.starts_with("coaxstudy: cannot write device/"))
          << run.result.errorOutput;
      EXPECT_TRUE(run.result.errorOutput.ends_with(": No space left on device\n"))
          << run.result.errorOutput;
    }
  }
  // Both ends of the range were reached: the sizes test what they mean to.
  EXPECT_EQ(allNew, 1);
  EXPECT_EQ(allOld, static_cast<int>(devices.size()) - 1);
}

}  // namespace
}  // namespace coax
