// Every number of the problem's key tables through coaxstudy: read from a
// study file and varied over two values, which give two different results.
// A row whose number never reaches the analysis (its step into the model
// missing or writing another's field) fails here, whichever table it is in.
#include "study/problem_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "study_fixture.h"

namespace coax {
namespace {

using testing::ScratchDirectory;

// A tube of two cylinders with temperature changes, and the same with
// absolute temperatures: every number of the tables can vary in one of them.
const std::string contexts[] = {
    "temperature_change_K = -100\ninternal_pressure_MPa = 5\n",
    "temperature_K = 300\nstress_free_temperature_K = 900\ninternal_pressure_MPa = 5\n",
};

std::string study(const std::string& loads, const std::string& key) {
  return "points = 4\nbore_radius_um = 2\n[loads]\n" + loads +
         "[[cylinder]]\nouter_radius_um = 6\nmaterial = \"A\"\n"
         "[[cylinder]]\nouter_radius_um = 10\nmaterial = \"G\"\n"
         "[vary]\n\"" +
         key + "\" = [1.5, 2.5]\n";
}

// The key varies in a context that takes it, and the two variants' results
// (every column after the varied key's and the outcome) differ.
void expectTaken(const std::string& key) {
  SCOPED_TRACE(key);
  ScratchDirectory directory;
  std::string refusals;
  for (const std::string& loads : contexts) {
    const auto run = testing::runStudy(directory, study(loads, key), {"-o", "-", "-j", "1"});
    if (run.exitCode != 0) {
      refusals += run.errorOutput;
      continue;
    }
    const testing::CsvTable table = testing::parseCsv(run.output);
    ASSERT_EQ(table.rows.size(), 2u);
    const std::size_t first = table.column("outcome") + 1;
    const std::vector<std::string> one(table.rows[0].begin() + first, table.rows[0].end());
    const std::vector<std::string> two(table.rows[1].begin() + first, table.rows[1].end());
    EXPECT_NE(one, two) << "the analysis takes no part of " << key;
    return;
  }
  ADD_FAILURE() << "no study here takes " << key << ":\n" << refusals;
}

TEST(ProblemKeys, EveryNumberOfTheTablesReachesTheAnalysis) {
  for (const auto& load : study::dialogueLoads) expectTaken("loads." + std::string(load.key));
  expectTaken(std::string(study::boreNumber.key));
  for (const auto& load : study::processedLoads) expectTaken("loads." + std::string(load.key));
  for (const auto& own : study::processedCylinderNumbers) {
    expectTaken("cylinder.2." + std::string(own.key));
  }
}

}  // namespace
}  // namespace coax
