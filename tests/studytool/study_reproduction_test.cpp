// The study's numbers are coaxstress's: the answers coaxstudy writes for a
// variant, typed into coaxstress, give result files whose every number is
// the study's profile value of that variant rounded as the files round it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "numbers/number_syntax.h"
#include "output/result_file_layout.h"
#include "study_fixture.h"
#include "support/random_problem.h"

namespace coax {
namespace {

using testing::CsvTable;
using testing::ScratchDirectory;

// Decimal texts of the kinds users write: whole numbers, decimals, exponents.
class RandomStudy : public testing::BasicDraws<std::mt19937> {
 public:
  explicit RandomStudy(unsigned seed) : BasicDraws(seed) {}

  std::string text() {
    std::ostringstream out;
    const int cylinders = whole(2, 6);
    out << "points = " << whole(2, 30) << "\n[loads]\n"
        << "temperature_change_K = " << decimal(-1500, 500) << "\n"
        << "axial_stress_MPa = " << decimal(-300, 300) << "\n"
        << "radial_stress_MPa = " << decimal(-100, 100) << "\n";
    int radius = 0;
    for (int c = 1; c <= cylinders; ++c) {
      radius += whole(2, 40);
      out << "[[cylinder]]\nouter_radius_um = " << radius << "." << whole(0, 9) << "\n";
      if (whole(0, 1) == 0) {
        out << "material = \"" << static_cast<char>('a' + whole(0, 11)) << "\"\n";
      } else {
        // An axial modulus of 0 faults: a division by zero, or 0/0 where
        // nu13 is 0, each followed by invalid operations.
        out << "axial_modulus_GPa = " << (whole(0, 5) == 0 ? "0" : decimal(2, 500)) << "\n"
            << "transverse_modulus_GPa = " << decimal(2, 500) << "\n"
            << "nu12 = 0." << whole(10, 45) << "\nnu13 = 0." << whole(10, 45) << "\n"
            << "axial_expansivity_per_MK = " << decimal(-2, 60) << "\n"
            << "transverse_expansivity_per_MK = " << whole(1, 60) << "e0\n";
      }
    }
    const int varied = whole(1, cylinders);
    out << "[vary]\n\"cylinder." << varied
        << ".nu13\" = { from = 0, to = 0.4, count = " << whole(2, 5) << " }\n"
        << "\"loads.temperature_change_K\" = [" << decimal(-900, -100) << ", 1.5e2]\n";
    return out.str();
  }

 private:
  std::string decimal(int low, int high) {
    return std::to_string(whole(low, high)) + "." + std::to_string(whole(0, 999));
  }
};

// Every data line of a result file, the header dropped.
std::vector<std::string> dataLines(const std::string& file) {
  std::vector<std::string> lines;
  for (std::size_t at = file.find("\r\n") + 2; at < file.size(); at += resultfile::lineBytes) {
    lines.push_back(file.substr(at, resultfile::lineLength));
  }
  return lines;
}

int exitCodeOfOutcome(const std::string& outcome) {
  const std::map<std::string, int> codes = {{"complete", 0},
                                            {"singular", 1},
                                            {"division_by_zero", 200},
                                            {"overflow", 205},
                                            {"invalid_operation", 207}};
  return codes.at(outcome);
}

// Every variant's outcome is how coaxstress ends for the answers coaxstudy
// writes for it, faults included (the first of several wins).
TEST(StudyReproduction, EveryVariantsOutcomeIsCoaxstresssExitCode) {
  RandomStudy studies(2612);
  std::map<std::string, int> seen;
  for (int s = 0; s < 12; ++s) {
    ScratchDirectory directory;
    const std::string study = studies.text();
    SCOPED_TRACE(study);
    const auto run = testing::runStudy(directory, study, {});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const CsvTable summary = testing::parseCsv(directory.files().at("study.csv"));
    for (std::size_t v = 0; v < summary.rows.size(); ++v) {
      const auto answers =
          testing::runStudy(directory, study, {"--answers", std::to_string(v + 1)});
      ASSERT_EQ(answers.exitCode, 0) << answers.errorOutput;
      const std::string& outcome = summary.rows[v][3];
      EXPECT_EQ(testing::runProgram(directory, answers.output).exitCode, exitCodeOfOutcome(outcome))
          << "variant " << v + 1 << ": " << outcome;
      ++seen[outcome];
    }
  }
  EXPECT_GT(seen["division_by_zero"], 0);
  EXPECT_GT(seen["invalid_operation"], 0);
}

TEST(StudyReproduction, AnswersForAVariantGiveItsProfilesInCoaxstress) {
  RandomStudy studies(1222);
  for (int s = 0; s < 25; ++s) {
    ScratchDirectory directory;
    const std::string study = studies.text();
    SCOPED_TRACE(study);
    const auto run = testing::runStudy(directory, study, {"--profiles", "p.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const CsvTable summary = testing::parseCsv(directory.files().at("study.csv"));
    const CsvTable profiles = testing::parseCsv(directory.files().at("p.csv"));
    const int variant = studies.whole(1, static_cast<int>(summary.rows.size()));
    const auto answers =
        testing::runStudy(directory, study, {"--answers", std::to_string(variant)});
    ASSERT_EQ(answers.exitCode, 0) << answers.errorOutput;
    const auto typed = testing::runProgram(directory, answers.output);
    const std::string& outcome = summary.rows[static_cast<std::size_t>(variant - 1)][3];
    ASSERT_EQ(typed.exitCode, exitCodeOfOutcome(outcome)) << outcome;
    if (outcome != "complete") continue;
    const std::string prefix = "variant-" + std::to_string(variant);
    const char* extensions[] = {".rad", ".hoo", ".axi"};
    for (int k = 0; k < 3; ++k) {
      const auto lines = dataLines(typed.files.at(prefix + extensions[k]));
      std::size_t line = 0;
      for (const auto& row : profiles.rows) {
        if (row[0] != std::to_string(variant)) continue;
        ASSERT_LT(line, lines.size());
        const Real radius = *parseRealNumber(row[3]);
        const Real stress = *parseRealNumber(row[4 + static_cast<std::size_t>(k)]);
        EXPECT_EQ(resultfile::dataLine(radius, stress), lines[line] + "\r\n")
            << row[0] << "," << row[1] << "," << row[2];
        ++line;
      }
      EXPECT_EQ(line, lines.size());
    }
  }
}

}  // namespace
}  // namespace coax
