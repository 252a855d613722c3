// coaxplot installed beside coaxstress, with its manual page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plot/plot_fixture.h"

namespace coax::testing {
namespace {

const std::filesystem::path manPage = std::filesystem::path(COAX_SOURCE_DIR) / "man" / "coaxplot.1";

TEST(PlotInstall, PutsCoaxplotAndItsManualPageBesideCoaxstress) {
  ScratchDirectory work;
  ScratchDirectory prefix;
  RunOptions install;
  install.executable = COAXPLOT_CMAKE_COMMAND;
  install.arguments = {"--install", std::filesystem::path(executablePath()).parent_path().string(),
                       "--prefix", prefix.path().string()};
  install.timeout = std::chrono::seconds(60);
  ASSERT_EQ(runProgram(work, install).exitCode, 0);

  const auto bin = prefix.path() / "bin";
  ASSERT_TRUE(std::filesystem::is_regular_file(bin / "coaxstress"));
  ASSERT_TRUE(std::filesystem::is_regular_file(bin / "coaxplot"));
  EXPECT_EQ(prefix.files().at("share/man/man1/coaxplot.1"), sourceFile("man/coaxplot.1"));

  writeResultFiles(work, "b", smallRun());
  RunOptions run;
  run.executable = (bin / "coaxplot").string();
  run.arguments = {"b"};
  const RunResult plotted = runProgram(work, run);
  EXPECT_EQ(plotted.exitCode, 0);
  EXPECT_EQ(plotted.files.count("b.svg"), 1u);
}

TEST(PlotInstall, ManualPageFormatsWithoutWarnings) {
  if (std::string(COAXPLOT_GROFF_COMMAND).empty()) GTEST_SKIP() << "groff is not installed";
  ScratchDirectory work;
  RunOptions format;
  format.executable = COAXPLOT_GROFF_COMMAND;
  format.arguments = {"-man", "-Tutf8", "-ww", manPage.string()};
  format.captureStderr = true;
  const RunResult result = runProgram(work, format);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errorOutput, "");
}

}  // namespace
}  // namespace coax::testing
