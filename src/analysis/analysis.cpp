#include "analysis/analysis.h"

#include <algorithm>
#include <type_traits>

#include "analysis/analysis_steps.h"
#include "analysis/checked_real.h"
#include "analysis/equation_assembly.h"
#include "analysis/fault_flags.h"
#include "analysis/layer_constants.h"
#include "analysis/layered_analysis.h"
#include "analysis/linear_solver.h"
#include "analysis/orthotropic_cylinder.h"
#include "analysis/stress_evaluation.h"

namespace coax {
namespace {

// In checked arithmetic the steps after a fault need not run: the first
// fault is known.
template <typename Number>
bool goOn() {
  if constexpr (std::is_same_v<Number, CheckedReal>) {
    return !faultSeen();
  } else {
    return true;
  }
}

template <typename Number>
bool runSteps(CylinderSystem& system, bool withStresses, LayeredKept* kept = nullptr) {
  if (system.processing.active) return analyseLayered<Number>(system, withStresses, kept);
  clearEquations(system);
  computeLayerConstants<Number>(system);
  if (!goOn<Number>()) return false;
  assembleEquations<Number>(system);
  if (!goOn<Number>()) return false;
  const bool solved = solveEquations<Number>(system);
  if (solved && withStresses && goOn<Number>()) evaluateStresses<Number>(system);
  return solved;
}

// A masked fault gives an infinity or a NaN and the analysis goes on, which
// is why one fault usually brings others (a division by zero makes an
// infinity, and infinity minus infinity is invalid). One kind raised is
// therefore the first fault; with more than one, the analysis runs again in
// checked arithmetic, which sees each operation's faults as it happens.
AnalysisOutcome analyseMasked(CylinderSystem& system, bool withStresses, LayeredKept* kept) {
  bool solved = false;
  auto steps = [&system, &solved, withStresses, kept] {
    solved = runSteps<Real>(system, withStresses, kept);
  };
  const RaisedFaults raised = runMasked(steps);
  if (!raised.any()) return AnalysisOutcome{solved ? Outcome::complete : Outcome::singular};
  if (const auto only = raised.onlyKind()) return AnalysisOutcome{*only};
  auto checkedSteps = [&system, withStresses] { runSteps<CheckedReal>(system, withStresses); };
  const auto first = firstFaultIn(checkedSteps);
  // The checked steps perform the very operations of the first run, so they
  // meet its faults; should one ever pass unseen, the invalid operation
  // stands for the several the flags showed.
  return AnalysisOutcome{first.value_or(Outcome::invalidOperation)};
}

void evaluateForSummary(CylinderSystem& system, SampledEnds* ends) {
  if (ends) {
    evaluateStressEnds(system, *ends);
  } else {
    evaluateStresses<Real>(system);
  }
}

std::optional<bool> besideSteps(CylinderSystem& system, std::span<const LoadCase> loads,
                                ExtraColumns& extra, SampledEnds* ends, KeptMatrix* kept) {
  bool solved = false;
  auto steps = [&] {
    clearEquations(system);
    computeLayerConstants<Real>(system);
    assembleEquations<Real>(system);
    extra.count = static_cast<int>(loads.size());
    for (int c = 0; c < extra.count; ++c) {
      assembleRightHandSide<Real>(system, loads[static_cast<std::size_t>(c)], extra, c);
    }
    if (kept) {
      solved = solveEquations(system, extra, kept->elimination);
    } else {
      solved =
          extra.count == 0 ? solveEquations<Real>(system) : solveEquations<Real>(system, extra);
    }
    if (solved) evaluateForSummary(system, ends);
  };
  if (runMasked(steps).any()) return std::nullopt;
  return solved;
}

}  // namespace

AnalysisOutcome analyse(CylinderSystem& system) { return analyseMasked(system, true, nullptr); }

bool solveAndEvaluate(CylinderSystem& system) { return runSteps<Real>(system, true); }

AnalysisOutcome solveDisplacements(CylinderSystem& system) {
  return analyseMasked(system, false, nullptr);
}

AnalysisOutcome analyse(CylinderSystem& system, LayeredKept* kept) {
  return analyseMasked(system, true, kept);
}

AnalysisOutcome solveDisplacements(CylinderSystem& system, LayeredKept* kept) {
  return analyseMasked(system, false, kept);
}

std::optional<bool> analyseBeside(CylinderSystem& system, std::span<const LoadCase> loads,
                                  ExtraColumns& extra, SampledEnds* ends) {
  return besideSteps(system, loads, extra, ends, nullptr);
}

std::optional<bool> analyseBeside(CylinderSystem& system, std::span<const LoadCase> loads,
                                  ExtraColumns& extra, SampledEnds* ends, KeptMatrix& kept,
                                  bool& keptWhole) {
  keptWhole = false;
  const std::optional<bool> solved = besideSteps(system, loads, extra, ends, &kept);
  if (solved && *solved && system.cylinderCount >= 2) {
    const auto n = static_cast<std::size_t>(system.cylinderCount);
    std::copy_n(system.layerConstants.begin(), n + 1, kept.layerConstants.begin());
    keptWhole = true;
  }
  return solved;
}

bool sharesUnitMatrix(const CylinderSystem& system) {
  const bool bore = system.outerRadius[0] != 0;
  return system.processing.active && system.processing.ends == EndCondition::forceBalance &&
         (bore || system.cylinderCount >= 2 || anyOrthotropic(system));
}

std::optional<bool> analyseProcessedBeside(CylinderSystem& system, std::span<const LoadCase> loads,
                                           CylinderSystem& scratch, ExtraColumns& extra,
                                           OrthotropicKept* kept) {
  bool solved = false;
  auto steps = [&] { solved = analyseLayeredBeside(system, loads, scratch, extra, kept); };
  if (runMasked(steps).any()) return std::nullopt;
  return solved;
}

bool analyseKept(CylinderSystem& system, const KeptMatrix& kept, SampledEnds* ends) {
  auto steps = [&] {
    const auto n = static_cast<std::size_t>(system.cylinderCount);
    std::copy_n(kept.layerConstants.begin(), n + 1, system.layerConstants.begin());
    system.equations.equationCount = kept.elimination.equationCount;
    assembleRightHandSide(system);
    solveKept(system, kept.elimination);
    evaluateForSummary(system, ends);
  };
  return !runMasked(steps).any();
}

}  // namespace coax
