// The stiffness and thermal constants of a cylinder: the reference figures
// of graphite and SiC, the closed forms of special materials, and two
// physical checks that do not restate the formulas: the stiffness is the
// inverse of the compliance, and a cylinder free to take its thermal strain
// carries no stress.
#include "analysis/layer_constants.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "analysis/checked_real.h"
#include "analysis/fault_flags.h"
#include "analysis_fixture.h"
#include "support/random_problem.h"
#include "textio/console.h"

namespace coax {
namespace {

using testing::isotropicMaterial;
using testing::libraryMaterial;
using testing::relativelyNear;

LayerConstants constantsOf(const LayerMaterial& material) {
  auto system = std::make_unique<CylinderSystem>();
  system->cylinderCount = 2;
  system->layers[1] = material;
  system->layers[2] = material;
  computeLayerConstants(*system);
  return system->layerConstants[1];
}

// The reference figures carry seven significant digits.
constexpr Real figures = 5e-7L;

TEST(LayerConstants, GraphiteGivesTheReferenceFigures) {
  const LayerConstants c = constantsOf(libraryMaterial('G'));
  EXPECT_TRUE(relativelyNear(c.c11, 27.30280e9L, figures));
  EXPECT_TRUE(relativelyNear(c.c12, 11.80985e9L, figures));
  EXPECT_TRUE(relativelyNear(c.c13, 11.73379e9L, figures));
  EXPECT_TRUE(relativelyNear(c.c33, 233.0403e9L, figures));
  EXPECT_TRUE(relativelyNear(c.betaR, 1.038441e6L, figures));
  // The consistent axial coefficient, 2 c13 (not 2 c12) in its first term.
  EXPECT_TRUE(relativelyNear(c.betaZ, 2.840645e5L, figures));
}

TEST(LayerConstants, SiliconCarbideGivesTheReferenceFigures) {
  const LayerConstants c = constantsOf(libraryMaterial('A'));
  EXPECT_TRUE(relativelyNear(c.c11, 439.1434e9L, figures));
  EXPECT_TRUE(relativelyNear(c.c33, 439.1434e9L, figures));
  EXPECT_TRUE(relativelyNear(c.c12, 103.0089e9L, figures));
  EXPECT_TRUE(relativelyNear(c.c13, 103.0089e9L, figures));
  EXPECT_TRUE(relativelyNear(c.betaR, 2.800000e6L, figures));
  EXPECT_TRUE(relativelyNear(c.betaZ, 2.800000e6L, figures));
}

// A few units in the last place of the extended type.
constexpr Real roundoff = 1e-17L;

TEST(LayerConstants, IsotropicMaterialsFollowTheLameClosedForms) {
  for (const char letter : {'A', 'B', 'C', 'D', 'E', 'F', 'H', 'I', 'J', 'K', 'L'}) {
    SCOPED_TRACE(letter);
    const LayerMaterial m = libraryMaterial(letter);
    const Real e = m.axialModulus, nu = m.poisson12, alpha = m.axialExpansivity;
    const Real denominator = (1 + nu) * (1 - 2 * nu);
    const LayerConstants c = constantsOf(m);
    EXPECT_TRUE(relativelyNear(c.c11, e * (1 - nu) / denominator, roundoff));
    EXPECT_TRUE(relativelyNear(c.c33, e * (1 - nu) / denominator, roundoff));
    EXPECT_TRUE(relativelyNear(c.c12, e * nu / denominator, roundoff));
    EXPECT_TRUE(relativelyNear(c.c13, e * nu / denominator, roundoff));
    EXPECT_TRUE(relativelyNear(c.betaR, e * alpha / (1 - 2 * nu), roundoff));
    EXPECT_TRUE(relativelyNear(c.betaZ, e * alpha / (1 - 2 * nu), roundoff));
  }
}

TEST(LayerConstants, NoAxialTransverseCouplingDecouplesTheAxis) {
  LayerMaterial m = libraryMaterial('G');
  m.poisson13 = 0;
  const LayerConstants c = constantsOf(m);
  const Real nu12 = m.poisson12, et = m.transverseModulus;
  EXPECT_EQ(c.c13, 0.0L);
  EXPECT_TRUE(relativelyNear(c.c11, et / (1 - nu12 * nu12), roundoff));
  EXPECT_TRUE(relativelyNear(c.c12, et * nu12 / (1 - nu12 * nu12), roundoff));
  EXPECT_TRUE(relativelyNear(c.c33, m.axialModulus, roundoff));
}

TEST(LayerConstants, NoExpansionMeansNoThermalStressWhateverTheModuli) {
  for (const char letter : {'A', 'G', 'L'}) {
    LayerMaterial m = libraryMaterial(letter);
    m.axialExpansivity = m.transverseExpansivity = 0;
    const LayerConstants c = constantsOf(m);
    EXPECT_EQ(c.betaR, 0.0L) << letter;
    EXPECT_EQ(c.betaZ, 0.0L) << letter;
  }
}

TEST(LayerConstants, OnlyTheCylindersInUseAreWritten) {
  auto system = std::make_unique<CylinderSystem>();
  system->cylinderCount = 2;
  system->layers[1] = libraryMaterial('G');
  system->layers[2] = libraryMaterial('A');
  for (int k = 3; k <= cylinderSlots; ++k) {
    system->layers[k] = libraryMaterial('J');
    system->layerConstants[k].c11 = -7;
    system->layerConstants[k].betaZ = -9;
  }
  computeLayerConstants(*system);
  EXPECT_NE(system->layerConstants[2].c11, 0.0L);
  for (int k = 3; k <= cylinderSlots; ++k) {
    EXPECT_EQ(system->layerConstants[k].c11, -7.0L) << k;
    EXPECT_EQ(system->layerConstants[k].betaZ, -9.0L) << k;
  }
}

// Transversely isotropic materials over the range engineers use, with
// positive definite compliance.
std::vector<LayerMaterial> randomMaterials() {
  testing::RandomDraws draw(20240611);
  std::vector<LayerMaterial> materials;
  while (materials.size() < 200) {
    LayerMaterial m;
    m.axialModulus = draw.uniform(1e9L, 900e9L);
    m.transverseModulus = draw.uniform(1e9L, 900e9L);
    m.poisson12 = draw.uniform(0, 0.45L);
    m.poisson13 = draw.uniform(0, 0.45L);
    m.axialExpansivity = draw.uniform(-5e-6L, 60e-6L);
    m.transverseExpansivity = draw.uniform(-5e-6L, 60e-6L);
    const Real coupling = m.poisson13 * m.poisson13 * m.transverseModulus / m.axialModulus;
    if (1 - m.poisson12 - 2 * coupling > 0.05L) materials.push_back(m);
  }
  return materials;
}

std::vector<LayerMaterial> materialsToCheck() {
  std::vector<LayerMaterial> materials;
  for (const LibraryMaterial& row : materialLibrary)
    materials.push_back(libraryMaterial(row.letter));
  for (const LayerMaterial& m : randomMaterials()) materials.push_back(m);
  return materials;
}

// Stress from strain, in the order radial, hoop, axial, as the analysis applies it.
std::array<Real, 3> stressOf(const LayerConstants& c, const std::array<Real, 3>& strain,
                             Real deltaT) {
  return {c.c11 * strain[0] + c.c12 * strain[1] + c.c13 * strain[2] - c.betaR * deltaT,
          c.c12 * strain[0] + c.c11 * strain[1] + c.c13 * strain[2] - c.betaR * deltaT,
          c.c13 * strain[0] + c.c13 * strain[1] + c.c33 * strain[2] - c.betaZ * deltaT};
}

TEST(LayerConstants, StiffnessIsTheInverseOfTheEngineeringCompliance) {
  for (const LayerMaterial& m : materialsToCheck()) {
    const LayerConstants c = constantsOf(m);
    const Real ea = m.axialModulus, et = m.transverseModulus;
    // Each column of the compliance is the strain of a unit stress; the
    // stiffness must turn it back into that unit stress.
    const std::array<std::array<Real, 3>, 3> compliance{{
        {1 / et, -m.poisson12 / et, -m.poisson13 / ea},
        {-m.poisson12 / et, 1 / et, -m.poisson13 / ea},
        {-m.poisson13 / ea, -m.poisson13 / ea, 1 / ea},
    }};
    for (int column = 0; column < 3; ++column) {
      const std::array<Real, 3> strain{compliance[0][column], compliance[1][column],
                                       compliance[2][column]};
      const std::array<Real, 3> stress = stressOf(c, strain, 0);
      for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(testing::near(stress[row], row == column ? 1 : 0, 1e-16L))
            << "row " << row << " column " << column << " Ea " << static_cast<double>(ea) << " Et "
            << static_cast<double>(et);
      }
    }
  }
}

TEST(LayerConstants, FreeThermalStrainCarriesNoStress) {
  const Real deltaT = -1000;
  for (const LayerMaterial& m : materialsToCheck()) {
    const LayerConstants c = constantsOf(m);
    const std::array<Real, 3> freeStrain{m.transverseExpansivity * deltaT,
                                         m.transverseExpansivity * deltaT,
                                         m.axialExpansivity * deltaT};
    const std::array<Real, 3> stress = stressOf(c, freeStrain, deltaT);
    // Against the thermal stress the same strain would cause if restrained.
    const Real scale = std::fabs(c.betaR * deltaT) + std::fabs(c.betaZ * deltaT) +
                       std::fabs(c.c33 * freeStrain[2]) + std::fabs(c.c11 * freeStrain[0]);
    for (int component = 0; component < 3; ++component) {
      EXPECT_TRUE(testing::near(stress[component], 0, 1e-17L * scale))
          << "component " << component << " Ea " << static_cast<double>(m.axialModulus);
    }
  }
}

struct FaultCase {
  const char* what;
  LayerMaterial material;
  Outcome fault;
};

LayerMaterial withAxialModulus(LayerMaterial m, Real modulus) {
  m.axialModulus = modulus;
  return m;
}

// The faults of the constants alone, told without a signal handler: the
// masked run raises the fault, and the checked run names it first.
TEST(LayerConstants, ArithmeticFaultsAreToldWithTheirKind) {
  LayerMaterial uncoupled = withAxialModulus(libraryMaterial('G'), 0);
  uncoupled.poisson13 = 0;
  const FaultCase faults[] = {
      {"axial modulus 0", withAxialModulus(libraryMaterial('G'), 0), Outcome::divisionByZero},
      {"axial modulus 0 and nu13 0: 0/0", uncoupled, Outcome::invalidOperation},
      {"isotropic nu 0.5", isotropicMaterial(70e9L, 0.5L, 1e-6L), Outcome::divisionByZero},
      {"isotropic nu -1", isotropicMaterial(70e9L, -1, 1e-6L), Outcome::divisionByZero},
      {"moduli beyond the range", isotropicMaterial(1e4000L, 0.3L, 1e-6L), Outcome::overflow},
  };
  for (const FaultCase& fault : faults) {
    SCOPED_TRACE(fault.what);
    auto system = std::make_unique<CylinderSystem>();
    system->cylinderCount = 2;
    system->layers[1] = fault.material;
    system->layers[2] = fault.material;
    auto compute = [&system] { computeLayerConstants(*system); };
    const RaisedFaults raised = runMasked(compute);
    EXPECT_TRUE(raised.any());
    if (const auto only = raised.onlyKind()) {
      EXPECT_EQ(*only, fault.fault);
    }
    auto checked = [&system] { computeLayerConstants<CheckedReal>(*system); };
    EXPECT_EQ(firstFaultIn(checked), fault.fault);
  }
}

}  // namespace
}  // namespace coax
