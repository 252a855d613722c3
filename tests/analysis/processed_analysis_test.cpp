// The processed coatings and tubes against a second route each: an
// independent solution in 50 digits for the general case, and the closed
// forms of the thick tube, the shrink fit and the small hole, superposition
// and the relation of plane strain to free ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/checked_real.h"
#include "analysis/fault_flags.h"
#include "analysis/layered_analysis.h"
#include "analysis/processed_quantities.h"
#include "analysis/quantity_table.h"
#include "processed_fixture.h"

namespace coax {
namespace {

using testing::High;
using testing::isotropicMaterial;
using testing::libraryMaterial;
using testing::makeSystem;

enum class Ends { free, closed, prescribed };

struct Layer {
  Real outerRadiusMicrons;
  LayerMaterial material;
  std::optional<Real> temperatureChange{};  // K, the cylinder's own
  Real misfitTransverse = 0, misfitAxial = 0;
};

struct ProcessedProblem {
  const char* name;
  std::vector<Layer> layers;
  Real boreMicrons = 0;
  testing::Load load;
  Real pressureMegapascals = 0;
  Ends ends = Ends::free;
  Real axialStrain = 0;  // with Ends::prescribed
};

std::unique_ptr<CylinderSystem> build(const ProcessedProblem& problem, int points = 8) {
  auto system = makeSystem({}, problem.load, points);
  Processing processing;
  int k = 0;
  for (const Layer& layer : problem.layers) {
    ++k;
    system->outerRadius[k] = layer.outerRadiusMicrons * 1e-6L;
    system->layers[k] = layer.material;
    CylinderProcessing cylinder = testing::misfit(layer.misfitTransverse, layer.misfitAxial);
    cylinder.temperatureChange = layer.temperatureChange;
    processing.cylinders.push_back(cylinder);
  }
  system->cylinderCount = static_cast<Integer>(k);
  processing.boreRadius = problem.boreMicrons * 1e-6L;
  // A pressure given needs a bore, even a pressure of 0.
  if (problem.pressureMegapascals != 0) {
    processing.internalPressure = problem.pressureMegapascals * 1e6L;
  }
  processing.closedEnds = problem.ends == Ends::closed;
  if (problem.ends == Ends::prescribed) processing.axialStrain = problem.axialStrain;
  testing::applyOrFail(processing, *system);
  return system;
}

std::unique_ptr<CylinderSystem> analysed(const ProcessedProblem& problem, int points = 8) {
  auto system = build(problem, points);
  testing::analyse(*system);
  return system;
}

// The free strains as the problem states them, worked out in 50 digits.
testing::ReferenceSolution::Strains statedStrains(const ProcessedProblem& problem) {
  testing::ReferenceSolution::Strains strains;
  for (const Layer& layer : problem.layers) {
    const High change = layer.temperatureChange.value_or(problem.load.temperatureChange);
    strains.emplace_back(
        High(layer.material.transverseExpansivity) * change + High(layer.misfitTransverse),
        High(layer.material.axialExpansivity) * change + High(layer.misfitAxial));
  }
  return strains;
}

// Worst difference over every sample point, relative to the largest stress.
Real worstDifference(const CylinderSystem& s, const testing::ReferenceSolution& reference) {
  const High scale = testing::largestStress(s);
  High worst = 0;
  for (int i = 1; i <= s.cylinderCount; ++i) {
    for (int d = 0; d <= s.pointCount; ++d) {
      const High r = sampleRadius(s, i, d);
      worst = std::max({worst, abs(High(s.stresses.sigmar[i][d]) - reference.radialStress(i, r)),
                        abs(High(s.stresses.sigmah[i][d]) - reference.hoopStress(i, r)),
                        abs(High(s.stresses.sigmaz[i][d]) - reference.axialStress(i))});
    }
  }
  return static_cast<Real>(worst / scale);
}

// Some hundreds of units in the last place of the largest stress: the
// equations are eliminated without pivoting by magnitude.
constexpr Real agreement = 1e-16L;

TEST(ProcessedAnalysis, AgreesWithAnIndependentSolutionInFiftyDigits) {
  const auto m = libraryMaterial;
  const LayerMaterial coating = isotropicMaterial(30e9L, 0.3L, 12e-6L);
  const ProcessedProblem problems[] = {
      {"coating deposited hot on a fibre in a matrix",
       {{7, m('A'), -1000}, {8, coating, -300, 2e-3L, -1e-3L}, {20, m('F'), -800}},
       0,
       {-800, 100, 0}},
      {"graphite tube, pressurised, closed ends",
       {{15, m('G')}, {40, m('A')}},
       5,
       {-500, 0, -20},
       150,
       Ends::closed},
      {"three layers in plane strain with growth strains",
       {{10, m('D'), std::nullopt, 1e-3L, 5e-4L}, {12, m('K')}, {30, m('I'), 50}},
       0,
       {0, 0, 30},
       0,
       Ends::prescribed,
       0},
      {"tube held at a given axial strain",
       {{2, m('L'), -200, -4e-4L}, {3, m('B')}, {9, m('H'), 100, 0, 7e-4L}, {10, m('C')}},
       1,
       {-100, 0, 0},
       40,
       Ends::prescribed,
       -1.5e-3L},
      {"thin tube with open ends", {{100, m('F')}, {101, m('E'), -20, 3e-3L}}, 99, {0, 50, 0}, -10},
  };
  for (const ProcessedProblem& problem : problems) {
    SCOPED_TRACE(problem.name);
    const auto system = analysed(problem);
    const testing::ReferenceSolution reference(*system, statedStrains(problem));
    EXPECT_LT(worstDifference(*system, reference), agreement);
    const Real strain = system->solution.axialStrain;
    EXPECT_TRUE(
        testing::relativelyNear(strain, static_cast<Real>(reference.axialStrain()), 1e-16L));
  }
}

// A thick tube of one material under internal pressure p, free of thermal
// strain: with s = a^2 / (b^2 - a^2), sigma_r = p s (1 - b^2/r^2) and
// sigma_theta = p s (1 + b^2/r^2) whatever the ends (a uniform axial strain
// adds no in-plane stress in one material); sigma_z = p s with closed ends,
// 0 with open ones and nu13 (sigma_r + sigma_theta) = 2 nu13 p s in plane
// strain. Split into cylinders of the same material the tube must not change.
TEST(ProcessedAnalysis, ThickTubeUnderInternalPressureIsLames) {
  struct Case {
    const char* name;
    char material;
    std::vector<Real> radii;  // microns: the bore, then each cylinder's outer radius
    Real pressure;            // MPa
    Ends ends;
  };
  const Case cases[] = {
      {"SiC tube in one piece, closed", 'A', {10, 30}, 100, Ends::closed},
      {"graphite tube in two pieces, closed", 'G', {5, 12, 40}, 50, Ends::closed},
      {"titanium tube in three pieces, open", 'F', {1, 2, 3, 4}, 200, Ends::free},
      {"thin steel tube in plane strain", 'H', {100, 100.5L, 101}, 10, Ends::prescribed},
      {"thick graphite tube in plane strain", 'G', {1, 50, 100}, 75, Ends::prescribed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessedProblem problem{c.name, {}, c.radii.front(), {}, c.pressure, c.ends, 0};
    for (std::size_t k = 1; k < c.radii.size(); ++k)
      problem.layers.push_back({c.radii[k], libraryMaterial(c.material)});
    const auto system = analysed(problem);
    const High a = system->outerRadius[0];
    const High b = system->outerRadius[system->cylinderCount];
    const High p = High(system->processing.internalPressure);
    const High s = a * a / (b * b - a * a);
    const High nu13 = High(system->layers[1].poisson13);
    const High axial = c.ends == Ends::closed ? p * s : c.ends == Ends::free ? 0 : 2 * nu13 * p * s;
    const Real tolerance = 1e-17L * testing::largestStress(*system);
    for (int i = 1; i <= system->cylinderCount; ++i) {
      for (int d = 0; d <= system->pointCount; ++d) {
        const High r = sampleRadius(*system, i, d);
        const High ratio = b * b / (r * r);
        EXPECT_TRUE(testing::near(system->stresses.sigmar[i][d],
                                  static_cast<Real>(p * s * (1 - ratio)), tolerance))
            << i << " " << d;
        EXPECT_TRUE(testing::near(system->stresses.sigmah[i][d],
                                  static_cast<Real>(p * s * (1 + ratio)), tolerance))
            << i << " " << d;
        EXPECT_TRUE(
            testing::near(system->stresses.sigmaz[i][d], static_cast<Real>(axial), tolerance))
            << i << " " << d;
      }
    }
  }
}

// An inner cylinder (solid, or a tube from a) grown by a transverse misfit
// in a hub to c, in plane strain without axial misfit: the interference at
// the interface b is delta = (m_inner - m_outer) b and the contact pressure
// the shrink-fit formula p = (delta / b) / (k_inner + k_hub) with, for
// plane strain, k_inner = (1 + nu1)((1 - 2 nu1) b^2 + a^2) / (E1 (b^2 - a^2))
// and k_hub = (1 + nu2)(c^2 + (1 - 2 nu2) b^2) / (E2 (c^2 - b^2)).
TEST(ProcessedAnalysis, InterferenceFitFromAMisfitIsTheShrinkFitFormula) {
  struct Case {
    const char* name;
    Real e1, nu1, e2, nu2;  // Pa, -
    Real a, b, c;           // microns; a = 0 is a solid shaft
    Real innerMisfit, outerMisfit;
  };
  const Case cases[] = {
      {"steel shaft in an aluminium hub", 210e9L, 0.3L, 70e9L, 0.33L, 0, 10, 25, 1e-3L, 0},
      {"tungsten tube in a copper hub", 411e9L, 0.28L, 120e9L, 0.34L, 4, 10, 12, 5e-4L, 0},
      {"hub shrunk onto a glass shaft", 71e9L, 0.22L, 200e9L, 0.29L, 0, 3, 9, 0, -2e-3L},
      {"both grown, the inner more", 100e9L, 0.25L, 100e9L, 0.25L, 1, 2, 3, 3e-3L, 1e-3L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessedProblem problem{c.name,
                                   {{c.b, isotropicMaterial(c.e1, c.nu1, 0), {}, c.innerMisfit},
                                    {c.c, isotropicMaterial(c.e2, c.nu2, 0), {}, c.outerMisfit}},
                                   c.a,
                                   {},
                                   0,
                                   Ends::prescribed,
                                   0};
    const auto system = analysed(problem);
    const High a = system->outerRadius[0], b = system->outerRadius[1], r3 = system->outerRadius[2];
    const High e1 = c.e1, nu1 = c.nu1, e2 = c.e2, nu2 = c.nu2;
    const High kInner = (1 + nu1) * ((1 - 2 * nu1) * b * b + a * a) / (e1 * (b * b - a * a));
    const High kHub = (1 + nu2) * (r3 * r3 + (1 - 2 * nu2) * b * b) / (e2 * (r3 * r3 - b * b));
    const High pressure = (High(c.innerMisfit) - High(c.outerMisfit)) / (kInner + kHub);
    const High hubHoop = pressure * (r3 * r3 + b * b) / (r3 * r3 - b * b);
    const Real tolerance = static_cast<Real>(1e-16 * abs(hubHoop));
    const int p = system->pointCount;
    EXPECT_TRUE(
        testing::near(system->stresses.sigmar[1][p], static_cast<Real>(-pressure), tolerance));
    EXPECT_TRUE(
        testing::near(system->stresses.sigmar[2][0], static_cast<Real>(-pressure), tolerance));
    EXPECT_TRUE(
        testing::near(system->stresses.sigmah[2][0], static_cast<Real>(hubHoop), tolerance));
  }
}

// A uniform cylinder under outer pressure P with a bore of radius a: the
// hoop stress at the bore is -2 P c^2 / (c^2 - a^2), which tends to twice
// the applied stress as the bore vanishes, however anisotropic the axis.
TEST(ProcessedAnalysis, VanishingBoreConcentratesHoopStressTwofold) {
  struct Case {
    const char* name;
    char material;
    Real bore;  // microns, in a cylinder of 100
  };
  const Case cases[] = {
      {"SiC, bore a tenth", 'A', 10},        {"SiC, bore 1e-4", 'A', 1e-2L},
      {"graphite, bore 1e-6", 'G', 1e-4L},   {"graphite, bore 1e-9", 'G', 1e-7L},
      {"titanium, bore 1e-12", 'F', 1e-10L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessedProblem problem{
        c.name,
        {{50, libraryMaterial(c.material)}, {100, libraryMaterial(c.material)}},
        c.bore,
        {0, 0, -100}};
    const auto system = analysed(problem);
    const Real hoop = system->stresses.sigmah[1][0];
    const Real applied = system->loadCase.appliedRadialStress;
    const High a = system->outerRadius[0], outer = system->outerRadius[2];
    const High lame = 2 * High(applied) * outer * outer / (outer * outer - a * a);
    EXPECT_TRUE(testing::relativelyNear(hoop, static_cast<Real>(lame), 1e-16L));
    if (c.bore < 1e-3L) {
      EXPECT_TRUE(testing::relativelyNear(hoop / applied, 2, 1e-11L));
    }
  }
}

// The problem is linear: per-layer temperature changes, misfits, a bore
// pressure and the applied stresses together give the sum of each alone.
TEST(ProcessedAnalysis, LoadsAndFreeStrainsSuperpose) {
  const auto m = libraryMaterial;
  struct Case {
    const char* name;
    Real bore;
    Ends ends;
  };
  const Case cases[] = {
      {"solid core, free ends", 0, Ends::free},
      {"tube, closed ends", 3, Ends::closed},
      {"tube, plane strain", 3, Ends::prescribed},
  };
  const std::vector<Layer> full = {{5, m('G'), -900, 1e-3L, -2e-4L},
                                   {6, m('K'), -300, -5e-4L, 3e-4L},
                                   {20, m('F'), -700, 2e-4L, 1e-4L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Real pressure = c.bore > 0 ? 120 : 0;
    const ProcessedProblem whole{c.name, full, c.bore, {0, 80, -40}, pressure, c.ends, 0};
    std::vector<ProcessedProblem> parts;
    ProcessedProblem unloaded = whole;
    for (Layer& layer : unloaded.layers) layer = {layer.outerRadiusMicrons, layer.material, 0};
    unloaded.load = {};
    unloaded.pressureMegapascals = 0;
    for (std::size_t k = 0; k < full.size(); ++k) {
      ProcessedProblem thermal = unloaded, transverse = unloaded, axial = unloaded;
      thermal.layers[k].temperatureChange = full[k].temperatureChange;
      transverse.layers[k].misfitTransverse = full[k].misfitTransverse;
      axial.layers[k].misfitAxial = full[k].misfitAxial;
      parts.insert(parts.end(), {thermal, transverse, axial});
    }
    ProcessedProblem mechanical = unloaded;
    mechanical.load = whole.load;
    mechanical.pressureMegapascals = whole.pressureMegapascals;
    parts.push_back(mechanical);

    const auto sum = analysed(whole);
    std::vector<std::unique_ptr<CylinderSystem>> solved;
    for (const ProcessedProblem& part : parts) solved.push_back(analysed(part));
    const Real tolerance = 1e-17L * testing::largestStress(*sum);
    for (int i = 1; i <= sum->cylinderCount; ++i) {
      for (int d = 0; d <= sum->pointCount; ++d) {
        Real r = 0, h = 0, z = 0;
        for (const auto& part : solved) {
          r += part->stresses.sigmar[i][d];
          h += part->stresses.sigmah[i][d];
          z += part->stresses.sigmaz[i][d];
        }
        EXPECT_TRUE(testing::near(sum->stresses.sigmar[i][d], r, tolerance)) << i << " " << d;
        EXPECT_TRUE(testing::near(sum->stresses.sigmah[i][d], h, tolerance)) << i << " " << d;
        EXPECT_TRUE(testing::near(sum->stresses.sigmaz[i][d], z, tolerance)) << i << " " << d;
      }
    }
  }
}

// Plane strain is the free-end state with its axial strain taken back: the
// free-end solution plus the unloaded cylinders held at minus that strain.
TEST(ProcessedAnalysis, PlaneStrainIsTheFreeEndStateMinusTheAxialRestraint) {
  const auto m = libraryMaterial;
  const ProcessedProblem problems[] = {
      {"default system cooled", {{15, m('G')}, {75, m('A')}}, 0, {-1000, 0, 0}},
      {"coated fibre with growth strain, loaded",
       {{7, m('A'), -1100}, {8, m('K'), -600, 1e-3L, 1e-3L}, {20, m('F')}},
       0,
       {-800, 200, -30}},
      {"pressurised tube, closed ends",
       {{4, m('J'), 20}, {9, m('I'), -40, -3e-4L}},
       2,
       {-60, 0, 0},
       300,
       Ends::closed},
  };
  for (const ProcessedProblem& freeEnds : problems) {
    SCOPED_TRACE(freeEnds.name);
    const auto free = analysed(freeEnds);
    ProcessedProblem planeStrain = freeEnds;
    planeStrain.ends = Ends::prescribed;
    planeStrain.axialStrain = 0;
    planeStrain.load.axialStressMegapascals = 0;
    const auto held = analysed(planeStrain);
    ProcessedProblem restraint{freeEnds.name,
                               {},
                               freeEnds.boreMicrons,
                               {},
                               0,
                               Ends::prescribed,
                               -free->solution.axialStrain};
    for (const Layer& layer : freeEnds.layers)
      restraint.layers.push_back({layer.outerRadiusMicrons, layer.material, 0});
    const auto restoring = analysed(restraint);

    EXPECT_EQ(held->solution.axialStrain, 0);
    const Real tolerance = 1e-17L * testing::largestStress(*free);
    for (int i = 1; i <= free->cylinderCount; ++i) {
      for (int d = 0; d <= free->pointCount; ++d) {
        EXPECT_TRUE(testing::near(held->stresses.sigmar[i][d],
                                  free->stresses.sigmar[i][d] + restoring->stresses.sigmar[i][d],
                                  tolerance));
        EXPECT_TRUE(testing::near(held->stresses.sigmah[i][d],
                                  free->stresses.sigmah[i][d] + restoring->stresses.sigmah[i][d],
                                  tolerance));
        EXPECT_TRUE(testing::near(held->stresses.sigmaz[i][d],
                                  free->stresses.sigmaz[i][d] + restoring->stresses.sigmaz[i][d],
                                  tolerance));
      }
    }
  }
}

// A fault in a processed problem is told with its kind, by the masked run
// and by the run in checked arithmetic alike.
TEST(ProcessedAnalysis, ArithmeticFaultsAreToldWithTheirKind) {
  LayerMaterial zeroOverZero = libraryMaterial('G');
  zeroOverZero.axialModulus = 0;
  zeroOverZero.poisson13 = 0;
  LayerMaterial noAxialModulus = libraryMaterial('G');
  noAxialModulus.axialModulus = 0;
  struct Case {
    const char* name;
    LayerMaterial coating;
    Outcome outcome;
  };
  const Case cases[] = {
      {"axial modulus 0", noAxialModulus, Outcome::divisionByZero},
      {"axial modulus 0 and nu13 0", zeroOverZero, Outcome::invalidOperation},
      {"isotropic nu 0.5", isotropicMaterial(70e9L, 0.5L, 1e-6L), Outcome::divisionByZero},
      {"moduli beyond the range", isotropicMaterial(1e4000L, 0.3L, 1e-6L), Outcome::overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessedProblem problem{c.name, {{5, libraryMaterial('A')}, {6, c.coating, -300, 1e-3L}},
                                   2,      {-100, 0, 0},
                                   50,     Ends::closed};
    auto system = build(problem);
    EXPECT_EQ(coax::analyse(*system).outcome, c.outcome);
    auto checked = [&system] { analyseLayered<CheckedReal>(*system, true); };
    EXPECT_EQ(firstFaultIn(checked), c.outcome);
  }
}

}  // namespace
}  // namespace coax
