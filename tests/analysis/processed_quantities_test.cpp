// The derived quantities of a processed problem: the bore's radius,
// displacement and stresses and the mean axial stress of a tube against the
// closed forms of the thick tube; the effective properties of a uniform tube
// are its material's whatever the ends and the pressure; and without any of
// the new inputs the processed path is the textbook one up to rounding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/quantity_table.h"
#include "processed_fixture.h"

namespace coax {
namespace {

using testing::libraryMaterial;

enum class Ends { free, closed, planeStrain };

// A uniform tube from 4 to 10 microns (in two cylinders) with 80 MPa inside
// and the axial stress given.
std::unique_ptr<CylinderSystem> tube(const LayerMaterial& material, Ends ends,
                                     Real axialStressMegapascals) {
  auto system =
      testing::makeSystem({{6, material}, {10, material}}, {0, axialStressMegapascals, 0}, 5);
  Processing processing;
  processing.boreRadius = 4e-6L;
  processing.internalPressure = 80e6L;
  processing.closedEnds = ends == Ends::closed;
  if (ends == Ends::planeStrain) processing.axialStrain = 0;
  testing::applyOrFail(processing, *system);
  testing::analyse(*system);
  return system;
}

struct Named {
  std::vector<Real> values;
  int processed;  // index of the first processed quantity
};

// The textbook problem's columns come first.
Named quantitiesOf(const CylinderSystem& system) {
  int textbook = 0;
  forEachQuantity(system.cylinderCount, [&textbook](const DerivedQuantity&, int) { ++textbook; });
  return {derivedQuantities(system), textbook};
}

// The names of the columns of a solved model.
std::vector<std::string> namesOf(const CylinderSystem& system) {
  std::vector<std::string> names;
  forEachQuantity(columnsOf(system), [&names](const DerivedQuantity& quantity, int number) {
    names.push_back(columnName(quantity, number));
  });
  return names;
}

TEST(ProcessedQuantities, BoreAndMeanAxialStressOfATubeAreLames) {
  struct Case {
    const char* name;
    Ends ends;
    Real axialStress;  // MPa
  };
  const Case cases[] = {
      {"closed ends", Ends::closed, 0},
      {"closed ends under tension", Ends::closed, 25},
      {"open ends under compression", Ends::free, -40},
      {"plane strain", Ends::planeStrain, 0},
  };
  const Real e = 200e9L, nu = 0.3L;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto system = tube(testing::isotropicMaterial(e, nu, 10e-6L), c.ends, c.axialStress);
    const Named q = quantitiesOf(*system);
    const std::vector<std::string> names = namesOf(*system);
    ASSERT_EQ(q.values.size(), names.size());
    EXPECT_EQ(std::vector<std::string>(names.begin() + q.processed, names.end()),
              (std::vector<std::string>{"bore_r_um", "bore_displacement_um", "bore_sigma_theta_MPa",
                                        "bore_sigma_z_MPa", "mean_axial_stress_MPa"}));
    const Real p = 80, a = 4, b = 10, s = a * a / (b * b - a * a);
    const Real hoop = p * (b * b + a * a) / (b * b - a * a);
    const Real axial = c.ends == Ends::closed ? p * s + c.axialStress
                       : c.ends == Ends::free ? c.axialStress
                                              : nu * (hoop - p);
    // u(a) = a e_theta, e_theta = (sigma_theta - nu (sigma_r + sigma_z)) / E, in microns.
    const Real displacement = a * (hoop - nu * (-p + axial)) * 1e6L / e;
    EXPECT_TRUE(testing::relativelyNear(q.values[q.processed + 0], a, 1e-18L));
    EXPECT_TRUE(testing::relativelyNear(q.values[q.processed + 1], displacement, 1e-16L));
    EXPECT_TRUE(testing::relativelyNear(q.values[q.processed + 2], hoop, 1e-16L));
    EXPECT_TRUE(testing::near(q.values[q.processed + 3], axial, 1e-15L));
    EXPECT_TRUE(testing::near(q.values[q.processed + 4], axial, 1e-15L));
  }
}

TEST(ProcessedQuantities, EffectivePropertiesOfAUniformTubeAreItsMaterials) {
  for (char letter : {'A', 'G', 'K'}) {
    for (Ends ends : {Ends::free, Ends::closed, Ends::planeStrain}) {
      SCOPED_TRACE(std::string(1, letter) + " " + std::to_string(static_cast<int>(ends)));
      const LayerMaterial material = libraryMaterial(letter);
      const auto system = tube(material, ends, 10);
      const Named q = quantitiesOf(*system);
      const Real* effective = &q.values[static_cast<std::size_t>(q.processed - 3)];
      EXPECT_TRUE(testing::relativelyNear(effective[0], material.axialExpansivity * 1e6L, 1e-16L));
      EXPECT_TRUE(
          testing::relativelyNear(effective[1], material.transverseExpansivity * 1e6L, 1e-16L));
      EXPECT_TRUE(testing::relativelyNear(effective[2], material.axialModulus / 1e9L, 1e-16L));
    }
  }
}

TEST(ProcessedQuantities, WithoutNewInputsTheProcessedPathIsTheTextbookOne) {
  const auto m = libraryMaterial;
  const std::vector<std::pair<std::vector<testing::Cylinder>, testing::Load>> cases = {
      {{{15, m('G')}, {75, m('A')}}, {-1000, 0, 0}},
      {{{5, m('I')}, {6, m('F')}, {50, m('K')}, {80, m('D')}}, {-150, -30, 10}},
      {{{0.01L, m('A')}, {1, m('G')}, {100, m('L')}, {10000, m('F')}}, {-500, 100, -5}},
  };
  for (const auto& [cylinders, load] : cases) {
    auto textbook = testing::makeSystem({}, load, 7);
    textbook->cylinderCount = static_cast<Integer>(cylinders.size());
    for (std::size_t k = 1; k <= cylinders.size(); ++k) {
      textbook->outerRadius[k] = cylinders[k - 1].outerRadiusMicrons * 1e-6L;
      textbook->layers[k] = cylinders[k - 1].material;
    }
    auto processed = std::make_unique<CylinderSystem>(*textbook);
    testing::applyOrFail(Processing{}, *processed);
    testing::analyse(*textbook);
    testing::analyse(*processed);
    const Real tolerance = 1e-17L * testing::largestStress(*textbook);
    for (int i = 1; i <= textbook->cylinderCount; ++i) {
      for (int d = 0; d <= textbook->pointCount; ++d) {
        EXPECT_TRUE(testing::near(processed->stresses.sigmar[i][d], textbook->stresses.sigmar[i][d],
                                  tolerance));
        EXPECT_TRUE(testing::near(processed->stresses.sigmah[i][d], textbook->stresses.sigmah[i][d],
                                  tolerance));
        EXPECT_TRUE(testing::near(processed->stresses.sigmaz[i][d], textbook->stresses.sigmaz[i][d],
                                  tolerance));
      }
    }
    const Named q = quantitiesOf(*processed);
    ASSERT_EQ(q.values.size(), static_cast<std::size_t>(q.processed + 1));
    EXPECT_EQ(namesOf(*processed).back(), "mean_axial_stress_MPa");
    EXPECT_TRUE(testing::near(q.values.back(), load.axialStressMegapascals, 1e-15L));
  }
}

}  // namespace
}  // namespace coax
