// Guards the tables that a workspace keeps converted from one problem to the
// next against standing for another table: every problem solved after others
// in one workspace gives the bits it gives alone, whether its table is the
// last one again or differs from it in one value, one row or one written
// number.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "study/problem_solver.h"
#include "study/study_file.h"

namespace coax::study {
namespace {

std::string row(const char* temperature, const char* modulus, const char* expansivity) {
  return std::string("[[cylinder.table]]\ntemperature_K = ") + temperature +
         "\naxial_modulus_GPa = " + modulus + "\ntransverse_modulus_GPa = " + modulus +
         "\nnu12 = 0.3\nnu13 = 0.3\naxial_expansivity_per_MK = " + expansivity +
         "\ntransverse_expansivity_per_MK = " + expansivity + "\n";
}

std::string study(const std::string& rows) {
  return "points = 4\n[loads]\ntemperature_K = 300\nstress_free_temperature_K = 1100\n"
         "[[cylinder]]\nouter_radius_um = 5\nmaterial = \"A\"\n"
         "[[cylinder]]\nouter_radius_um = 9\n" +
         rows;
}

// The same cylinder without a table, its constants typed in: a processed
// problem whose processing empties the cylinder's tables.
const std::string withoutTable =
    "axial_modulus_GPa = 95\ntransverse_modulus_GPa = 95\nnu12 = 0.3\nnu13 = 0.3\n"
    "axial_expansivity_per_MK = 10\ntransverse_expansivity_per_MK = 10\n";

TEST(KeptTables, EveryProblemInAWorkspaceGivesWhatItGivesAlone) {
  const std::string first =
      row("250", "110", "8") + row("800", "95", "10") + row("1200", "70", "11");
  const std::string tables[] = {
      first,
      first,  // the same again
      row("250", "110", "8") + row("800", "95", "10.5") + row("1200", "70", "11"),  // a value
      first + row("1300", "60", "12"),                                              // a row more
      row("250", "110", "8") + row("800", "95", "10") + row("1200", "70", "11.0"),  // a text
      row("250", "110", "8") + row("900", "95", "10") + row("1200", "70", "11"),    // a temperature
      first,
      withoutTable,  // no table, then the same table again
      first,
  };
  const auto workspace = std::make_unique<Workspace>();
  std::vector<Real> quantities;
  int number = 0;
  for (const std::string& rows : tables) {
    SCOPED_TRACE("problem " + std::to_string(++number));
    const Problem problem = parseStudy(study(rows), "tables.toml").base;
    const Outcome outcome = solveProblemIn(problem, *workspace, quantities);
    const SolvedProblem alone = solveProblem(problem);
    ASSERT_EQ(outcome, alone.outcome);
    ASSERT_EQ(quantities.size(), alone.quantities.size());
    for (std::size_t i = 0; i < quantities.size(); ++i) {
      EXPECT_EQ(std::memcmp(&quantities[i], &alone.quantities[i], 10), 0) << "quantity " << i;
    }
  }
}

}  // namespace
}  // namespace coax::study
