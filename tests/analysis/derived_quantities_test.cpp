// The derived quantities against what the model must give: the stress tables
// themselves at the interfaces, and the properties of one material when the
// whole assemblage is made of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/quantity_table.h"
#include "analysis/stress_evaluation.h"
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

// The least and the greatest of each stress are those of the points taken in
// order, each in MPa, a tie keeping the first point's value: bit for bit,
// signed zeros, infinities, values below a double's range and values that
// meet in MPa included, a point that is no number passed over.
TEST(DerivedQuantities, ExtremesAreThoseOfThePointsTakenInOrder) {
  using Limits = std::numeric_limits<Real>;
  const Real inf = Limits::infinity(), nan = Limits::quiet_NaN();
  const Real tiny = Limits::denorm_min() * 1024;  // 0 or ±0 in MPa
  const Real p = 123456789.123456789L, q = std::nextafter(p, inf);
  const std::vector<std::array<Real, 11>> cases = {
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
      {0.0L, -0.0L, 1, 2, 0.0L, -0.0L, 3, 4, 5, 6, 7},
      {-0.0L, 0.0L, -1, -2, -0.0L, 0.0L, -3, -4, -5, -6, -7},
      {0.0L, -0.0L, 0.0L, -0.0L, 0.0L, -0.0L, 0.0L, -0.0L, 0.0L, -0.0L, 0.0L},
      {tiny, -tiny, 0.0L, -0.0L, tiny, -tiny, 5, -5, tiny, -tiny, 0.0L},
      {-tiny, tiny, -tiny, tiny, -0.0L, 0.0L, -tiny, tiny, -tiny, tiny, -0.0L},
      {p, q, -p, -q, q, p, -q, -p, p, q, -p},
      {q, p, q, p, -q, -p, -q, -p, q, p, q},
      {inf, 1, -inf, 2, inf, -inf, 3, 4, -inf, inf, 5},
      {-inf, -inf, 7, inf, inf, 7, -7, -inf, 7, inf, -7},
      {nan, 1, 2, -3, 4, nan, -inf, 6, 7, 8, 9},
      {1, nan, 2, -3, nan, 5, -5, nan, 7, nan, -9},
      {1e-4900L, -1e-4900L, 1e4900L, -1e4900L, 1e-4900L, -1e4900L, 0.0L, 1e4900L, 2, -2, 1},
      {Limits::max(), Limits::lowest(), Limits::min(), -Limits::min(), 0.0L, 1, -1, 2, -2, 3, -3},
  };
  const auto bits = [](Real value) {
    std::string out(10, '\0');
    std::memcpy(out.data(), &value, 10);
    return out;
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const auto system = solvedDefaultSystem(-1000);
    StressTables& t = system->stresses;
    // Each stress of the sheath takes the case's values in its own order.
    for (std::size_t d = 0; d <= 10; ++d) {
      t.sigmar[2][d] = cases[c][d];
      t.sigmah[2][d] = cases[c][10 - d];
      t.sigmaz[2][d] = cases[c][(d + 4) % 11];
    }
    const auto values = derivedQuantities(*system);
    const auto check = [&](const auto& table, const char* stress) {
      Real least = inMegapascals(table[2][0]), greatest = least;
      for (std::size_t d = 1; d <= 10; ++d) {
        least = std::min(least, inMegapascals(table[2][d]));
        greatest = std::max(greatest, inMegapascals(table[2][d]));
      }
      const std::string name = std::string("cylinder_2_sigma_") + stress;
      EXPECT_EQ(bits(quantity(*system, values, (name + "_min_MPa").c_str())), bits(least))
          << "case " << c << ", " << name;
      EXPECT_EQ(bits(quantity(*system, values, (name + "_max_MPa").c_str())), bits(greatest))
          << "case " << c << ", " << name;
    };
    check(t.sigmar, "r");
    check(t.sigmah, "theta");
    check(t.sigmaz, "z");
  }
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
