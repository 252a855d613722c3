// A processed problem's unit load cases eliminated beside its own load case
// against each solved on its own: the same solutions and the same quantities
// to the last bit, on random processed problems (tables over temperature,
// bores and their pressure, closed ends, misfits, per-cylinder temperatures,
// prescribed axial strains, which share no matrix) and ones that fault. A
// wrong right-hand side, a column unpacked in the textbook's order under a
// bore or a matrix that differs from the unit cases' would show here.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/layered_analysis.h"
#include "analysis/processed_quantities.h"
#include "analysis/processing.h"
#include "analysis/quantity_table.h"
#include "processed_reference.h"
#include "support/random_problem.h"

namespace coax {
namespace {

bool sameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

constexpr std::array<LoadCase, 2> unitLoads{LoadCase{1, 0, 0}, LoadCase{0, 1e6L, 0}};

class RandomProcessedProblems : testing::RandomDraws {
 public:
  explicit RandomProcessedProblems(unsigned seed) : testing::RandomDraws(seed) {}

  // A system with its processing applied; null when the draw is refused.
  std::unique_ptr<CylinderSystem> next() {
    auto system = std::make_unique<CylinderSystem>();
    const bool faulting = whole(0, 9) == 0;
    system->cylinderCount = static_cast<Integer>(whole(1, 10));
    system->pointCount = static_cast<Integer>(pick({1, 3, 10, 30}));
    Real radius = 0;
    for (int c = 1; c <= system->cylinderCount; ++c) {
      radius = radius + real(0.5L, 40) * 1e-6L;
      if (faulting && whole(0, 5) == 0) radius = radius + pick({1e-4000L, 1e4000L, 1e2464L});
      system->outerRadius[c] = radius;
      system->layers[c] = material(faulting);
    }
    system->loadCase = {pick({-700, 0, 250}), pick({0, 100, -3}) * 1e6L, pick({0, -5, 7}) * 1e6L};
    Processing processing = processingFor(*system, faulting);
    if (applyProcessing(processing, *system)) return nullptr;
    return system;
  }

 private:
  LayerMaterial material(bool faulting) {
    LayerMaterial m = testing::randomMaterial(*this);
    if (faulting && whole(0, 2) == 0) m.transverseModulus = pick({0, 1e4000L, 1e-4000L});
    return m;
  }

  TemperatureTable table() {
    TemperatureTable rows;
    for (const Real temperature : {250.0L, 700.0L, 1400.0L}) {
      const LayerMaterial m = material(false);
      rows.push_back({temperature, m.axialModulus, m.transverseModulus, m.poisson12, m.poisson13,
                      m.axialExpansivity, m.transverseExpansivity});
    }
    return rows;
  }

  Processing processingFor(const CylinderSystem& system, bool faulting) {
    Processing processing;
    const bool absolute = whole(0, 2) != 0;  // a final temperature, else changes
    if (absolute) {
      processing.finalTemperature = real(300, 1300);
      processing.stressFreeTemperature = pick({1300, 900});
    }
    for (int c = 1; c <= system.cylinderCount; ++c) {
      CylinderProcessing cylinder;
      if (whole(0, 2) == 0) cylinder.misfitTransverse = real(-4, 4) * 1e-3L;
      if (whole(0, 2) == 0) cylinder.misfitAxial = real(-4, 4) * 1e-3L;
      if (absolute && whole(0, 1) == 0) cylinder.table = table();
      if (absolute && whole(0, 4) == 0) cylinder.stressFreeTemperature = real(600, 1350);
      if (!absolute && whole(0, 2) == 0) cylinder.temperatureChange = real(-900, 300);
      if (faulting && whole(0, 3) == 0) cylinder.misfitAxial = pick({1e4000L, -1e4930L});
      processing.cylinders.push_back(cylinder);
    }
    if (whole(0, 1) == 0) {
      processing.boreRadius = system.outerRadius[1] * real(0.05L, 0.95L);
      processing.internalPressure = pick({0, 30e6L, -2e6L});
      processing.closedEnds = whole(0, 1) == 0;
    }
    if (whole(0, 5) == 0) processing.axialStrain = real(-2, 2) * 1e-3L;
    return processing;
  }
};

void expectSameSolution(const DisplacementSolution& alone, const DisplacementSolution& beside,
                        int cylinders, const std::string& trial) {
  ASSERT_TRUE(sameBits(alone.axialStrain, beside.axialStrain)) << trial;
  for (int c = 1; c <= cylinders; ++c) {
    ASSERT_TRUE(sameBits(alone.a[c], beside.a[c])) << trial << ", a of cylinder " << c;
    ASSERT_TRUE(sameBits(alone.b[c], beside.b[c])) << trial << ", b of cylinder " << c;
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

// Each unit load case solved on its own in a scratch system, as the derived
// quantities solve it, against its column eliminated beside the load case.
void expectColumnsAreTheUnitCases(const CylinderSystem& problem, const std::string& trial) {
  auto system = std::make_unique<CylinderSystem>(problem);
  auto scratch = std::make_unique<CylinderSystem>(problem);
  ExtraColumns extra;
  const std::optional<bool> solved = analyseProcessedBeside(*system, unitLoads, *scratch, extra);
  if (!solved || !*solved) return;
  for (int c = 0; c < 2; ++c) {
    auto alone = std::make_unique<CylinderSystem>(problem);
    setUnitLoadCase(*alone, unitLoads[static_cast<std::size_t>(c)]);
    ASSERT_EQ(solveDisplacements(*alone).outcome, Outcome::complete) << trial;
    expectSameSolution(alone->solution, unpackedLayeredColumn(*system, extra, c),
                       problem.cylinderCount, trial + ", unit case " + std::to_string(c));
  }
}

TEST(ProcessedSummary, UnitCasesBesideTheLoadCaseAreTheirOwnSolvesBitForBit) {
  RandomProcessedProblems problems(1712);
  auto kept = std::make_unique<UnitLoadCases>();
  int shared = 0, notShared = 0, faults = 0, again = 0;
  std::unique_ptr<CylinderSystem> previous;
  for (int trial = 0; trial < 6000; ++trial) {
    auto alone = problems.next();
    if (!alone) continue;
    // Now and then the last problem again, whose unit cases are known.
    if (previous && trial % 5 == 0) {
      alone = std::make_unique<CylinderSystem>(*previous);
      ++again;
    }
    previous = std::make_unique<CylinderSystem>(*alone);
    const std::string name = "trial " + std::to_string(trial);
    auto summary = std::make_unique<CylinderSystem>(*alone);
    const Outcome expected = analyse(*alone).outcome;
    ASSERT_EQ(analyseForSummary(*summary, *kept).outcome, expected) << name;
    if (expected != Outcome::complete) {
      ++faults;
      continue;
    }
    (sharesUnitMatrix(*alone) ? shared : notShared)++;
    for (int c = 1; c <= alone->cylinderCount; ++c) {
      for (int d = 0; d <= alone->pointCount; ++d) {
        ASSERT_TRUE(sameBits(alone->stresses.sigmah[c][d], summary->stresses.sigmah[c][d])) << name;
      }
    }
    expectSameSolution(alone->solution, summary->solution, alone->cylinderCount, name);
    expectSameQuantities(derivedQuantities(*alone), derivedQuantities(*summary, *kept), name);
    if (sharesUnitMatrix(*alone)) expectColumnsAreTheUnitCases(*previous, name);
  }
  // The draw reaches both ways and the faults, and problems seen before.
  EXPECT_GT(shared, 1500);
  EXPECT_GT(notShared, 300);
  EXPECT_GT(faults, 100);
  EXPECT_GT(again, 500);
}

bool sameTables(const CylinderSystem& x, const CylinderSystem& y) {
  for (int c = 1; c <= x.cylinderCount; ++c) {
    for (int d = 0; d <= x.pointCount; ++d) {
      if (!sameBits(x.stresses.sigmar[c][d], y.stresses.sigmar[c][d]) ||
          !sameBits(x.stresses.sigmah[c][d], y.stresses.sigmah[c][d]) ||
          !sameBits(x.stresses.sigmaz[c][d], y.stresses.sigmaz[c][d])) {
        return false;
      }
    }
  }
  return true;
}

// Guards the layered analysis, which writes each row once over layers of
// any kind, against the rows written out by hand for six-constant
// cylinders that it replaced: the same outcome on every problem, faulting
// ones among them, and on every complete one the same solution and stress
// tables to the last bit (signed zeros included).
TEST(ProcessedSummary, LayeredAnalysisGivesTheHandWrittenRowsBitForBit) {
  RandomProcessedProblems problems(2301);
  int complete = 0, faults = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    auto layered = problems.next();
    if (!layered) continue;
    auto reference = std::make_unique<CylinderSystem>(*layered);
    const std::string name = "trial " + std::to_string(trial);
    const Outcome expected = testing::referenceProcessedAnalysis(*reference);
    ASSERT_EQ(analyse(*layered).outcome, expected) << name;
    if (expected != Outcome::complete) {
      ++faults;
      continue;
    }
    ++complete;
    expectSameSolution(reference->solution, layered->solution, layered->cylinderCount, name);
    ASSERT_TRUE(sameTables(*reference, *layered)) << name;
  }
  EXPECT_GT(complete, 10000);
  EXPECT_GT(faults, 1000);
}

// Which processed problems share the unit cases' matrix: free ends (closed
// or not, with or without a pressure on a bore), and a bore, an orthotropic
// cylinder or two cylinders at least.
TEST(ProcessedSummary, SharesTheMatrixOnlyWhereItIsTheSame) {
  struct Case {
    const char* name;
    int cylinders;
    Real bore;
    bool prescribedStrain;
    bool orthotropic;
    bool shares;
  };
  const Case cases[] = {
      {"two cylinders, free ends", 2, 0, false, false, true},
      {"one cylinder with a bore", 1, 2e-6L, false, false, true},
      // The unit case is the textbook one, whose single row has no b column.
      {"one solid cylinder", 1, 0, false, false, false},
      {"a prescribed axial strain", 3, 2e-6L, true, false, false},
      {"an orthotropic cylinder", 2, 0, false, true, true},
      // The unit case is orthotropic too, whose single row has its b column.
      {"one solid orthotropic cylinder", 1, 0, false, true, true},
  };
  for (const Case& c : cases) {
    CylinderSystem system;
    system.cylinderCount = static_cast<Integer>(c.cylinders);
    system.outerRadius = {c.bore, 5e-6L, 10e-6L, 15e-6L};
    system.processing.active = true;
    if (c.prescribedStrain) system.processing.ends = EndCondition::prescribedStrain;
    system.processing.orthotropic[1].active = c.orthotropic;
    EXPECT_EQ(sharesUnitMatrix(system), c.shares) << c.name;
  }
}

}  // namespace
}  // namespace coax
