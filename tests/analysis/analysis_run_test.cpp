// The analysis as a script sees it, through the real executable: a system
// the solver cannot solve ends with its message after one more line, exit
// code 1 and no result files; an arithmetic fault in the analysis ends in
// the fatal stop with its code.
#include <gtest/gtest.h>

#include <string>

#include "support/fatal_message.h"
#include "support/process_runner.h"

namespace coax {
namespace {

using testing::ScratchDirectory;

const std::string lastLoadPrompt = "Enter applied radial stress in MPa ";
const std::string singularMessage = "A singular matrix has been produced - program stopped\r\n";

// Six constants typed in: moduli in GPa, expansivities in microstrain/K.
std::string manual(const std::string& constants) { return "N\r\n" + constants; }
std::string library(char letter) { return std::string("Y\r\n") + letter + "\r\n"; }

// Two cylinders, 15 and 75 microns, cooled by 1000 K, up to the last load
// answer; a terminal ends each answer with CR alone.
std::string twoCylinders(const std::string& core, const std::string& sheath,
                         const std::string& lineEnd = "\r\n") {
  std::string answers = "10\r\nN\r\n2\r\n15\r\n" + core + "75\r\n" + sheath + "-1000\r\n0\r\n0\r\n";
  std::string ended;
  for (std::size_t at = 0; at < answers.size();) {
    const std::size_t end = answers.find("\r\n", at);
    ended += answers.substr(at, end - at) + lineEnd;
    at = end + 2;
  }
  return ended;
}

const std::string sheathWithoutTransverseStiffness =
    manual("400\r\n0\r\n0.19\r\n0.19\r\n4.34\r\n4.34\r\n");

TEST(AnalysisRun, SingularSystemStopsWithItsMessageAndNoResults) {
  ScratchDirectory directory;
  const auto result = testing::runProgram(
      directory, twoCylinders(library('G'), sheathWithoutTransverseStiffness) + "\r\nrun\r\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.output.ends_with(lastLoadPrompt + singularMessage)) << result.output;
  EXPECT_EQ(result.output.find("Computation complete"), std::string::npos);
  EXPECT_TRUE(result.files.empty());
}

TEST(AnalysisRun, SingularStopWaitsForEnterBeforeItEnds) {
  ScratchDirectory directory;
  testing::TerminalSession session(directory);
  session.type(twoCylinders(library('G'), sheathWithoutTransverseStiffness, "\r"));
  ASSERT_TRUE(session.waitForOutputEnding(lastLoadPrompt + singularMessage)) << session.output();
  EXPECT_EQ(session.wait(std::chrono::milliseconds(300)), -2) << "ended without waiting for Enter";
  session.type("\r");
  EXPECT_EQ(session.wait(), 1);
  EXPECT_TRUE(session.output().ends_with(singularMessage)) << session.output();
  EXPECT_TRUE(directory.files().empty());
}

struct FaultCase {
  const char* what;
  std::string core;
  int exitCode;
  std::string sheath = library('A');
};

const std::string zeroOverZero = manual("0\r\n22\r\n0.42\r\n0\r\n-1.5\r\n27\r\n");
const std::string isotropicHalf = manual("70\r\n70\r\n0.5\r\n0.5\r\n5\r\n5\r\n");
const std::string beyondTheRange = manual("1e4000\r\n1e4000\r\n0.3\r\n0.3\r\n5\r\n5\r\n");

// The last four rows fault twice (and more, through the first fault's
// infinity): the first fault is the one reported.
TEST(AnalysisRun, ArithmeticFaultsEndInTheFatalStopBeforeAnyFile) {
  const FaultCase cases[] = {
      {"axial modulus 0", manual("0\r\n22\r\n0.42\r\n0.3\r\n-1.5\r\n27\r\n"), 200},
      {"axial modulus 0 and nu13 0, so 0/0", zeroOverZero, 207},
      {"isotropic with nu 0.5", isotropicHalf, 200},
      {"moduli beyond the extended range when multiplied", beyondTheRange, 205},
      {"0/0 in the core, then division by zero in the sheath", zeroOverZero, 207, isotropicHalf},
      {"division by zero in the core, then 0/0 in the sheath", isotropicHalf, 200, zeroOverZero},
      {"overflow in the core, then division by zero in the sheath", beyondTheRange, 205,
       isotropicHalf},
      {"division by zero in the core, then overflow in the sheath", isotropicHalf, 200,
       beyondTheRange},
  };
  for (const FaultCase& fault : cases) {
    SCOPED_TRACE(fault.what);
    ScratchDirectory directory;
    const auto result =
        testing::runProgram(directory, twoCylinders(fault.core, fault.sheath) + "run\r\n");
    EXPECT_EQ(result.exitCode, fault.exitCode);
    EXPECT_TRUE(testing::endsWithFatalMessage(result.output, lastLoadPrompt, fault.exitCode))
        << result.output;
    EXPECT_TRUE(result.files.empty());
  }
}

}  // namespace
}  // namespace coax
