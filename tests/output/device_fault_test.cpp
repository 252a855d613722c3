// Real device faults through the real program, where the kernel lets an
// ordinary process make its own user and mount namespace (unshare -Urm): a
// tiny tmpfs that runs out of inodes or of blocks, and a read-only bind
// mount. Each case mounts its device over the directory `device` of a
// scratch directory, runs coaxstress with the result files there, and copies
// what the device holds out before the namespace, and the device with it,
// goes away. Where namespaces are not available the cases say so and skip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/fatal_message.h"
#include "support/process_runner.h"
#include "support/user_namespace.h"

namespace coax {
namespace {

using testing::findOnPath;
using testing::RunOptions;
using testing::RunResult;
using testing::ScratchDirectory;
using testing::whyNamespacesAreUnavailable;

using Files = std::map<std::string, std::string>;

// $1 the program, $2 the commands that put the device over ./device. The
// program's exit code is the script's; 99 says the script itself failed.
const std::string script = R"(mkdir device || exit 99
eval "$2" >&2 || { echo "the device could not be set up" >&2; exit 99; }
"$1"
code=$?
mkdir left && cp -R device/. left/ || { echo "the device could not be copied out" >&2; exit 99; }
exit $code)";

RunResult runInNamespace(const std::string& unshare, const std::string& device,
                         const std::string& input) {
  ScratchDirectory directory;
  RunOptions options;
  options.executable = unshare;
  options.arguments = {"-Urm", "sh", "-c", script, "sh", testing::executablePath(), device};
  options.input = input;
  options.captureStderr = true;
  return testing::runProgram(directory, options);
}

std::string exampleAnswers(const std::string& name) {
  std::ifstream stream(std::filesystem::path(COAX_SOURCE_DIR) / "examples" / name,
                       std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

// The answers with the prefix of their last line replaced.
std::string withPrefix(std::string answers, const std::string& prefix) {
  const std::size_t lastLine = answers.rfind('\n', answers.empty() ? 0 : answers.size() - 2);
  answers.erase(lastLine == std::string::npos ? 0 : lastLine + 1);
  return answers + prefix + "\n";
}

const std::string defaultSystem = "10\r\nY\r\n-1000\r\n0\r\n0\r\ndevice/run1\r\n";
const std::string tenCylinders = withPrefix(exampleAnswers("ten_cylinders.txt"), "device/run1");

// The same answers on an ordinary directory: the transcript and the files a
// run without faults gives, by name inside `device`.
struct GoodRun {
  std::string output;
  Files files;
};

GoodRun goodRun(const std::string& input) {
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "device");
  const RunResult result = testing::runProgram(directory, input);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  GoodRun good{result.output, {}};
  for (const auto& [name, bytes] : result.files)
    good.files[name.substr(std::string("device/").size())] = bytes;
  EXPECT_EQ(good.files.size(), 3u);
  return good;
}

struct DeviceCase {
  std::string name;
  std::string device;  // shell commands run in the namespace
  const std::string* input;
  int exitCode;
  // What the device holds afterwards, from the files of the good run.
  std::function<Files(const Files& good)> left;
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }

// Names and sizes, so that a failure shows what differs without the tables.
std::string sizesOf(const Files& files) {
  std::string text;
  for (const auto& [name, bytes] : files)
    text += name + " " + std::to_string(bytes.size()) + " bytes; ";
  return text;
}

void expectSameFiles(const Files& actual, const Files& expected) {
  ASSERT_EQ(sizesOf(actual), sizesOf(expected));
  for (const auto& [name, bytes] : expected) {
    const std::string& found = actual.at(name);
    const auto differ = std::mismatch(found.begin(), found.end(), bytes.begin()).first;
    EXPECT_TRUE(found == bytes) << name << " differs from byte " << (differ - found.begin())
                                << " on";
  }
}

const DeviceCase deviceCases[] = {
    // Room for the directory and one file: .rad is created, .hoo is not.
    {"InodesRunOutAtTheSecondCreation", "mount -t tmpfs -o size=64k,nr_inodes=2 none device",
     &defaultSystem, 101,
     [](const Files&) {
       return Files{{"run1.rad", ""}};
     }},
    // Two pages of 4 KiB for a table of 13062 bytes: the first file stops
    // after what fitted, the others stay empty.
    {"BlocksRunOutInsideTheFirstFile", "mount -t tmpfs -o size=8k none device", &tenCylinders, 101,
     [](const Files& good) {
       return Files{
           {"run1.rad", good.at("run1.rad").substr(0, 8192)}, {"run1.hoo", ""}, {"run1.axi", ""}};
     }},
    // One page: the whole first table of 966 bytes, nothing of the second.
    {"BlocksRunOutBetweenTheFiles", "mount -t tmpfs -o size=4k none device", &defaultSystem, 101,
     [](const Files& good) {
       return Files{{"run1.rad", good.at("run1.rad")}, {"run1.hoo", ""}, {"run1.axi", ""}};
     }},
    // An old result file on a device mounted read-only is left as it was.
    {"ReadOnlyDevice",
     "printf 'kept\\r\\n' > device/run1.rad && mount --bind device device && mount -o "
     "remount,bind,ro device",
     &defaultSystem, 150,
     [](const Files&) {
       return Files{{"run1.rad", "kept\r\n"}};
     }},
};

class RealDeviceFault : public ::testing::TestWithParam<DeviceCase> {
 protected:
  void SetUp() override {
    static const std::optional<std::string> unavailable = whyNamespacesAreUnavailable();
    if (unavailable) GTEST_SKIP() << "real device faults not tested: " << *unavailable;
  }
};

TEST_P(RealDeviceFault, EndsWithItsCodeAndLeavesWhatReachedTheDevice) {
  const DeviceCase& c = GetParam();
  const GoodRun good = goodRun(*c.input);
  const RunResult result = runInNamespace(*findOnPath("unshare"), c.device, *c.input);
  ASSERT_NE(result.exitCode, 99) << result.errorOutput;
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.errorOutput;
  // The whole dialogue as in a good run, then the fatal message.
  EXPECT_TRUE(result.output.starts_with(good.output)) << result.output;
  EXPECT_TRUE(testing::endsWithFatalMessage(result.output, "Enter prefix for these data files ",
                                            c.exitCode))
      << result.output;
  Files left;
  for (const auto& [name, bytes] : result.files) {
    if (name.starts_with("left/")) left[name.substr(5)] = bytes;
  }
  expectSameFiles(left, c.left(good.files));
}

std::string caseName(const ::testing::TestParamInfo<DeviceCase>& tested) {
  return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(Mounted, RealDeviceFault, ::testing::ValuesIn(deviceCases), caseName);

}  // namespace
}  // namespace coax
