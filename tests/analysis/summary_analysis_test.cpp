// The summary's analysis against the analysis and the derived quantities
// taken on their own: the same outcome, the same solved model and the same
// quantities to the last bit, the effective properties and the extremes
// taken from the ends included, on random systems that complete, nearly
// degenerate ones (where rounding alone orders the points) and ones that
// fault, one after another through the same kept unit load cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/quantity_table.h"
#include "analysis_fixture.h"
#include "support/random_problem.h"

namespace coax {
namespace {

bool sameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

// A random problem: usual materials and sizes, some nearly degenerate (a
// layer next to almost the same material, a wall of a few units in the last
// place, radii over many decades) and some with the inputs that fault.
class RandomSystems : testing::RandomDraws {
 public:
  explicit RandomSystems(unsigned seed) : testing::RandomDraws(seed) {}

  std::unique_ptr<CylinderSystem> next() {
    auto system = std::make_unique<CylinderSystem>();
    const int kind = whole(0, 9);  // 0..5 usual, 6..7 nearly degenerate, 8..9 faulting
    system->cylinderCount = static_cast<Integer>(whole(1, 10));
    system->pointCount = static_cast<Integer>(pick({1, 2, 3, 4, 5, 10, 30}));
    Real radius = 0;
    LayerMaterial previous = material(kind);
    for (int c = 1; c <= system->cylinderCount; ++c) {
      radius = nextRadius(radius, kind);
      system->outerRadius[c] = radius;
      LayerMaterial m = material(kind);
      if (kind >= 6 && kind <= 7 && whole(0, 1) == 0) m = nearly(previous);
      system->layers[c] = m;
      previous = m;
    }
    system->loadCase = {pick({-1000, -1, 0, 250}), pick({0, 100, -3}) * 1e6L,
                        pick({0, -5, 7}) * 1e6L};
    if (kind >= 8) {
      system->loadCase.temperatureChange = extreme(system->loadCase.temperatureChange);
      system->loadCase.appliedAxialStress = extreme(system->loadCase.appliedAxialStress);
    }
    return system;
  }

 private:
  Real extreme(Real usual) {
    if (whole(0, 3) != 0) return usual;
    return pick({0, -1, 1e4000L, 1e-4000L, 1e300L, 1e4930L});
  }

  Real nextRadius(Real radius, int kind) {
    if (kind == 6 && whole(0, 2) == 0 && radius > 0) {
      return radius * (1 + static_cast<Real>(whole(1, 8)) * 0x1p-63L);  // a wall of a few ulps
    }
    if (kind == 7) return radius + std::pow(10.0L, real(-9, 0));  // radii over many decades
    if (kind >= 8 && whole(0, 4) == 0) return radius + pick({1e-4000L, 1e4000L, 1e2464L});
    return radius + real(0.5L, 40) * 1e-6L;
  }

  LayerMaterial material(int kind) {
    LayerMaterial m = testing::randomMaterial(*this);
    if (kind >= 8) {
      m.axialModulus = extreme(m.axialModulus);
      m.transverseModulus = extreme(m.transverseModulus);
      m.poisson13 = extreme(m.poisson13);
      m.transverseExpansivity = extreme(m.transverseExpansivity);
    }
    return m;
  }

  // The same material but for a few units in the last place of its moduli
  // and expansivities: the layers between stay all but free of 1/r².
  LayerMaterial nearly(const LayerMaterial& m) {
    LayerMaterial near = m;
    near.transverseModulus = m.transverseModulus * (1 + static_cast<Real>(whole(0, 4)) * 0x1p-63L);
    near.transverseExpansivity =
        m.transverseExpansivity * (1 - static_cast<Real>(whole(0, 4)) * 0x1p-63L);
    return near;
  }
};

// What the model and the quantities of the two ways must share.
void expectSameSolvedModel(const CylinderSystem& alone, const CylinderSystem& summary,
                           const std::string& trial) {
  const int n = alone.cylinderCount;
  ASSERT_TRUE(sameBits(alone.solution.axialStrain, summary.solution.axialStrain)) << trial;
  for (int c = 1; c <= n; ++c) {
    ASSERT_TRUE(sameBits(alone.solution.a[c], summary.solution.a[c])) << trial;
    ASSERT_TRUE(sameBits(alone.solution.b[c], summary.solution.b[c])) << trial;
  }
}

void expectSameQuantities(const std::vector<Real>& alone, const std::vector<Real>& summary,
                          const std::string& trial) {
  ASSERT_EQ(alone.size(), summary.size()) << trial;
  for (std::size_t i = 0; i < alone.size(); ++i) {
    ASSERT_TRUE(sameBits(alone[i], summary[i]))
        << trial << ", quantity " << i << ": " << static_cast<double>(alone[i]) << " against "
        << static_cast<double>(summary[i]);
  }
}

// A property is NaN where its unit case did not solve.
bool someUnitCaseFailed(const std::vector<Real>& quantities, int cylinders) {
  std::size_t at = 0;
  bool failed = false;
  forEachQuantity(cylinders, [&](const DerivedQuantity& quantity, int) {
    if (quantity.scope == QuantityScope::assemblage && std::isnan(quantities[at])) failed = true;
    ++at;
  });
  return failed;
}

TEST(SummaryAnalysis, IsTheAnalysisAndItsQuantitiesBitForBitOnRandomSystems) {
  RandomSystems systems(20261224);
  auto kept = std::make_unique<UnitLoadCases>();
  int outcomes[5] = {};
  int unitCaseFaults = 0;
  int endsOnly = 0;
  auto sampled = std::make_unique<SampledEnds>();
  auto previous = std::make_unique<CylinderSystem>();
  for (int trial = 0; trial < 20000; ++trial) {
    auto alone = systems.next();
    // Now and then the cylinders of the last system under another load,
    // which takes the kept unit cases.
    if (trial > 0 && trial % 7 == 0) {
      alone->cylinderCount = previous->cylinderCount;
      alone->outerRadius = previous->outerRadius;
      alone->layers = previous->layers;
    }
    // Half with the tables at every point, half with the ends alone.
    auto summary = std::make_unique<CylinderSystem>(*alone);
    const bool atTheEnds = trial % 2 == 0;
    SampledEnds* ends = atTheEnds ? sampled.get() : nullptr;
    const std::string name = "trial " + std::to_string(trial);
    const Outcome expected = analyse(*alone).outcome;
    ASSERT_EQ(analyseForSummary(*summary, *kept, ends).outcome, expected) << name;
    ++outcomes[static_cast<int>(expected)];
    if (expected == Outcome::complete) {
      expectSameSolvedModel(*alone, *summary, name);
      const std::vector<Real> quantities = derivedQuantities(*alone);
      expectSameQuantities(quantities, derivedQuantities(*summary, *kept, ends), name);
      if (someUnitCaseFailed(quantities, alone->cylinderCount)) ++unitCaseFaults;
      for (int c = 1; atTheEnds && c <= alone->cylinderCount; ++c) {
        if (sampled->only[c]) ++endsOnly;
      }
    }
    previous = std::move(alone);
  }
  // The draw reaches every outcome, and unit cases that fault beside a load
  // case that completes.
  for (const int count : outcomes) EXPECT_GT(count, 0);
  EXPECT_GT(unitCaseFaults, 0);
  EXPECT_GT(endsOnly, 10000);
}

// Runs of one system's cylinders under many load cases and point counts, as
// a study that varies only its loads makes them: from the second on, the
// matrix's elimination is kept, and each is still what its own analysis
// gives, faults (an overflowing or infinite load) and all.
TEST(SummaryAnalysis, AKeptEliminationGivesEachLoadCaseItsOwnAnalysis) {
  RandomSystems systems(1224);
  testing::BasicDraws<std::mt19937> loads(7);
  auto kept = std::make_unique<UnitLoadCases>();
  auto sampled = std::make_unique<SampledEnds>();
  int keptRuns = 0;
  int keptFaults = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const auto cylinders = systems.next();
    for (int load = 0; load < 25; ++load) {
      auto alone = std::make_unique<CylinderSystem>(*cylinders);
      alone->pointCount = static_cast<Integer>(loads.pick({1, 2, 3, 10, 30}));
      alone->loadCase = {loads.pick({-1000, -0.5L, 0, 375, 1e4930L, -1e4000L}),
                         loads.pick({0, 250e6L, -1e-3L, 1e4932L}),
                         loads.pick({0, -40e6L, 1e-4940L, 1e4000L})};
      auto summary = std::make_unique<CylinderSystem>(*alone);
      SampledEnds* ends = load % 3 == 0 ? nullptr : sampled.get();
      const bool fromKept = kept->matrixKept && kept->known;
      const std::string name = "trial " + std::to_string(trial) + ", load " + std::to_string(load);
      const Outcome expected = analyse(*alone).outcome;
      ASSERT_EQ(analyseForSummary(*summary, *kept, ends).outcome, expected) << name;
      if (fromKept) ++keptRuns;
      if (fromKept && expected != Outcome::complete) ++keptFaults;
      if (expected != Outcome::complete) continue;
      expectSameSolvedModel(*alone, *summary, name);
      expectSameQuantities(derivedQuantities(*alone), derivedQuantities(*summary, *kept, ends),
                           name);
    }
  }
  EXPECT_GT(keptRuns, 5000);
  EXPECT_GT(keptFaults, 500);
}

// A processed problem, and one with a cylindrically orthotropic cylinder,
// keep no matrix from one load case to the next (their rows and unit cases
// are not the textbook's): each load case is analysed as on its own.
TEST(SummaryAnalysis, ProcessedAndOrthotropicProblemsKeepNoMatrix) {
  for (const bool orthotropic : {false, true}) {
    auto kept = std::make_unique<UnitLoadCases>();
    for (int load = 0; load < 4; ++load) {
      auto alone = testing::defaultSystem({-1000.0L + 250 * load, 50.0L * load, -3});
      ProcessedCase& processing = alone->processing;
      processing.active = true;
      for (int c = 1; c <= 2; ++c) processing.freeStrain[c] = {-4e-3L * c, 1e-3L * load};
      if (orthotropic) {
        OrthotropicCylinder& wound = processing.orthotropic[2];
        wound.active = true;
        wound.material = {30e9L, 200e9L, 350e9L, 0.2L, 0.25L, 0.3L, 8e-6L, 3e-6L, 2e-6L};
        wound.radialFreeStrain = -8e-3L;
        wound.hoopFreeStrain = -3e-3L;
        wound.axialFreeStrain = -2e-3L;
      }
      auto summary = std::make_unique<CylinderSystem>(*alone);
      const std::string name =
          (orthotropic ? "orthotropic, load " : "processed, load ") + std::to_string(load);
      ASSERT_EQ(analyse(*alone).outcome, Outcome::complete) << name;
      ASSERT_EQ(analyseForSummary(*summary, *kept).outcome, Outcome::complete) << name;
      EXPECT_FALSE(kept->matrixKept) << name;
      expectSameSolvedModel(*alone, *summary, name);
      expectSameQuantities(derivedQuantities(*alone), derivedQuantities(*summary, *kept), name);
    }
  }
}

// A load case that completes beside a unit axial stress that overflows: the
// load case is the analysis's own, and only the modulus is NaN, as when the
// unit cases are solved on their own.
TEST(SummaryAnalysis, AUnitCaseThatFaultsLeavesTheLoadCaseAsItIs) {
  auto make = [] {
    auto system = std::make_unique<CylinderSystem>();
    system->cylinderCount = 2;
    system->pointCount = 10;
    system->outerRadius[1] = 1e2464L;
    system->outerRadius[2] = 3e2464L;
    for (int c = 1; c <= 2; ++c) {
      system->layers[c] = testing::isotropicMaterial(c * 1.0L, 0.25L, c * 1e-6L);
    }
    system->loadCase = {0, 0, 1e-6L};
    return system;
  };
  auto alone = make();
  auto summary = make();
  auto kept = std::make_unique<UnitLoadCases>();
  ASSERT_EQ(analyse(*alone).outcome, Outcome::complete);
  ASSERT_EQ(analyseForSummary(*summary, *kept).outcome, Outcome::complete);
  expectSameSolvedModel(*alone, *summary, "overflowing unit case");
  const std::vector<Real> quantities = derivedQuantities(*alone);
  expectSameQuantities(quantities, derivedQuantities(*summary, *kept), "overflowing unit case");
  const Real modulus = quantities[quantities.size() - 1];
  const Real expansivity = quantities[quantities.size() - 3];
  EXPECT_TRUE(std::isnan(modulus));
  EXPECT_FALSE(std::isnan(expansivity));
}

}  // namespace
}  // namespace coax
