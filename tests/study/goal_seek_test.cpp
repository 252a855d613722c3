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

}  // namespace
}  // namespace coax
