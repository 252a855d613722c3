// The installed program and its manual page.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/process_runner.h"

namespace coax {
namespace {

using testing::RunOptions;
using testing::RunResult;
using testing::ScratchDirectory;

const std::filesystem::path manPage =
    std::filesystem::path(COAX_SOURCE_DIR) / "man" / "coaxstress.1";

TEST(Install, PutsTheProgramAndItsManualPageUnderThePrefix) {
  ScratchDirectory work;
  ScratchDirectory prefix;
  RunOptions install;
  install.executable = COAX_CMAKE_COMMAND;
  install.arguments = {"--install",
                       std::filesystem::path(testing::executablePath()).parent_path().string(),
                       "--prefix", prefix.path().string()};
  install.timeout = std::chrono::seconds(60);
  const RunResult installed = testing::runProgram(work, install);
  ASSERT_EQ(installed.exitCode, 0) << installed.output;

  const auto program = prefix.path() / "bin" / "coaxstress";
  const auto page = prefix.path() / "share" / "man" / "man1" / "coaxstress.1";
  ASSERT_TRUE(std::filesystem::is_regular_file(program));
  ASSERT_TRUE(std::filesystem::is_regular_file(page));
  EXPECT_EQ(testing::fileBytes(page), testing::fileBytes(manPage));

  RunOptions run;
  run.executable = program.string();
  run.input = "2\nY\n-1000\n0\n0\ninstalled\n";
  const RunResult result = testing::runProgram(work, run);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.files.size(), 3u);
  EXPECT_EQ(result.files.at("installed.rad").size(), 294u);
}

TEST(ManualPage, FormatsWithoutWarnings) {
  if (std::string(COAX_GROFF_COMMAND).empty()) GTEST_SKIP() << "groff is not installed";
  ScratchDirectory work;
  RunOptions format;
  format.executable = COAX_GROFF_COMMAND;
  format.arguments = {"-man", "-Tutf8", "-ww", manPage.string()};
  format.captureStderr = true;
  const RunResult result = testing::runProgram(work, format);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errorOutput, "");
}

}  // namespace
}  // namespace coax
