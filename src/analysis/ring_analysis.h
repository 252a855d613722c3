// Yield and creep along a load path, by radial rings: each inelastic
// cylinder is cut into rings, each a layer of the ring system (see
// ring_system.h) with an inelastic strain of its own, and every increment of
// the path is solved by successive elastic solutions of the whole system,
// the rings' strains from their return mapping (return_mapping.h) at their
// representative radii (the midpoints), until they agree.
//
// Each solve takes every ring's inelastic strain as its return mapping
// linearised about the last solve (the consistent tangent): the solves are
// then Newton's, quadratic once the yielded rings settle, where solves that
// take the last strains as they are converge at the rate E / (E + H), some
// thousands of solves an increment for a lightly hardening metal. The
// linearised strain of a ring is in its own a, b and the axial strain, so the
// system keeps its band and each solve costs O(rings).
//
// An increment has converged when no ring's strain differs from what its
// return mapping gives for the solution by more than ringTolerance times the
// greatest strain of the rings (elastic or inelastic); or, once the change
// no longer falls, by no more than ringFloorTolerance times it: the trial
// stress of a long step of steep creep is many times its returned stress,
// which keeps the rounding of the trial, and the law multiplies that by its
// exponent (10^6 relaxation times in 20 increments, n = 10, stop some 2^-48
// of the strain apart). An increment whose strains grow past 2^30 times the
// elastic strain of its first trial, or whose rows become singular (a
// mechanism: a load beyond collapse), or that takes more than 60 solves, has
// not converged, and is halved, down to 2^-maxHalvings of itself; then the
// path stops there. One that starts with no ring yielding and ends with one
// yielding is cut where the first ring reaches yield, its trial stress taken
// linear over the increment; increments never straddle a yield row's
// temperature, so that the yield stress is linear within each, and of a
// straight stress path in a convex yield surface an increment whose ends are
// within it lies within it.
//
// The method's error: second order in the ring width (the law taken at the
// midpoints, and the sample points' stresses as ring_evaluation.h takes
// them); backward Euler, first order in the increments where the flow
// direction turns within an increment (exact for a Tresca face and for
// proportional flow) and for the transients of creep (the steady state of a
// long hold is exact whatever the increments). estimateRingError gives the
// rings' error of a result. With defaultRings the stresses of Hill's tube
// (b = 2a, partly plastic) are within 3e-4 of its yield stress and its
// front within 1e-3 of its bore radius.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/inelastic_check.h"
#include "analysis/inelastic_law.h"
#include "analysis/load_path.h"
#include "model/cylinder_system.h"

namespace coax {

inline constexpr Real ringTolerance = 0x1p-54L;       // 512 units in the last place
inline constexpr Real ringFloorTolerance = 0x1p-36L;  // where rounding keeps it from that
inline constexpr int maxHalvings = 20;

enum class PathOutcome {
  complete,
  singular,  // as analyse tells it
  divisionByZero,
  overflow,
  invalidOperation,
  notConverged,  // an increment that converged at no subdivision: beyond collapse, or no solution
  refused,       // inputs the analysis does not take (see InelasticRefusal)
};

// "complete", "singular", "division_by_zero", "overflow",
// "invalid_operation", "not_converged", "refused".
std::string_view pathOutcomeName(PathOutcome outcome);

// An inelastic cylinder's share of a state.
struct CylinderInelastic {
  bool inelastic = false;
  Real plasticStrain = 0, creepStrain = 0;  // the greatest equivalent strains
  // The yielded part's bounds (m), where any ring has yielded: the outermost
  // yielded ring's midpoint and the first elastic ring's, refined to where
  // the elastic rings' greatest utilisation (equivalent over yield stress)
  // so far, extrapolated linearly from the two nearest, reaches 1.
  bool yielded = false;
  Real yieldedInner = 0, yieldedOuter = 0;
  Real axialForce = 0;  // its axial force over pi (N): twice the integral of sigma_z r dr
};

using PointTable = std::array<std::array<Real, maxPoints + 1>, cylinderSlots + 1>;

struct InelasticState {
  StressTables stresses;  // Pa, at each cylinder's sample points, as the elastic analysis's
  PointTable plasticStrain{}, creepStrain{};  // equivalent, at the same points
  std::array<CylinderInelastic, cylinderSlots + 1> cylinders{};
  Real axialStrain = 0;
  Real boreDisplacement = 0, outerDisplacement = 0;  // m
  Real meanAxialStress = 0;  // Pa: the axial force over the cross-section (the bore excluded)
};

// Where a path that did not converge stopped: its step (1..) and the
// fraction of it reached.
struct PathStop {
  int step = 0;
  Real fraction = 0;
};

struct InelasticOptions {
  bool keepSteps = false;  // a state at the end of every step
  int ringFactor = 1;      // every cylinder's rings times this
};

struct InelasticResult {
  PathOutcome outcome = PathOutcome::complete;
  InelasticRefusal refusal;
  PathStop stop;
  InelasticState end;                 // complete: the state at the end of the path
  std::vector<InelasticState> steps;  // with keepSteps, one a step reached
  long solves = 0;                    // of the ring system, all increments together
};

// The path of `system`'s inelastic cylinders, which ends at `system`'s own
// problem. Without an inelastic cylinder: analyse's result of `system` (the
// steps not solved). A path on which no ring took an inelastic strain ends
// with analyse's result of `system` too, bit for bit, where its last state
// is `system`'s own (the same constants, free strains and loads). The faults
// are those of the increments taken (an increment given up and halved
// leaves none); of several kinds in one, the invalid operation, then the
// division by zero, then the overflow.
InelasticResult analyseInelastic(const CylinderSystem& system, const InelasticCylinders& cylinders,
                                 const LoadPath& path, const InelasticOptions& options = {});

// The state's stresses and axial strain into `system` (of the same
// cylinders and points), for the summary and the derived quantities. Its
// displacements and forces are the state's own (boreDisplacement, ...): the
// a and b of `system`'s solution are those of no inelastic cylinder.
void storeState(const InelasticState& state, CylinderSystem& system);

// The discretisation error of a complete result: the path solved again with
// twice the rings, and the greatest difference of any stress at any sample
// point of the two ends (Pa). Of a method of second order the result's own
// error is about 4/3 of it. The outcome is the second solution's.
struct RingErrorEstimate {
  PathOutcome outcome = PathOutcome::complete;
  Real largestStressDifference = 0;
};
RingErrorEstimate estimateRingError(const CylinderSystem& system,
                                    const InelasticCylinders& cylinders, const LoadPath& path,
                                    const InelasticResult& result,
                                    const InelasticOptions& options = {});

}  // namespace coax
