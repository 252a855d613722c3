// A study's thread solves one problem after another in one workspace, and
// each must come out as it does solved alone, whatever the workspace held
// before. A plain problem solved after a processed one whose outer cylinder
// was orthotropic once took that cylinder's displacement law for its own:
// its outer displacement and effective transverse expansivity were wrong.
#include "study/problem_solver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "model/same_bits.h"
#include "study/quantity_names.h"
#include "study/study_file.h"

namespace coax {
namespace {

using study::Problem;

const std::string plainPair =
    "points = 5\n[loads]\ntemperature_change_K = -500\n"
    "[[cylinder]]\nouter_radius_um = 7\nmaterial = \"G\"\n"
    "[[cylinder]]\nouter_radius_um = 20\nmaterial = \"A\"\n";

const std::string nineConstants =
    "radial_modulus_GPa = 9\nhoop_modulus_GPa = 135\naxial_modulus_GPa = 9\n"
    "nu_r_theta = 0.02\nnu_z_r = 0.45\nnu_z_theta = 0.02\nradial_expansivity_per_MK = 30\n"
    "hoop_expansivity_per_MK = -0.3\naxial_expansivity_per_MK = 30\n";

// A steel liner in a hoop-wound overwrap under pressure: the outer cylinder
// orthotropic.
const std::string woundTube =
    "points = 5\nbore_radius_um = 100\n[loads]\ninternal_pressure_MPa = 25\nclosed_ends = true\n"
    "[[cylinder]]\nouter_radius_um = 105\nmaterial = \"K\"\n"
    "[[cylinder]]\nouter_radius_um = 110\n" +
    nineConstants;

// Three cylinders, the outer two orthotropic, and no bore.
const std::string orthotropicSheaths =
    "points = 4\n[loads]\ntemperature_change_K = -300\n"
    "[[cylinder]]\nouter_radius_um = 7\nmaterial = \"SiC\"\n"
    "[[cylinder]]\nouter_radius_um = 9\n" +
    nineConstants + "[[cylinder]]\nouter_radius_um = 20\n" + nineConstants;

const std::string absoluteTemperatures =
    "points = 4\n[loads]\ntemperature_K = 293\nstress_free_temperature_K = 1100\n"
    "[[cylinder]]\nouter_radius_um = 7\nmaterial = \"SiC\"\n"
    "[[cylinder]]\nouter_radius_um = 20\nmaterial = \"Ti\"\n";

struct SolvedInTurn {
  const char* what;
  std::vector<std::string> studies;  // solved in this order in one workspace
};

void PrintTo(const SolvedInTurn& turn, std::ostream* out) { *out << turn.what; }

Problem problemOf(const std::string& text) {
  return study::variantProblem(study::parseStudy(text, "study.toml"), 0);
}

class OneWorkspace : public ::testing::TestWithParam<SolvedInTurn> {};

TEST_P(OneWorkspace, EachProblemIsSolvedAsItIsAlone) {
  study::Workspace workspace;
  for (const std::string& text : GetParam().studies) {
    const Problem problem = problemOf(text);
    std::vector<Real> quantities;
    const Outcome outcome = study::solveProblemIn(problem, workspace, quantities);
    const study::SolvedProblem alone = study::solveProblem(problem);
    ASSERT_EQ(outcome, alone.outcome);
    ASSERT_EQ(quantities.size(), alone.quantities.size());
    const std::vector<std::string> names = study::quantityNames(problem);
    for (std::size_t i = 0; i < quantities.size(); ++i) {
      EXPECT_TRUE(sameBits(quantities[i], alone.quantities[i]))
          << names[i] << ": " << quantities[i] << " in the workspace, " << alone.quantities[i]
          << " alone";
    }
  }
}

const SolvedInTurn turns[] = {
    {"a plain pair after an orthotropic overwrap", {woundTube, plainPair}},
    {"a plain pair after orthotropic sheaths", {orthotropicSheaths, plainPair}},
    {"absolute temperatures after orthotropic sheaths", {orthotropicSheaths, absoluteTemperatures}},
    {"an orthotropic overwrap after a plain pair and back",
     {plainPair, woundTube, plainPair, woundTube}},
};

INSTANTIATE_TEST_SUITE_P(Turns, OneWorkspace, ::testing::ValuesIn(turns));

}  // namespace
}  // namespace coax
