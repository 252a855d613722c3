// The derived quantities against what the model must give: the stress tables
// themselves at the interfaces, and the properties of one material when the
// whole assemblage is made of it.
#include "analysis/derived_quantities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "analysis/analysis.h"
#include "model/material_store.h"
#include "model/stored_problem.h"

namespace coax {
namespace {

std::unique_ptr<CylinderSystem> solvedDefaultSystem(Real temperatureChange) {
  auto system = std::make_unique<CylinderSystem>();
  system->pointCount = 10;
  storeDefaultSystem(*system);
  system->loadCase.temperatureChange = temperatureChange;
  EXPECT_EQ(analyse(*system).outcome, Outcome::complete);
  return system;
}

// The value of the named column; values.at() fails the test when the
// evaluation gave fewer values than the table has columns.
Real quantity(const CylinderSystem& system, const std::vector<Real>& values, const char* name) {
  std::size_t at = 0;
  Real found = 0;
  bool named = false;
  forEachQuantity(system.cylinderCount, [&](const DerivedQuantity& column, int number) {
    if (columnName(column, number) == name) {
      found = values.at(at);
      named = true;
    }
    ++at;
  });
  EXPECT_TRUE(named) << "no quantity " << name;
  return found;
}

TEST(DerivedQuantities, InterfaceValuesAreTheStressTablesOwn) {
  const auto system = solvedDefaultSystem(-1000);
  const auto values = derivedQuantities(*system);
  const StressTables& t = system->stresses;
  EXPECT_EQ(quantity(*system, values, "interface_1_r_um"), 15);
  EXPECT_EQ(quantity(*system, values, "interface_1_sigma_r_MPa"), t.sigmar[1][10] * 1e-6L);
  EXPECT_EQ(quantity(*system, values, "interface_1_sigma_theta_inner_MPa"),
            t.sigmah[1][10] * 1e-6L);
  EXPECT_EQ(quantity(*system, values, "interface_1_sigma_theta_outer_MPa"), t.sigmah[2][0] * 1e-6L);
  EXPECT_EQ(quantity(*system, values, "interface_1_sigma_z_outer_MPa"), t.sigmaz[2][0] * 1e-6L);
  EXPECT_EQ(quantity(*system, values, "axial_strain"), system->solution.axialStrain);
  // The sheath's hoop compression is greatest at its inner radius.
  EXPECT_EQ(quantity(*system, values, "cylinder_2_sigma_theta_min_MPa"), t.sigmah[2][0] * 1e-6L);
  EXPECT_EQ(quantity(*system, values, "cylinder_2_sigma_theta_max_MPa"), t.sigmah[2][10] * 1e-6L);
  // The core is in a uniform state with σr = σθ: both criteria are |σθ - σz|.
  const Real core = std::fabs(t.sigmah[1][3] * 1e-6L - t.sigmaz[1][3] * 1e-6L);
  EXPECT_NEAR(static_cast<double>(quantity(*system, values, "cylinder_1_tresca_max_MPa")),
              static_cast<double>(core), 1e-9);
  EXPECT_NEAR(static_cast<double>(quantity(*system, values, "cylinder_1_von_mises_max_MPa")),
              static_cast<double>(core), 1e-9);
}

// An assemblage of one isotropic material behaves as that material.
TEST(DerivedQuantities, OneMaterialEverywhereHasThatMaterialsProperties) {
  auto system = std::make_unique<CylinderSystem>();
  system->pointCount = 5;
  system->cylinderCount = 3;
  const Real radii[] = {0, 7e-6L, 8e-6L, 20e-6L};
  for (int k = 1; k <= 3; ++k) {
    system->outerRadius[static_cast<std::size_t>(k)] = radii[k];
    storeLibraryMaterial(system->layers[static_cast<std::size_t>(k)], materialLibrary[3]);  // Al
  }
  system->loadCase.temperatureChange = -500;
  ASSERT_EQ(analyse(*system).outcome, Outcome::complete);
  const auto values = derivedQuantities(*system);
  const auto near = [](Real actual, Real expected) {
    return std::fabs(actual - expected) <= 1e-15L * std::fabs(expected);
  };
  EXPECT_TRUE(near(quantity(*system, values, "effective_axial_modulus_GPa"), 68.6L));
  EXPECT_TRUE(near(quantity(*system, values, "effective_axial_expansivity_per_MK"), 23.5L));
  EXPECT_TRUE(near(quantity(*system, values, "effective_transverse_expansivity_per_MK"), 23.5L));
  EXPECT_TRUE(near(quantity(*system, values, "axial_strain"), 23.5e-6L * -500));
  // Free thermal contraction: the outer surface moves by α·ΔT·r.
  EXPECT_TRUE(near(quantity(*system, values, "outer_displacement_um"), 23.5e-6L * -500 * 20));
  for (const char* name : {"cylinder_2_von_mises_max_MPa", "interface_2_sigma_r_MPa"}) {
    EXPECT_LT(std::fabs(quantity(*system, values, name)), 1e-9L) << name;
  }
}

}  // namespace
}  // namespace coax
