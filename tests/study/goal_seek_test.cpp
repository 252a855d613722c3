// The goal seek through coaxstudy: the input found meets the target, and a
// bracket over which the quantity does not cross it is refused.
#include <gtest/gtest.h>

#include <cmath>

#include "numbers/number_syntax.h"
#include "studytool/study_fixture.h"

namespace coax {
namespace {

using testing::ScratchDirectory;

std::string seekStudy(const std::string& target) {
  return testing::coatedFibre(
      "[seek]\n"
      "vary = \"cylinder.2.outer_radius_um\"\n"
      "between = [7.1, 19]\n"
      "quantity = \"interface_1_sigma_r_MPa\"\n"
      "target = " +
      target + "\n");
}

TEST(GoalSeek, TheInputFoundMeetsTheTarget) {
  ScratchDirectory directory;
  const auto result = testing::runStudy(directory, seekStudy("-100"), {"-o", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const auto table = testing::parseCsv(result.output);
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.header[1], "cylinder.2.outer_radius_um");
  const Real radius = *parseRealNumber(table.rows[0][1]);
  EXPECT_GT(radius, 7.1L);
  EXPECT_LT(radius, 19.0L);
  const Real stress = *parseRealNumber(table.rows[0][table.column("interface_1_sigma_r_MPa")]);
  EXPECT_LT(std::fabs(stress + 100), 1e-10L) << table.rows[0][1];
  // The variant found is reproduced like any other.
  const auto answers = testing::runStudy(directory, seekStudy("-100"), {"--answers", "1"});
  EXPECT_NE(answers.output.find("\n" + table.rows[0][1] + "\n"), std::string::npos);
}

TEST(GoalSeek, NoCrossingOverTheBracketIsRefused) {
  ScratchDirectory directory;
  const auto result = testing::runStudy(directory, seekStudy("-300"));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.errorOutput.starts_with(
      "study.toml:24:1: interface_1_sigma_r_MPa does not cross -300"))
      << result.errorOutput;
  EXPECT_EQ(directory.files().size(), 1u);
}

// Guards against quoting the quantities as the mismatch plus the target,
// which a target far greater than them loses to rounding ("it is 96 and -32
// there" for 1e20, "0 and 0" for 1e25): whatever the target, the quantities
// quoted at the ends are the same.
TEST(GoalSeek, ARefusalQuotesTheQuantitiesWhateverTheTarget) {
  const auto quoted = [](const std::string& target) {
    ScratchDirectory directory;
    const auto result = testing::runStudy(directory, seekStudy(target));
    EXPECT_EQ(result.exitCode, 1) << target;
    const auto at = result.errorOutput.find(" (it is ");
    EXPECT_NE(at, std::string::npos) << result.errorOutput;
    return at == std::string::npos ? std::string() : result.errorOutput.substr(at);
  };
  const std::string expected = quoted("-300");
  for (const char* target : {"1e20", "1e25", "1e300", "-1e300"}) {
    EXPECT_EQ(quoted(target), expected) << target;
  }
}

}  // namespace
}  // namespace coax
