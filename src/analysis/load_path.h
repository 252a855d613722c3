// The history of an inelastic problem: a sequence of states, each the
// elastic problem at one point of the path (every cylinder's constants, free
// strain and temperature, and the loads), reached in increments and over a
// duration (for creep). Between two states every value is linear in the
// step's fraction.
#pragma once

#include <array>
#include <vector>

#include "analysis/orthotropic_layer.h"
#include "model/cylinder_system.h"

namespace coax {

// One cylinder at one state: its constants as nine (a six-constant material
// with radial = hoop, orthotropicOf), the strain it would take free of
// stress (thermal and misfit, from its stress-free state) and its
// temperature, which its inelastic law is taken at.
struct CylinderState {
  OrthotropicMaterial material;
  OrthotropicFreeStrain free;
  Real temperature = 0;  // K; 0 where the problem has none (temperature changes only)
};

struct PathState {
  std::array<CylinderState, cylinderSlots + 1> cylinders{};  // slots 1..N
  Real internalPressure = 0;                                 // Pa, on the bore
  Real appliedRadialStress = 0;                              // Pa, at the outer surface
  Real appliedAxialStress = 0;                               // Pa, over the cross-section
  EndCondition ends = EndCondition::forceBalance;
  Real prescribedAxialStrain = 0;  // with EndCondition::prescribedStrain
  bool closedEnds = false;
};

// The state of the final problem of `system` (processed or the textbook
// one), every cylinder at `temperature`.
PathState pathStateOf(const CylinderSystem& system, Real temperature);

// The stress-free state of `end`: its constants and end condition, every
// free strain and load 0 (a prescribed axial strain too), every cylinder at
// `temperature`.
PathState stressFreeState(const PathState& end, Real temperature);

// `from` and `to` at `fraction` of the way, every value linear. The end
// condition is `to`'s over the whole step; where `from` had none, the
// axial strain it starts from is `startStrain` (the path's, where it
// prescribes one from there on).
PathState stateBetween(const PathState& from, const PathState& to, Real fraction, Real startStrain);

inline constexpr int defaultIncrements = 20;
inline constexpr int maxIncrements = 10000;  // of one step

struct LoadStep {
  PathState end;
  Real duration = 0;   // s, for creep; 0: no time passes
  int increments = 0;  // 1..maxIncrements; 0: defaultIncrements
};

// The path starts at `start`, with no inelastic strain, and ends at its last
// step's end.
struct LoadPath {
  PathState start;
  std::vector<LoadStep> steps;
};

// The straight path from `start` to `end` in one step of `increments`.
LoadPath straightPath(const PathState& start, const PathState& end, int increments = 0);

}  // namespace coax
