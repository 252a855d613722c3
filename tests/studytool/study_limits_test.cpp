// A study that the address space cannot hold ends as any other study that
// cannot be done: one line on standard error, exit code 1, the outputs of an
// earlier run as they were and nothing of this one. It used to end by
// SIGABRT ("terminate called after throwing ...") when a thread or a table
// did not fit. The limit is RLIMIT_AS, set in the started program alone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "study_fixture.h"
#include "support/process_runner.h"

namespace coax::testing {
namespace {

constexpr rlim_t megabytes = rlim_t{1} << 20;

// Two thousand variants: hundreds of chunks, so -j 1024 starts hundreds of
// threads, each with a stack of megabytes.
const std::string manyChunks = coatedFibre(
    "[vary]\n"
    "\"cylinder.2.outer_radius_um\" = { from = 7.1, to = 12, count = 1000 }\n"
    "\"loads.temperature_change_K\" = [-1000, -500]\n");

// A hundred million variants, whose chart would hold a value of each.
const std::string hugePlot =
    "points = 2\ndefault = true\n[vary]\n"
    "\"loads.temperature_change_K\" = { from = -1500, to = 0, count = 100000 }\n"
    "\"loads.axial_stress_MPa\" = { from = 0, to = 500, count = 1000 }\n";

struct LimitCase {
  const char* what;
  const std::string& study;
  std::vector<std::string> arguments;
  const char* message;
};

TEST(StudyLimits, EndInOneLineAndLeaveTheEarlierOutputs) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#endif
  const std::vector<LimitCase> cases = {
      {"threads whose stacks do not fit",
       manyChunks,
       {"-j", "1024", "-o", "s.csv", "--profiles", "p.csv"},
       "coaxstudy: cannot start a thread: Resource temporarily unavailable (-j sets fewer)\n"},
      {"a chart's values that do not fit",
       hugePlot,
       {"-j", "1", "-o", "s.csv", "--plot", "c.svg", "--y", "axial_strain"},
       "coaxstudy: not enough memory for the study\n"},
  };
  for (const LimitCase& limit : cases) {
    SCOPED_TRACE(limit.what);
    ScratchDirectory directory;
    directory.writeFile("study.toml", limit.study);
    directory.writeFile("s.csv", "the summary of an earlier run\n");
    directory.writeFile("p.csv", "its profiles\n");
    const std::map<std::string, std::string> before = directory.files();
    RunOptions options;
    options.addressSpaceLimit = 256 * megabytes;
    const RunResult result = runStudy(directory, limit.study, limit.arguments, options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errorOutput, limit.message);
    EXPECT_EQ(result.files, before);
  }
}

}  // namespace
}  // namespace coax::testing
