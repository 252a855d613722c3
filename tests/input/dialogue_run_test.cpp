// The problem definition dialogue through the real executable: complete
// transcripts of the console, rejected answers that leave no trace, and the
// stop when input ends inside an acceptance loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_program.h"
#include "input/dialogue_text.h"
#include "support/process_runner.h"
#include "textio/text_stream.h"

namespace coax {
namespace {

using namespace dialogue;
using testing::ScratchDirectory;

std::string bannerText() {
  MemorySink sink;
  showBanner(sink);
  return sink.text();
}

const std::string graphiteEcho =
    echo({" 2.3E+0002", " 2.2E+0001", " 4.2E-0001", " 3.0E-0001", "-1.5E+0000", " 2.7E+0001"});
const std::string sicEcho =
    echo({" 4.0E+0002", " 4.0E+0002", " 1.9E-0001", " 1.9E-0001", " 4.3E+0000", " 4.3E+0000"});
const std::string rubberEcho =
    echo({" 1.0E-0002", " 1.0E-0002", " 4.6E-0001", " 4.6E-0001", " 2.0E+0002", " 2.0E+0002"});

// The console of a complete run is the banner, the dialogue and the
// completion message with the prefix question, and nothing else.
void expectCompleteRun(const testing::RunResult& result, const std::string& dialogueText) {
  EXPECT_FALSE(result.timedOut);
  const std::string expected = bannerText() + dialogueText;
  ASSERT_EQ(result.output.substr(0, expected.size()), expected);
  EXPECT_EQ(result.output.substr(expected.size()), completion);
  EXPECT_EQ(result.exitCode, 0);
}

TEST(DialogueRun, DefaultSystem) {
  ScratchDirectory directory;
  const auto result = testing::runProgram(directory, "10\r\nY\r\n-1000\r\n0\r\n0\r\nrun1\r\n");
  // One empty line from loading the default system, one before the load.
  expectCompleteRun(result, pointsPrompt + defaultPrompt + crlf + crlf + loadPrompts);
}

TEST(DialogueRun, ThreeCylindersFromTheLibraryAndTypedIn) {
  ScratchDirectory directory;
  const std::string input =
      "2\r\n"
      "n\r\n"
      "3\r\n"
      "10\r\nyes\r\ng graphite core\r\n"
      "20\r\nY\r\nA\r\n"
      "50\r\nN\r\n70\r\n70\r\n0.22\r\n0.22\r\n5\r\n5\r\n"
      "-500\r\n100\r\n0\r\n"
      "coated\r\n";
  const auto result = testing::runProgram(directory, input);
  expectCompleteRun(result, pointsPrompt + defaultPrompt + countPrompt + cylinderHeading(1) +
                                radiusPrompt + libraryPrompt + menu + graphiteEcho +
                                cylinderHeading(2) + radiusPrompt + libraryPrompt + menu + sicEcho +
                                cylinderHeading(3) + radiusPrompt + libraryPrompt + manualEntry +
                                crlf + loadPrompts);
}

// Every rejected answer is read again at once, without a new prompt and
// without a message. An empty line at a character question takes the line
// after it too, so the "Y" and "A" lines below are never seen as answers.
TEST(DialogueRun, RejectedAnswersLeaveNoTrace) {
  ScratchDirectory directory;
  std::string input =
      "1\r\n31\r\n30\r\n"
      "x\r\n Y\r\n\r\nY\r\nN\r\n"
      "1\r\n11\r\n10\r\n"
      "0\r\n-5\r\n0.5\r\n"
      "q\r\n\r\nN\r\ny\r\n"
      "M\r\nm\r\n0\r\n \r\n\r\nA\r\nl\r\n"
      "0.5\r\n0.4\r\n1\r\n"
      "Y\r\nG\r\n";
  std::string expected = pointsPrompt + defaultPrompt + countPrompt + cylinderHeading(1) +
                         radiusPrompt + libraryPrompt + menu + rubberEcho + cylinderHeading(2) +
                         radiusPrompt + libraryPrompt + menu + graphiteEcho;
  for (int cylinder = 3; cylinder <= 10; ++cylinder) {
    input += std::to_string(cylinder) + "\r\nn\r\n400\r\n400\r\n0.19\r\n0.19\r\n4.34\r\n4.34\r\n";
    expected += cylinderHeading(cylinder) + radiusPrompt + libraryPrompt + manualEntry;
  }
  input += "-1000\r\n0\r\n0\r\nrejects\r\n";
  expected += crlf + loadPrompts;

  const auto result = testing::runProgram(directory, input);
  expectCompleteRun(result, expected);
}

// Questions outside the acceptance loops take what the end of input gives
// (0 and the empty prefix) and the run goes on.
TEST(DialogueRun, InputEndingAfterTheLoopsIsNoStop) {
  ScratchDirectory directory;
  const auto result = testing::runProgram(directory, "10\r\nY\r\n");
  expectCompleteRun(result, pointsPrompt + defaultPrompt + crlf + crlf + loadPrompts);
}

struct EndedInputCase {
  std::string name;
  std::string input;
  std::string dialogueText;  // the console after the banner, up to the stop
};

// In every acceptance loop: the end of input right at the question, after a
// rejected answer, after an empty line at a character question (which then
// takes the last line with it), and an end mark in front of a number, which
// would otherwise be met again for ever.
TEST(DialogueRun, InputEndingInsideAnAcceptanceLoopStopsTheRun) {
  const std::string points = pointsPrompt;
  const std::string toDefault = points + defaultPrompt;
  const std::string toCount = toDefault + countPrompt;
  const std::string toRadius = toCount + cylinderHeading(1) + radiusPrompt;
  const std::string toLibrary = toRadius + libraryPrompt;
  const std::string toLetter = toLibrary + menu;
  const std::string firstCylinder = "10\r\nN\r\n2\r\n15\r\n";
  const std::vector<EndedInputCase> cases = {
      {"no answer at all", "", points},
      {"points rejected", "1\r\n31", points},
      {"end mark at points", "\x1a\r\n10\r\nY\r\n", points},
      {"no default answer", "10\r\n", toDefault},
      {"default rejected", "10\r\nq\r\n", toDefault},
      {"empty default answer", "10\r\n\r\n", toDefault},
      {"empty default answer takes the last line", "10\r\n\r\nY\r\n", toDefault},
      {"no cylinder count", "10\r\nN\r\n", toCount},
      {"cylinder count rejected", "10\r\nN\r\n11\r\n", toCount},
      {"end mark at cylinder count",
       "10\r\nN\r\n\x1a"
       "3\r\n",
       toCount},
      {"no first radius", "10\r\nN\r\n2\r\n", toRadius},
      {"first radius rejected", "10\r\nN\r\n2\r\n-5\r\n", toRadius},
      {"end mark at first radius", "10\r\nN\r\n2\r\n\x1a\r\n15\r\n", toRadius},
      {"second radius equal to the first",
       firstCylinder + "n\r\n1\r\n1\r\n0.3\r\n0.3\r\n1\r\n1\r\n15\r\n",
       toLibrary + manualEntry + cylinderHeading(2) + radiusPrompt},
      {"no library answer", firstCylinder, toLibrary},
      {"library answer rejected", firstCylinder + "x\r\n", toLibrary},
      {"no letter", firstCylinder + "y\r\n", toLetter},
      {"letter rejected", firstCylinder + "y\r\nM\r\n", toLetter},
      {"empty letter line takes the last line", firstCylinder + "y\r\n\r\nA\r\n", toLetter},
  };
  const std::string banner = bannerText();
  for (const EndedInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    const auto result = testing::runProgram(directory, c.input);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, banner + c.dialogueText + inputEnded);
    EXPECT_TRUE(result.files.empty());
  }
}

}  // namespace
}  // namespace coax
