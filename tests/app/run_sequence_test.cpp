// The run as a script sees it: the banner, the fatal stop, the console
// failures and Ctrl-C, through the real executable.
#include <gtest/gtest.h>

#include <string>

#include "support/fatal_message.h"
#include "support/process_runner.h"
#include "support/transcript.h"

namespace coax {
namespace {

using testing::ScratchDirectory;

const std::string& banner = testing::bannerTranscript;
const std::string pointsPrompt = "Enter number of data points required per cylinder (2 to 30) ";
const std::string defaultPrompt =
    "Default system (graphite core (r=15 \xb5m), SiC sheath r=75 \xb5m))? (Y/N)  ";

TEST(RunSequence, BannerIsFollowedDirectlyByTheFirstQuestion) {
  ScratchDirectory directory;
  const auto result = testing::runProgram(directory, "");
  EXPECT_EQ(result.output.substr(0, banner.size() + pointsPrompt.size()), banner + pointsPrompt);
  EXPECT_TRUE(result.files.empty());
}

TEST(FatalStop, InvalidNumberEndsTheRunWithItsMessageAndCode) {
  ScratchDirectory directory;
  const auto result = testing::runProgram(directory, "abc\r\n");
  EXPECT_EQ(result.exitCode, 106);
  EXPECT_TRUE(testing::endsWithFatalMessage(result.output, banner + pointsPrompt, 106))
      << result.output;
  EXPECT_EQ(result.output.size(), banner.size() + pointsPrompt.size() + 33);
  EXPECT_TRUE(result.files.empty());
}

TEST(FatalStop, InvalidNumberLaterInTheDialogueStopsThere) {
  ScratchDirectory directory;
  const auto result = testing::runProgram(directory, "10\r\nY\r\n1,5\r\n0\r\n0\r\nrun\r\n");
  EXPECT_EQ(result.exitCode, 106);
  EXPECT_TRUE(testing::endsWithFatalMessage(result.output, "(-ive for cooling) ", 106))
      << result.output;
  EXPECT_TRUE(result.files.empty());
}

TEST(ConsoleFailure, FailedReadOfStandardInputCountsAsItsEnd) {
  // A directory as standard input: every read fails, which is the end of
  // input, so the first acceptance loop stops the run.
  ScratchDirectory directory;
  testing::RunOptions options;
  options.stdinPath = directory.path().string();
  const auto result = testing::runProgram(directory, options);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.output,
            banner + pointsPrompt +
                "\r\nInput ended before an acceptable answer was given - program stopped\r\n");
  EXPECT_TRUE(result.files.empty());
}

TEST(ConsoleFailure, FullDeviceEndsTheRunWith101) {
  ScratchDirectory directory;
  testing::RunOptions options;
  options.input = "10\r\nY\r\n-1000\r\n0\r\n0\r\nrun\r\n";
  options.stdoutPath = "/dev/full";
  const auto result = testing::runProgram(directory, options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_TRUE(result.files.empty());
}

TEST(ConsoleFailure, ClosedPipeEndsTheRunWith101NotBySignal) {
  ScratchDirectory directory;
  testing::RunOptions options;
  options.input = "10\r\nY\r\n-1000\r\n0\r\n0\r\nrun\r\n";
  options.closeStdout = true;
  const auto result = testing::runProgram(directory, options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 101);
}

// A dialogue typed at a terminal, one answer each time the prompt before it
// has appeared. The terminal sends CR alone for Enter.
struct TypedStep {
  std::string prompt;  // what the screen must end with before typing
  std::string answer;
};

const TypedStep defaultDialogue[] = {
    {pointsPrompt, "10\r"},
    {defaultPrompt, "Y\r"},
    {"(-ive for cooling) ", "-1000\r"},
    {"axial stress in MPa ", "0\r"},
    {"radial stress in MPa ", "0\r"},
    {"Enter prefix for these data files ", "run1\r"},
};

TEST(Terminal, EveryPromptIsVisibleBeforeItsAnswerIsAwaited) {
  ScratchDirectory directory;
  testing::TerminalSession session(directory);
  for (const TypedStep& step : defaultDialogue) {
    ASSERT_TRUE(session.waitForOutputEnding(step.prompt)) << session.output();
    session.type(step.answer);
  }
  EXPECT_EQ(session.wait(), 0);
  EXPECT_EQ(directory.files().size(), 3u);
}

TEST(Terminal, CtrlCWhileWaitingEndsTheRunWith255AndNoMessage) {
  for (std::size_t stop = 0; stop < std::size(defaultDialogue); ++stop) {
    SCOPED_TRACE(defaultDialogue[stop].prompt);
    ScratchDirectory directory;
    testing::TerminalSession session(directory);
    for (std::size_t i = 0; i < stop; ++i) {
      ASSERT_TRUE(session.waitForOutputEnding(defaultDialogue[i].prompt)) << session.output();
      session.type(defaultDialogue[i].answer);
    }
    ASSERT_TRUE(session.waitForOutputEnding(defaultDialogue[stop].prompt)) << session.output();
    session.type("\x03");
    EXPECT_EQ(session.wait(), 255);
    EXPECT_TRUE(session.output().ends_with(defaultDialogue[stop].prompt)) << session.output();
    EXPECT_TRUE(directory.files().empty());
  }
}

}  // namespace
}  // namespace coax
