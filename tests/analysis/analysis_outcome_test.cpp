// The outcome of an analysis told without a signal handler: it must be the
// fault that coaxstress's trap stops at (the first one), whatever handlers
// and floating-point environment the caller has, and it must leave the
// caller's environment as it found it.
#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>
#include <memory>

#include "analysis/analysis.h"
#include "analysis/fault_flags.h"
#include "analysis_fixture.h"
#include "app/arithmetic_guard.h"
#include "support/random_problem.h"

namespace coax {
namespace {

using testing::isotropicMaterial;
using testing::libraryMaterial;
using testing::makeSystem;

// What coaxstress's trap makes of the same steps: the fault it stops at.
Outcome trappedOutcome(CylinderSystem system) {
  bool solved = false;
  auto steps = [&system, &solved] { solved = solveAndEvaluate(system); };
  if (const auto fault = runGuarded(steps)) return fault->outcome;
  return solved ? Outcome::complete : Outcome::singular;
}

RaisedFaults maskedFaults(CylinderSystem system) {
  auto steps = [&system] { solveAndEvaluate(system); };
  return runMasked(steps);
}

LayerMaterial uncoupledWithoutAxialStiffness() {
  LayerMaterial material = libraryMaterial('G');
  material.axialModulus = 0;
  material.poisson13 = 0;
  return material;  // g = 0 / 0
}

struct TwoFaults {
  const char* what;
  LayerMaterial core, sheath;
  Outcome first;
};

// Each system faults in two ways; the first must win over the second, and
// over the invalid operations that the first one's infinity brings.
TEST(AnalysisOutcome, TheFirstOfTwoFaultsWins) {
  const LayerMaterial divides = isotropicMaterial(70e9L, 0.5L, 1e-6L);  // o = 1 / 0
  const LayerMaterial overflows = isotropicMaterial(1e4000L, 0.3L, 1e-6L);
  const TwoFaults cases[] = {
      {"overflow, then invalid from its infinity", overflows, libraryMaterial('A'),
       Outcome::overflow},
      {"0/0 in the core, then division by zero in the sheath", uncoupledWithoutAxialStiffness(),
       divides, Outcome::invalidOperation},
      {"division by zero in the core, then 0/0 in the sheath", divides,
       uncoupledWithoutAxialStiffness(), Outcome::divisionByZero},
      {"overflow in the core, then division by zero in the sheath", overflows, divides,
       Outcome::overflow},
      {"division by zero in the core, then overflow in the sheath", divides, overflows,
       Outcome::divisionByZero},
  };
  for (const TwoFaults& c : cases) {
    SCOPED_TRACE(c.what);
    const auto system = makeSystem({{15, c.core}, {75, c.sheath}}, {-1000, 0, 0});
    const RaisedFaults raised = maskedFaults(*system);
    EXPECT_TRUE(raised.any() && !raised.onlyKind()) << "only one kind of fault was raised";
    EXPECT_EQ(trappedOutcome(*system), c.first);
    EXPECT_EQ(analyse(*system).outcome, c.first);
  }
}

// Random systems of the kinds of input that fault (zero, negative, huge and
// tiny constants, radii and loads), ten cylinders at most, plain and
// processed: most raise several kinds of fault, and each must end as the
// trap ends it.
TEST(AnalysisOutcome, IsTheTrapsOutcomeOnRandomFaultingSystems) {
  testing::RandomDraws draw(20261224);
  auto sometimes = [&](Real usual) {
    if (draw.whole(0, 9) != 0) return usual;
    return draw.pick({0, -1, 0.5L, 1, 1e4000L, 1e-4000L, 1e300L});
  };
  int severalKinds = 0;
  int outcomes[5] = {};
  for (int trial = 0; trial < 20000; ++trial) {
    auto system = std::make_unique<CylinderSystem>();
    system->cylinderCount = static_cast<Integer>(draw.whole(2, 10));
    system->pointCount = static_cast<Integer>(draw.pick({1, 2, 10, 30}));
    Real radius = 0;
    for (int c = 1; c <= system->cylinderCount; ++c) {
      radius += draw.pick({1, 5, 20, 1e-4000L, 1e4000L});
      system->outerRadius[c] = radius * 1e-6L;
      LayerMaterial& m = system->layers[c];
      m.axialModulus = sometimes(400) * 1e9L;
      m.transverseModulus = sometimes(400) * 1e9L;
      m.poisson12 = sometimes(0.19L);
      m.poisson13 = sometimes(0.19L);
      m.axialExpansivity = sometimes(4.34L) * 1e-6L;
      m.transverseExpansivity = sometimes(4.34L) * 1e-6L;
    }
    system->loadCase = {draw.pick({-1000, 0, 1e4930L}), draw.pick({0, 100, 1e4931L}) * 1e6L,
                        draw.pick({0, -5}) * 1e6L};
    // A third are processed: free strains of their own, a bore, other ends.
    if (draw.whole(0, 2) == 0) {
      ProcessedCase& processed = system->processing;
      processed.active = true;
      for (int c = 1; c <= system->cylinderCount; ++c) {
        processed.freeStrain[c] = {sometimes(-4e-3L), sometimes(1e-3L)};
      }
      system->outerRadius[0] = system->outerRadius[1] * draw.pick({0, 0.5L});
      processed.internalPressure = draw.pick({0, 10, 1e4931L}) * 1e6L;
      processed.ends =
          draw.pick({0, 1}) == 0 ? EndCondition::forceBalance : EndCondition::prescribedStrain;
      processed.prescribedAxialStrain = draw.pick({0, 1e-3L});
      processed.closedEnds = draw.pick({0, 1}) != 0;
    }
    const RaisedFaults raised = maskedFaults(*system);
    if (raised.any() && !raised.onlyKind()) ++severalKinds;
    const Outcome trapped = trappedOutcome(*system);
    ++outcomes[static_cast<int>(trapped)];
    ASSERT_EQ(analyse(*system).outcome, trapped) << "trial " << trial;
  }
  // The draw reaches every outcome, and mostly systems with several faults.
  for (const int count : outcomes) EXPECT_GT(count, 0);
  EXPECT_GT(severalKinds, 10000);
}

struct SavedHandler {
  SavedHandler() { sigaction(SIGFPE, nullptr, &previous); }
  ~SavedHandler() { sigaction(SIGFPE, &previous, nullptr); }
  struct sigaction previous {};
};

// A caller whose faults trap, with a handler that would abort, and with a
// flag of its own already raised: the analysis neither traps nor disturbs
// the caller, who finds its masks and flags as they were.
TEST(AnalysisOutcome, TheCallersHandlersAndEnvironmentNeitherMatterNorChange) {
  const SavedHandler saved;
  std::signal(SIGFPE, [](int) { std::abort(); });
  const auto faulting =
      makeSystem({{15, uncoupledWithoutAxialStiffness()}, {75, isotropicMaterial(70e9L, 0.5L, 0)}},
                 {-1000, 0, 0});
  const auto complete = testing::defaultSystem({-1000, 0, 0});

  std::fenv_t before;
  std::fegetenv(&before);
  feenableexcept(FE_DIVBYZERO | FE_INVALID);
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_INEXACT);
  const Outcome outcome = analyse(*faulting).outcome;
  const Outcome completed = analyse(*complete).outcome;
  const int enabled = fegetexcept();
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  std::fesetenv(&before);

  EXPECT_EQ(outcome, Outcome::invalidOperation);
  EXPECT_EQ(completed, Outcome::complete);
  EXPECT_EQ(enabled, FE_DIVBYZERO | FE_INVALID);
  EXPECT_EQ(raised, FE_INEXACT);
}

}  // namespace
}  // namespace coax
