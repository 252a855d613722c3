#include "analysis/ring_analysis.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <memory>

#include "analysis/analysis.h"
#include "analysis/fault_flags.h"
#include "analysis/kept_if_clean.h"
#include "analysis/layer_kinds.h"
#include "analysis/processed_quantities.h"
#include "analysis/ring_evaluation.h"
#include "analysis/ring_increment.h"
#include "model/same_bits.h"

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

PathOutcome pathOutcomeOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::complete:
      return PathOutcome::complete;
    case Outcome::singular:
      return PathOutcome::singular;
    case Outcome::divisionByZero:
      return PathOutcome::divisionByZero;
    case Outcome::overflow:
      return PathOutcome::overflow;
    case Outcome::invalidOperation:
      break;
  }
  return PathOutcome::invalidOperation;
}

// analyse's result of `system` as the path's end.
void elasticEnd(const CylinderSystem& system, const InelasticCylinders& cylinders,
                InelasticResult& result) {
  auto solved = std::make_unique<CylinderSystem>(system);
  result.outcome = pathOutcomeOf(analyse(*solved).outcome);
  if (result.outcome != PathOutcome::complete) return;
  InelasticState& end = result.end;
  end = InelasticState{};
  end.stresses = solved->stresses;
  end.axialStrain = solved->solution.axialStrain;
  if (solved->outerRadius[0] != 0) end.boreDisplacement = boreDisplacement(*solved);
  end.outerDisplacement = outerDisplacement(*solved, solved->solution);
  end.meanAxialStress = meanAxialStress(*solved);
  for (int k = 1; k <= solved->cylinderCount; ++k) {
    end.cylinders[slot(k)].inelastic = cylinders[slot(k)].law.has_value();
    end.cylinders[slot(k)].axialForce = layerAxialForce(*solved, k, nullptr);
  }
}

bool sameFree(const OrthotropicFreeStrain& x, const OrthotropicFreeStrain& y) {
  return sameBits(x.radial, y.radial) && sameBits(x.hoop, y.hoop) && sameBits(x.axial, y.axial);
}

// Whether `state` is `system`'s own problem, its temperatures aside.
bool isSystemsOwn(const PathState& state, const CylinderSystem& system) {
  const PathState own = pathStateOf(system, 0);
  for (int k = 1; k <= system.cylinderCount; ++k) {
    const CylinderState &x = state.cylinders[slot(k)], &y = own.cylinders[slot(k)];
    if (!sameBits(x.material, y.material) || !sameFree(x.free, y.free)) return false;
  }
  const bool prescribed = own.ends == EndCondition::prescribedStrain;
  return state.ends == own.ends && state.closedEnds == own.closedEnds &&
         sameBits(state.internalPressure, own.internalPressure) &&
         sameBits(state.appliedRadialStress, own.appliedRadialStress) &&
         sameBits(state.appliedAxialStress, own.appliedAxialStress) &&
         (!prescribed || sameBits(state.prescribedAxialStrain, own.prescribedAxialStrain));
}

bool noInelasticStrain(const RingModel& model) {
  for (const RingPoint& p : model.accepted) {
    if (p.plastic != 0 || p.creep != 0 || p.strain[0] != 0 || p.strain[1] != 0 ||
        p.strain[2] != 0) {
      return false;
    }
  }
  return true;
}

// The fraction of an increment where ring j's trial stress, linear from its
// accepted stress to the increment's first trial, first reaches the yield
// stress (linear from the start's to the end's): 1 where it does not within.
Real onsetIn(const RingModel& model, std::size_t j) {
  const LawConstants& law = model.constants[j];
  const RingPoint& start = model.accepted[j];
  const Real endYield = law.flowStress(start.plastic);
  const Real startYield = start.yieldStress > 0 ? start.yieldStress : endYield;
  const Vector3& from = start.stress;
  const Vector3 change = minus(model.predictor[j], from);
  auto excess = [&](Real s) {
    return equivalentStress(law.criterion, plus(from, scaled(s, change))) -
           (startYield + s * (endYield - startYield));
  };
  if (!(excess(0) < 0) || !(excess(1) > 0)) return 1;
  Real lo = 0, hi = 1;
  // The excess is convex in s (a convex criterion of a linear stress less a
  // linear yield stress): its one crossing, by halving to the last bits.
  for (int k = 0; k < 70; ++k) {
    const Real mid = lo + (hi - lo) / 2;
    (excess(mid) < 0 ? lo : hi) = mid;
  }
  return hi;
}

// evaluateState, false (with the outcome in `result`) where it raised a
// fault.
bool evaluateWithoutFault(const RingModel& model, const CylinderSystem& system,
                          InelasticState& state, InelasticResult& result) {
  feclearexcept(analysisFaultFlags);
  evaluateState(model, system, state);
  const auto fault = faultInFlags();
  if (fault) result.outcome = pathOutcomeOf(*fault);
  return !fault;
}

class PathRunner {
 public:
  PathRunner(RingModel& model, const CylinderSystem& system, const LoadPath& path,
             const InelasticOptions& options, InelasticResult& result)
      : model_(model), system_(system), path_(path), options_(options), result_(result) {}

  bool run() {
    const IncrementEnd start =
        guarded([&] { return solveStart(model_, path_.start, result_.solves); }, 0);
    if (start == IncrementEnd::singular) return stop(PathOutcome::singular, 0);
    if (!faultless_) return false;
    reachedStrain_ = model_.solution.axialStrain;
    for (std::size_t s = 0; s < path_.steps.size(); ++s) {
      if (!runStep(static_cast<int>(s) + 1)) return false;
    }
    return true;
  }

 private:
  bool runStep(int number) {
    step_ = number;
    const LoadStep& step = path_.steps[slot(number - 1)];
    from_ = number == 1 ? &path_.start : &path_.steps[slot(number - 2)].end;
    fromStrain_ = reachedStrain_;
    const int n = step.increments > 0 ? step.increments : defaultIncrements;
    std::vector<Real> cuts;
    for (int i = 1; i <= n; ++i) cuts.push_back(static_cast<Real>(i) / static_cast<Real>(n));
    addRowCuts(step, cuts);
    Real at = 0;
    for (const Real cut : cuts) {
      if (!advance(at, cut, 0, true)) return false;
      at = cut;
    }
    if (options_.keepSteps) keepState(result_.steps.emplace_back());
    return faultless_;
  }

  // Where a cylinder's temperature meets a yield row's within the step.
  void addRowCuts(const LoadStep& step, std::vector<Real>& cuts) const {
    std::vector<Real> rows;
    for (std::size_t j = 0; j < model_.laws.size(); ++j) {
      if (!model_.laws[j]) continue;
      const int k = model_.layout.layers[j].cylinder;
      const Real t0 = from_->cylinders[slot(k)].temperature;
      const Real t1 = step.end.cylinders[slot(k)].temperature;
      if (t0 == t1) continue;
      rows.clear();
      yieldRowsBetween(*model_.laws[j], std::fmin(t0, t1), std::fmax(t0, t1), rows);
      for (const Real t : rows) cuts.push_back((t - t0) / (t1 - t0));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  }

  bool advance(Real f0, Real f1, int depth, bool locate) {
    const IncrementEnd end = attempt(f0, f1);
    if (end == IncrementEnd::singular) return stop(PathOutcome::singular, f0);
    if (!faultless_) return false;
    if (end == IncrementEnd::notConverged) {
      if (depth >= maxHalvings) return stop(PathOutcome::notConverged, f0);
      const Real mid = f0 + (f1 - f0) / 2;
      return advance(f0, mid, depth + 1, locate) && advance(mid, f1, depth + 1, locate);
    }
    if (locate && !yielding_ && anyYielding(model_.trial)) {
      const Real s = onset();
      if (s > 0x1p-20L && s < 1 - 0x1p-20L) {
        const Real cut = f0 + s * (f1 - f0);
        return advance(f0, cut, depth, false) && advance(cut, f1, depth, false);
      }
    }
    accept();
    return true;
  }

  // The increment to f1.
  IncrementEnd attempt(Real f0, Real f1) {
    const LoadStep& step = path_.steps[slot(step_ - 1)];
    state_ = stateBetween(*from_, step.end, f1, fromStrain_);
    return guarded(
        [&] { return solveIncrement(model_, state_, step.duration * (f1 - f0), result_.solves); },
        f0);
  }

  // work(), its faults the path's only where it converged: one given up
  // leaves the flags as they were.
  template <typename Work>
  IncrementEnd guarded(Work work, Real fraction) {
    fexcept_t before;
    fegetexceptflag(&before, analysisFaultFlags);
    feclearexcept(analysisFaultFlags);
    const IncrementEnd end = work();
    if (end == IncrementEnd::converged) {
      if (const auto fault = faultInFlags()) {
        faultless_ = false;
        stop(pathOutcomeOf(*fault), fraction);
      }
    }
    fesetexceptflag(&before, analysisFaultFlags);
    return end;
  }

  Real onset() const {
    Real first = 1;
    for (std::size_t j = 0; j < model_.laws.size(); ++j) {
      if (!model_.laws[j] || !model_.constants[j].plastic || !model_.trial[j].yielding) continue;
      first = std::fmin(first, onsetIn(model_, j));
    }
    return first;
  }

  static bool anyYielding(const std::vector<RingPoint>& points) {
    return std::any_of(points.begin(), points.end(), [](const RingPoint& p) { return p.yielding; });
  }

  void accept() {
    std::swap(model_.accepted, model_.trial);
    yielding_ = anyYielding(model_.accepted);
    reachedStrain_ = model_.solution.axialStrain;
    assembleAccepted(model_, model_.accepted);
  }

  void keepState(InelasticState& state) {
    if (!evaluateWithoutFault(model_, system_, state, result_)) faultless_ = false;
  }

  bool stop(PathOutcome outcome, Real fraction) {
    result_.outcome = outcome;
    result_.stop = {step_, fraction};
    return false;
  }

  RingModel& model_;
  const CylinderSystem& system_;
  const LoadPath& path_;
  const InelasticOptions& options_;
  InelasticResult& result_;
  int step_ = 0;
  const PathState* from_ = nullptr;
  PathState state_;
  Real fromStrain_ = 0, reachedStrain_ = 0;
  bool yielding_ = false, faultless_ = true;
};

}  // namespace

std::string_view pathOutcomeName(PathOutcome outcome) {
  switch (outcome) {
    case PathOutcome::complete:
      return "complete";
    case PathOutcome::singular:
      return "singular";
    case PathOutcome::divisionByZero:
      return "division_by_zero";
    case PathOutcome::overflow:
      return "overflow";
    case PathOutcome::invalidOperation:
      return "invalid_operation";
    case PathOutcome::notConverged:
      return "not_converged";
    case PathOutcome::refused:
      break;
  }
  return "refused";
}

InelasticResult analyseInelastic(const CylinderSystem& system, const InelasticCylinders& cylinders,
                                 const LoadPath& path, const InelasticOptions& options) {
  InelasticResult result;
  if (!anyInelastic(system, cylinders)) {
    elasticEnd(system, cylinders, result);
    return result;
  }
  if (const auto refusal = checkInelastic(system, cylinders, path, options.ringFactor)) {
    result.outcome = PathOutcome::refused;
    result.refusal = *refusal;
    return result;
  }
  auto model = std::make_unique<RingModel>();
  prepareModel(*model, system, cylinders, options.ringFactor);
  bool complete = false;
  auto work = [&] {
    PathRunner runner(*model, system, path, options, result);
    complete = runner.run();
    if (complete && !path.steps.empty()) {
      complete = evaluateWithoutFault(*model, system, result.end, result);
    }
  };
  runMasked(work);
  if (!complete) return result;
  const PathState& last = path.steps.empty() ? path.start : path.steps.back().end;
  if (path.steps.empty() || (noInelasticStrain(*model) && isSystemsOwn(last, system))) {
    elasticEnd(system, cylinders, result);
    if (options.keepSteps && !result.steps.empty()) result.steps.back() = result.end;
  }
  return result;
}

void storeState(const InelasticState& state, CylinderSystem& system) {
  system.stresses = state.stresses;
  system.solution.axialStrain = state.axialStrain;
}

RingErrorEstimate estimateRingError(const CylinderSystem& system,
                                    const InelasticCylinders& cylinders, const LoadPath& path,
                                    const InelasticResult& result,
                                    const InelasticOptions& options) {
  InelasticOptions finer = options;
  finer.keepSteps = false;
  finer.ringFactor = 2 * options.ringFactor;
  const InelasticResult fine = analyseInelastic(system, cylinders, path, finer);
  RingErrorEstimate estimate{fine.outcome, 0};
  if (fine.outcome != PathOutcome::complete) return estimate;
  const StressTables& a = result.end.stresses;
  const StressTables& b = fine.end.stresses;
  Real largest = 0;
  for (int k = 1; k <= system.cylinderCount; ++k) {
    for (int d = 0; d <= system.pointCount; ++d) {
      const std::size_t i = slot(k), p = slot(d);
      largest = std::fmax(largest, std::fabs(a.sigmar[i][p] - b.sigmar[i][p]));
      largest = std::fmax(largest, std::fabs(a.sigmah[i][p] - b.sigmah[i][p]));
      largest = std::fmax(largest, std::fabs(a.sigmaz[i][p] - b.sigmaz[i][p]));
    }
  }
  estimate.largestStressDifference = largest;
  return estimate;
}

}  // namespace coax
