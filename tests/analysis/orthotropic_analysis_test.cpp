// Orthotropic cylinders through the processed analysis: random systems of
// orthotropic and six-constant cylinders against the 50-digit solution, the
// nine constants of a six-constant material against that material, a table
// of nine constants, unequal radial and hoop misfits and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/checked_real.h"
#include "analysis/layered_analysis.h"
#include "analysis/processed_quantities.h"
#include "analysis/processing.h"
#include "analysis/quantity_table.h"
#include "analysis/stress_evaluation.h"
#include "analysis_fixture.h"
#include "orthotropic_reference.h"
#include "processed_fixture.h"
#include "support/random_problem.h"

namespace coax {
namespace {

using testing::OrthotropicReference;
using testing::Precise;
using testing::ReferenceLayer;
using testing::ReferenceProblem;

constexpr Real gpa = 1e9L;

// One cylinder of a random problem: six constants, or nine.
struct Layer {
  Real outerRadius;  // m
  LayerMaterial six;
  std::optional<OrthotropicMaterial> nine;
  Real temperatureChange;
  Real misfitRadial, misfitHoop, misfitAxial;
};

struct Problem {
  std::vector<Layer> layers;
  Real bore = 0, pressure = 0, outerStress = 0, axialStress = 0;
  std::optional<Real> axialStrain;
  bool closedEnds = false;
};

std::unique_ptr<CylinderSystem> analysed(const Problem& p, int points = 6,
                                         LayeredKept* kept = nullptr) {
  auto system = testing::makeSystem({}, {}, points);
  system->cylinderCount = static_cast<Integer>(p.layers.size());
  system->loadCase.appliedAxialStress = p.axialStress;
  system->loadCase.appliedRadialStress = p.outerStress;
  Processing processing;
  int k = 0;
  for (const Layer& layer : p.layers) {
    ++k;
    system->outerRadius[k] = layer.outerRadius;
    system->layers[k] = layer.six;
    CylinderProcessing cylinder;
    cylinder.temperatureChange = layer.temperatureChange;
    cylinder.orthotropic = layer.nine;
    cylinder.misfitRadial = layer.misfitRadial;
    cylinder.misfitHoop = layer.misfitHoop;
    cylinder.misfitAxial = layer.misfitAxial;
    processing.cylinders.push_back(cylinder);
  }
  processing.boreRadius = p.bore;
  // A pressure given needs a bore, even a pressure of 0.
  if (p.pressure != 0) processing.internalPressure = p.pressure;
  processing.axialStrain = p.axialStrain;
  processing.closedEnds = p.closedEnds;
  testing::applyOrFail(processing, *system);
  EXPECT_EQ(analyse(*system, kept).outcome, Outcome::complete);
  return system;
}

ReferenceProblem referenceOf(const Problem& p) {
  ReferenceProblem r;
  for (const Layer& layer : p.layers) {
    const OrthotropicMaterial m = layer.nine.value_or(orthotropicOf(layer.six));
    const Real change = layer.temperatureChange;
    r.layers.push_back({m,
                        {m.radialExpansivity * change + layer.misfitRadial,
                         m.hoopExpansivity * change + layer.misfitHoop,
                         m.axialExpansivity * change + layer.misfitAxial},
                        layer.outerRadius});
  }
  r.bore = p.bore;
  r.internalPressure = p.pressure;
  r.outerStress = p.outerStress;
  r.axialStress = p.axialStress;
  r.axialStrain = p.axialStrain;
  r.closedEnds = p.closedEnds;
  return r;
}

class Random : public testing::RandomDraws {
 public:
  explicit Random(unsigned seed) : testing::RandomDraws(seed) {}

  OrthotropicMaterial nine() { return testing::randomOrthotropicMaterial(*this); }
  LayerMaterial six() {
    LayerMaterial m;
    m.axialModulus = uniform(50, 400) * gpa;
    m.transverseModulus = uniform(10, 400) * gpa;
    m.poisson12 = uniform(0.1L, 0.4L);
    m.poisson13 = uniform(0.1L, 0.3L);
    m.axialExpansivity = uniform(-1, 20) * 1e-6L;
    m.transverseExpansivity = uniform(-1, 20) * 1e-6L;
    return m;
  }

  // Orthotropic cylinders (with `orthotropicShare`), six-constant ones, some
  // of them with unequal radial and hoop misfits.
  Problem problem(bool unequalMisfits = true) {
    Problem p;
    const testing::RandomStack stack = testing::randomStack(*this, [&](Real r, Real change) {
      Layer layer{r, six(), std::nullopt,          change + uniform(-100, 100),
                  0, 0,     uniform(-1e-3L, 1e-3L)};
      if (coin()) layer.nine = nine();
      layer.misfitRadial = layer.misfitHoop = uniform(-2e-3L, 2e-3L);
      if (unequalMisfits && coin()) layer.misfitHoop = uniform(-2e-3L, 2e-3L);
      p.layers.push_back(layer);
    });
    p.bore = stack.bore;
    p.pressure = stack.pressure;
    p.outerStress = stack.outerStress;
    p.axialStress = stack.axialStress;
    p.axialStrain = stack.axialStrain;
    p.closedEnds = stack.closedEnds;
    return p;
  }
};

Real largestStress(const CylinderSystem& s) {
  Real largest = 0;
  for (int i = 1; i <= s.cylinderCount; ++i) {
    for (int d = 0; d <= s.pointCount; ++d) {
      for (const Real v :
           {s.stresses.sigmar[i][d], s.stresses.sigmah[i][d], s.stresses.sigmaz[i][d]}) {
        if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
      }
    }
  }
  return largest;
}

TEST(OrthotropicAnalysis, RandomSystemsAgreeWithTheFiftyDigitSolution) {
  Random random(18);
  for (int trial = 0; trial < 80; ++trial) {
    const Problem problem = random.problem();
    const auto system = analysed(problem);
    const OrthotropicReference reference(referenceOf(problem));
    const Real scale = largestStress(*system);
    Real worst = 0;
    for (int i = 1; i <= system->cylinderCount; ++i) {
      for (int d = 0; d <= system->pointCount; ++d) {
        const Real r = sampleRadius(*system, i, d);
        if (r == 0) continue;  // the axis: its limits are the core tests'
        const auto& t = system->stresses;
        worst = std::max(
            {worst,
             std::fabs((Precise(t.sigmar[i][d]) - reference.radialStress(i, r)).convert_to<Real>()),
             std::fabs((Precise(t.sigmah[i][d]) - reference.hoopStress(i, r)).convert_to<Real>()),
             std::fabs(
                 (Precise(t.sigmaz[i][d]) - reference.axialStress(i, r)).convert_to<Real>())});
      }
    }
    EXPECT_LE(worst, 1e-15L * scale)
        << "trial " << trial << ", " << problem.layers.size() << " cylinders";
    const Real strain = system->solution.axialStrain;
    EXPECT_LE(std::fabs((Precise(strain) - reference.axialStrain()).convert_to<Real>()),
              1e-15L * std::fabs(strain) + 1e-30L)
        << "trial " << trial;
    if (problem.bore != 0) {
      const Real u = boreDisplacement(*system);
      EXPECT_LE(
          std::fabs((Precise(u) - reference.displacement(1, problem.bore)).convert_to<Real>()),
          1e-15L * std::fabs(u) + 1e-25L)
          << "trial " << trial;
    }
  }
}

// The same cylinders under other loads: temperatures, misfits, the outer
// and axial stresses or strain and the pressure drawn again.
Problem withOtherLoads(Problem p, Random& random) {
  const Real change = random.uniform(-1200, 300);
  for (Layer& layer : p.layers) {
    layer.temperatureChange = change + random.uniform(-100, 100);
    layer.misfitRadial = random.uniform(-2e-3L, 2e-3L);
    layer.misfitHoop = random.coin() ? layer.misfitRadial : random.uniform(-2e-3L, 2e-3L);
    layer.misfitAxial = random.uniform(-1e-3L, 1e-3L);
  }
  if (p.bore != 0) p.pressure = random.uniform(-100, 500) * 1e6L;
  p.outerStress = random.uniform(-300, 300) * 1e6L;
  if (p.axialStrain) {
    p.axialStrain = random.uniform(-3e-3L, 3e-3L);
  } else {
    p.axialStress = random.uniform(-500, 500) * 1e6L;
  }
  return p;
}

bool sameBits(Real x, Real y) { return std::memcmp(&x, &y, 10) == 0; }

// The analysis in checked arithmetic, which works every point out afresh:
// its outcome (complete without a fault) and its model.
std::pair<Outcome, std::unique_ptr<CylinderSystem>> checkedAnalysis(const CylinderSystem& inputs) {
  auto system = std::make_unique<CylinderSystem>(inputs);
  auto steps = [&] { analyseLayered<CheckedReal>(*system, true); };
  return {firstFaultIn(steps).value_or(Outcome::complete), std::move(system)};
}

// An orthotropic cylinder's sample points keep what depends on its
// geometry and stiffnesses from one analysis to the next of the same
// cylinders in the record the caller hands, and so do its matrix's
// elimination and its axial force terms; every stress at every point, the
// solution and every quantity of the summary are those of the points worked
// out afresh (in checked arithmetic, and in Real with no record), bit for bit:
// random systems with lambda below, above and at 1 (nine constants of a
// six-constant material with unequal expansivities, an r ln r term), with a
// solid core and with a bore, each under several loads at several point
// counts and at last under other constants of the same radii, and an
// overflowing load after clean ones ending in the same fault.
TEST(OrthotropicAnalysis, KeptPointShapesGiveEveryValueOfPointsWorkedOutAfresh) {
  Random random(1807);
  int checkedSystems = 0;
  // The study's per-thread workspace holds the kept record in its unit load
  // cases; so does this test, for its analyses and its summaries.
  const auto cases = std::make_unique<UnitLoadCases>();
  LayeredKept* const kept = &cases->layered;
  for (int trial = 0; trial < 60; ++trial) {
    Problem problem = random.problem();
    for (Layer& layer : problem.layers) {
      if (!layer.nine && random.coin()) {
        layer.nine = orthotropicOf(layer.six);
        layer.nine->hoopExpansivity = random.uniform(-2, 20) * 1e-6L;
      }
    }
    const int points = static_cast<int>(random.uniform(4, 31.999L));
    for (int variant = 0; variant < 4; ++variant) {
      problem = withOtherLoads(problem, random);
      // The same radii with other constants in the last variant.
      for (Layer& layer : problem.layers) {
        if (variant == 3 && layer.nine) layer.nine = random.nine();
      }
      const auto system = analysed(problem, points, kept);
      if (!anyOrthotropic(*system)) break;
      const auto [outcome, checked] = checkedAnalysis(*system);
      ASSERT_EQ(outcome, Outcome::complete) << "trial " << trial;
      const auto unkept = analysed(problem, points);
      const std::string where =
          "trial " + std::to_string(trial) + ", variant " + std::to_string(variant);
      for (const CylinderSystem* fresh : {checked.get(), unkept.get()}) {
        for (int i = 1; i <= system->cylinderCount; ++i) {
          EXPECT_TRUE(sameBits(system->solution.a[i], fresh->solution.a[i])) << where;
          EXPECT_TRUE(sameBits(system->solution.b[i], fresh->solution.b[i])) << where;
          for (int d = 0; d <= points; ++d) {
            EXPECT_TRUE(sameBits(system->stresses.sigmar[i][d], fresh->stresses.sigmar[i][d]) &&
                        sameBits(system->stresses.sigmah[i][d], fresh->stresses.sigmah[i][d]) &&
                        sameBits(system->stresses.sigmaz[i][d], fresh->stresses.sigmaz[i][d]))
                << where << ", cylinder " << i << ", point " << d;
          }
        }
      }
      const std::vector<Real> summary = derivedQuantities(*system, *cases);
      // With unit load cases of their own, which have kept nothing.
      const std::vector<Real> freshSummary = derivedQuantities(*checked);
      ASSERT_EQ(summary.size(), freshSummary.size());
      for (std::size_t q = 0; q < summary.size(); ++q) {
        EXPECT_TRUE(sameBits(summary[q], freshSummary[q])) << where << ", quantity " << q;
      }
      ++checkedSystems;
    }
    const auto clean = analysed(withOtherLoads(problem, random), points, kept);
    auto overflowing = std::make_unique<CylinderSystem>(*clean);
    for (int k = 1; k <= overflowing->cylinderCount; ++k) {
      OrthotropicCylinder& cylinder = overflowing->processing.orthotropic[k];
      cylinder.radialFreeStrain = cylinder.hoopFreeStrain = 1e4930L;
    }
    if (!anyOrthotropic(*overflowing)) continue;
    const Outcome keeping = analyse(*overflowing, kept).outcome;
    EXPECT_NE(keeping, Outcome::complete) << "trial " << trial;
    EXPECT_EQ(keeping, checkedAnalysis(*overflowing).first) << "trial " << trial;
  }
  EXPECT_GE(checkedSystems, 100);
}

// Nine constants with radial = hoop are the six-constant material: every
// stress, the solution and the bore's displacement within a few units in
// the last place of the largest stress, the axis included.
TEST(OrthotropicAnalysis, NineEqualConstantsAreTheSixConstantMaterial) {
  Random random(1);
  constexpr Real ulp = 0x1p-63L;
  for (int trial = 0; trial < 100; ++trial) {
    Problem six = random.problem(false);
    for (Layer& layer : six.layers) layer.nine.reset();
    Problem nine = six;
    for (Layer& layer : nine.layers) {
      if (random.coin()) layer.nine = orthotropicOf(layer.six);
    }
    const auto expected = analysed(six);
    const auto got = analysed(nine);
    const Real scale = largestStress(*expected);
    for (int i = 1; i <= got->cylinderCount; ++i) {
      for (int d = 0; d <= got->pointCount; ++d) {
        const auto &e = expected->stresses, &g = got->stresses;
        EXPECT_LE(std::fabs(g.sigmar[i][d] - e.sigmar[i][d]), 16 * ulp * scale)
            << "trial " << trial << ", cylinder " << i << ", point " << d;
        EXPECT_LE(std::fabs(g.sigmah[i][d] - e.sigmah[i][d]), 16 * ulp * scale)
            << "trial " << trial << ", cylinder " << i << ", point " << d;
        EXPECT_LE(std::fabs(g.sigmaz[i][d] - e.sigmaz[i][d]), 16 * ulp * scale)
            << "trial " << trial << ", cylinder " << i << ", point " << d;
      }
    }
    const Real strain = expected->solution.axialStrain;
    // A strain of the size of the largest stress over the least modulus drawn.
    const Real strainScale = std::fabs(strain) + scale / (10 * gpa);
    EXPECT_LE(std::fabs(got->solution.axialStrain - strain), 16 * ulp * strainScale)
        << "trial " << trial;
    EXPECT_LE(std::fabs(meanAxialStress(*got) - meanAxialStress(*expected)), 16 * ulp * scale)
        << "trial " << trial;
  }
}

// A table whose rows all hold the same nine constants is those constants,
// bit for bit; its path must lie within the table.
TEST(OrthotropicAnalysis, ATableOfNineConstantsAndItsRefusals) {
  const OrthotropicMaterial wound{9 * gpa, 140 * gpa, 9 * gpa,  0.019L, 0.4L,
                                  0.019L,  30e-6L,    -0.5e-6L, 30e-6L};
  auto solve = [&](bool table) {
    auto system = testing::makeSystem({{50, testing::libraryMaterial('A')}, {80, {}}}, {}, 6);
    Processing processing;
    processing.boreRadius = 40e-6L;
    processing.internalPressure = 100e6L;
    processing.finalTemperature = 300;
    processing.stressFreeTemperature = 400;
    CylinderProcessing liner, wrap;
    if (table) {
      wrap.orthotropicTable = {{250, wound}, {350, wound}, {450, wound}};
    } else {
      wrap.orthotropic = wound;
    }
    processing.cylinders = {liner, wrap};
    testing::applyOrFail(processing, *system);
    EXPECT_EQ(analyse(*system).outcome, Outcome::complete);
    return system;
  };
  const auto constant = solve(false), tabled = solve(true);
  EXPECT_EQ(std::memcmp(&constant->stresses, &tabled->stresses, sizeof(StressTables)), 0);

  struct Refused {
    const char* name;
    CylinderProcessing cylinder;
    ProcessingRefusal expected;
  };
  CylinderProcessing imaginary;
  imaginary.orthotropic = OrthotropicMaterial{100 * gpa, -50 * gpa, 100 * gpa, 0.3L, 0.2L, 0.2L};
  CylinderProcessing mixed;
  mixed.orthotropic = wound;
  mixed.table = {TableRow{300, 70 * gpa, 70 * gpa, 0.3L, 0.3L, 23e-6L, 23e-6L}};
  CylinderProcessing outside;
  outside.orthotropicTable = {{350, wound}, {450, wound}};
  const Refused cases[] = {
      {"an imaginary exponent", imaginary, {ProcessingFault::imaginaryExponent, 2}},
      {"six constants over temperature beside nine", mixed, {ProcessingFault::mixedConstants, 2}},
      {"a path outside the table",
       outside,
       {ProcessingFault::pathOutsideTable, 2, 400, 300, 350, 450}},
  };
  for (const Refused& c : cases) {
    auto system = testing::makeSystem({{50, testing::libraryMaterial('A')}, {80, {}}}, {}, 6);
    Processing processing;
    processing.finalTemperature = 300;
    processing.stressFreeTemperature = 400;
    processing.cylinders = {CylinderProcessing{}, c.cylinder};
    const auto refused = applyProcessing(processing, *system);
    ASSERT_TRUE(refused) << c.name;
    EXPECT_EQ(refused->fault, c.expected.fault) << c.name;
    EXPECT_EQ(refused->cylinder, c.expected.cylinder) << c.name;
    EXPECT_EQ(refused->from, c.expected.from) << c.name;
    EXPECT_EQ(refused->to, c.expected.to) << c.name;
    EXPECT_EQ(refused->tableLow, c.expected.tableLow) << c.name;
    EXPECT_EQ(refused->tableHigh, c.expected.tableHigh) << c.name;
  }
}

// Degenerate nine constants are not refused: the analysis tells the first
// arithmetic fault they bring, in checked arithmetic where several kinds are
// raised; neither the processing nor the analysis leaves a fault's flag.
TEST(OrthotropicAnalysis, DegenerateConstantsEndInTheirFirstFault) {
  struct Case {
    const char* name;
    OrthotropicMaterial material;
    Outcome expected;
  };
  const Case cases[] = {
      {"no radial modulus", {0, 140 * gpa, 9 * gpa, 0.019L, 0.4L, 0.019L}, Outcome::divisionByZero},
      {"moduli beyond the range", {1e4000L, 1e4900L, 1e4900L, 0.3L, 0.3L, 0.3L}, Outcome::overflow},
  };
  for (const Case& c : cases) {
    auto system = testing::makeSystem({{50, testing::libraryMaterial('A')}, {80, {}}}, {}, 6);
    Processing processing;
    processing.boreRadius = 40e-6L;
    processing.internalPressure = 100e6L;
    CylinderProcessing wrap;
    wrap.orthotropic = c.material;
    processing.cylinders = {CylinderProcessing{}, wrap};
    std::feclearexcept(FE_ALL_EXCEPT);
    testing::applyOrFail(processing, *system);
    EXPECT_EQ(analyse(*system).outcome, c.expected) << c.name;
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID), 0) << c.name;
  }
}

}  // namespace
}  // namespace coax
