// Which constants no material can have: the compliance matrix of the normal
// stresses is positive definite exactly when Ea > 0, Et > 0, -1 < nu12 < 1
// and 1 - nu12 - 2 nu13^2 Et/Ea > 0; the first broken condition is named.
#include "study/material_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <string>

#include "study/study_file.h"

namespace coax::study {
namespace {

std::string withCoating(const std::string& constants, const std::string& rest = "") {
  return "points = 5\n[[cylinder]]\nouter_radius_um = 7\nmaterial = \"SiC\"\n"
         "[[cylinder]]\nouter_radius_um = 8\n" +
         constants +
         "axial_expansivity_per_MK = 1\ntransverse_expansivity_per_MK = 10\n"
         "[[cylinder]]\nouter_radius_um = 20\nmaterial = \"Ti\"\n" +
         rest;
}

std::string constants(const std::string& ea, const std::string& et, const std::string& nu12,
                      const std::string& nu13) {
  return "axial_modulus_GPa = " + ea + "\ntransverse_modulus_GPa = " + et + "\nnu12 = " + nu12 +
         "\nnu13 = " + nu13 + "\n";
}

struct MaterialCase {
  const char* what;
  std::string constants;
  std::string condition;  // empty: the material can exist
};

void PrintTo(const MaterialCase& c, std::ostream* out) { *out << c.what; }

class CoatingMaterial : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(CoatingMaterial, NamesTheFirstConditionBroken) {
  const MaterialCase& c = GetParam();
  const auto found = impossibleMaterial(parseStudy(withCoating(c.constants), "s.toml").base);
  if (c.condition.empty()) {
    EXPECT_FALSE(found.has_value()) << *found;
  } else {
    EXPECT_EQ(found.value_or(""), "cylinder 2: its compliance matrix is not positive definite (" +
                                      c.condition +
                                      "), so no material has these constants; solved as given");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoatingMaterial,
    ::testing::Values(MaterialCase{"a compliant coating", constants("30", "20", "0.25", "0.2"), ""},
                      // Ti with its transverse modulus raised: 1 - 0.361 - 2 (0.361^2)(400)/120.2
                      MaterialCase{"Ti stiffened across",
                                   constants("120.2", "400", "0.361", "0.361"),
                                   "1 - nu12 - 2 nu13^2 Et/Ea is -0.228, not above 0"},
                      MaterialCase{"a negative axial modulus", constants("-5", "20", "0.25", "0.2"),
                                   "the axial modulus is -5 GPa, not above 0"},
                      MaterialCase{"a zero transverse modulus", constants("30", "0", "0.25", "0.2"),
                                   "the transverse modulus is 0 GPa, not above 0"},
                      MaterialCase{"nu12 of 1", constants("30", "20", "1", "0"),
                                   "nu12 is 1, not between -1 and 1"},
                      MaterialCase{"nu12 below -1", constants("30", "20", "-1.5", "0"),
                                   "nu12 is -1.5, not between -1 and 1"},
                      // An auxetic material can exist: nu12 near -1 with a small nu13.
                      MaterialCase{"an auxetic one", constants("30", "20", "-0.9", "0.1"), ""},
                      MaterialCase{"nu13 too large", constants("30", "20", "0.25", "0.8"),
                                   "1 - nu12 - 2 nu13^2 Et/Ea is -0.103, not above 0"}),
    [](const ::testing::TestParamInfo<MaterialCase>& param) {
      std::string name = param.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(ImpossibleMaterial, TheLibraryHasNone) {
  std::string study = "points = 5\n";
  for (char letter = 'A'; letter <= 'L'; ++letter) {
    study += "[[cylinder]]\nouter_radius_um = " + std::to_string(letter - 'A' + 1) +
             "\nmaterial = \"" + letter + "\"\n";
    if (letter == 'J') break;  // ten cylinders at most
  }
  EXPECT_FALSE(impossibleMaterial(parseStudy(study, "s.toml").base).has_value());
  const auto rest =
      impossibleMaterial(parseStudy("points = 5\n[[cylinder]]\nouter_radius_um = 1\nmaterial = "
                                    "\"K\"\n[[cylinder]]\nouter_radius_um = 2\nmaterial = \"L\"\n",
                                    "s.toml")
                             .base);
  EXPECT_FALSE(rest.has_value());
}

// Only the varied constants are gone through: the one bad combination is
// found whichever key comes first, and a study of good materials has none.
TEST(ImpossibleMaterial, AStudyMayHaveOneOnlyThroughItsVariedConstants) {
  const std::string vary =
      "[vary]\n\"cylinder.2.nu13\" = [0.2, 0.3, 0.8]\n\"loads.axial_stress_MPa\" = [0, 1]\n"
      "\"cylinder.2.axial_modulus_GPa\" = [30, 300]\n";
  EXPECT_TRUE(mayHaveImpossibleMaterial(
      parseStudy(withCoating(constants("30", "20", "0.25", "0.2"), vary), "s.toml")));
  // With Ea = 300 even nu13 = 0.8 gives 1 - 0.25 - 2 (0.64)(20)/300 > 0, so
  // only Ea = 30 with nu13 = 0.8 is bad: take it out and none is left.
  const std::string good =
      "[vary]\n\"cylinder.2.nu13\" = [0.2, 0.3, 0.8]\n\"cylinder.2.axial_modulus_GPa\" = [300]\n";
  EXPECT_FALSE(mayHaveImpossibleMaterial(
      parseStudy(withCoating(constants("30", "20", "0.25", "0.2"), good), "s.toml")));
  // A library material whose constant is varied keeps the library's others.
  const std::string titanium =
      "points = 5\n[[cylinder]]\nouter_radius_um = 7\nmaterial = \"SiC\"\n[[cylinder]]\n"
      "outer_radius_um = 20\nmaterial = \"Ti\"\n[vary]\n"
      "\"cylinder.2.transverse_modulus_GPa\" = [120.2, 400]\n";
  const Study study = parseStudy(titanium, "s.toml");
  EXPECT_TRUE(mayHaveImpossibleMaterial(study));
  EXPECT_FALSE(impossibleMaterial(variantProblem(study, 0)).has_value());
  EXPECT_EQ(variantWarning(1, impossibleMaterial(variantProblem(study, 1)).value_or("")),
            "variant 2, cylinder 2: its compliance matrix is not positive definite (1 - nu12 - "
            "2 nu13^2 Et/Ea is -0.228, not above 0), so no material has these constants; solved "
            "as given");
}

// A table over temperature writes no constants of its own: its rows are the
// material, each checked, the first broken one named.
TEST(ImpossibleMaterial, ATableIsCheckedRowByRow) {
  const auto tabled = [](const std::string& secondRow) {
    return "points = 5\n[loads]\ntemperature_K = 300\nstress_free_temperature_K = 900\n"
           "[[cylinder]]\nouter_radius_um = 7\nmaterial = \"SiC\"\n[[cylinder]]\n"
           "outer_radius_um = 20\n[[cylinder.table]]\ntemperature_K = 250\n" +
           constants("115", "112", "0.34", "0.33") +
           "axial_expansivity_per_MK = 8\ntransverse_expansivity_per_MK = 9\n"
           "[[cylinder.table]]\ntemperature_K = 1000\n" +
           secondRow + "axial_expansivity_per_MK = 11\ntransverse_expansivity_per_MK = 12\n";
  };
  const Study good = parseStudy(tabled(constants("70", "66", "0.37", "0.36")), "s.toml");
  EXPECT_FALSE(impossibleMaterial(good.base).has_value());
  EXPECT_FALSE(mayHaveImpossibleMaterial(good));
  const Study bad = parseStudy(tabled(constants("-70", "66", "0.37", "0.36")), "s.toml");
  EXPECT_TRUE(mayHaveImpossibleMaterial(bad));
  EXPECT_EQ(impossibleMaterial(bad.base).value_or(""),
            "cylinder 2: its compliance matrix is not positive definite (in table row 2, the "
            "axial modulus is -70 GPa, not above 0), so no material has these constants; solved "
            "as given");
}

}  // namespace
}  // namespace coax::study
