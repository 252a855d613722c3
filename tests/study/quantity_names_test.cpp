// The names of the derived quantities: the summary's columns and the
// quantities a goal seek may name, in the documented order.
#include "study/quantity_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace coax::study {
namespace {

TEST(QuantityNames, TwoCylindersInColumnOrder) {
  const std::vector<std::string> expected{
      "axial_strain",
      "outer_displacement_um",
      "interface_1_r_um",
      "interface_1_sigma_r_MPa",
      "interface_1_sigma_theta_inner_MPa",
      "interface_1_sigma_theta_outer_MPa",
      "interface_1_sigma_z_inner_MPa",
      "interface_1_sigma_z_outer_MPa",
      "cylinder_1_sigma_r_min_MPa",
      "cylinder_1_sigma_r_max_MPa",
      "cylinder_1_sigma_theta_min_MPa",
      "cylinder_1_sigma_theta_max_MPa",
      "cylinder_1_sigma_z_min_MPa",
      "cylinder_1_sigma_z_max_MPa",
      "cylinder_1_von_mises_max_MPa",
      "cylinder_1_tresca_max_MPa",
      "cylinder_2_sigma_r_min_MPa",
      "cylinder_2_sigma_r_max_MPa",
      "cylinder_2_sigma_theta_min_MPa",
      "cylinder_2_sigma_theta_max_MPa",
      "cylinder_2_sigma_z_min_MPa",
      "cylinder_2_sigma_z_max_MPa",
      "cylinder_2_von_mises_max_MPa",
      "cylinder_2_tresca_max_MPa",
      "effective_axial_expansivity_per_MK",
      "effective_transverse_expansivity_per_MK",
      "effective_axial_modulus_GPa",
  };
  EXPECT_EQ(quantityNames(2), expected);
}

// All interfaces come before all cylinders, numbered to two digits.
TEST(QuantityNames, TenCylindersAreNumberedThroughAndUnique) {
  const std::vector<std::string> names = quantityNames(10);
  ASSERT_EQ(names.size(), 2u + 9 * 6 + 10 * 8 + 3);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(names[2 + 8 * 6 + 5], "interface_9_sigma_z_outer_MPa");
  EXPECT_EQ(names[2 + 9 * 6], "cylinder_1_sigma_r_min_MPa");
  EXPECT_EQ(names[2 + 9 * 6 + 9 * 8 + 7], "cylinder_10_tresca_max_MPa");
  EXPECT_EQ(names.back(), "effective_axial_modulus_GPa");
}

}  // namespace
}  // namespace coax::study
