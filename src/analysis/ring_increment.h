// One increment of a path over the ring system (see ring_analysis.h): what
// an analysis holds, sized once for its rings, and the iteration of solves
// that finds the rings' inelastic strains at the increment's end.
#pragma once

#include <vector>

#include "analysis/inelastic_law.h"
#include "analysis/load_path.h"
#include "analysis/return_mapping.h"
#include "analysis/ring_analysis.h"
#include "analysis/ring_system.h"

namespace coax {

// A ring's state at the end of an increment.
struct RingPoint {
  Vector3 strain{};             // inelastic: its radial and hoop values at the midpoint
  Real plastic = 0, creep = 0;  // equivalent
  Vector3 stress{};             // Pa, at the midpoint
  Real yieldStress = 0;         // Pa, there; 0 without yield
  Real peakUtilisation = 0;     // the greatest equivalent over yield stress so far
  bool yielding = false;        // a plastic increment
};

struct RingModel {
  RingLayout layout;
  std::vector<const InelasticLaw*> laws;  // a layer's cylinder's; null: elastic
  std::vector<LayerForms> forms;
  std::vector<ElasticMatrices> elastic;
  std::vector<Vector3> free;            // each layer's uniform free strain at the increment's end
  std::vector<LawConstants> constants;  // each ring's law over the increment
  std::vector<RingPoint> accepted, trial;  // at the start and the end of the increment
  // The rings' strains in the next solve: offset + slope (a, b, axial strain).
  std::vector<Vector3> offset;
  std::vector<Matrix3> slope;
  std::vector<Vector3> predictor;  // the trial stresses of the increment's first solve
  std::vector<RowForms> rows;
  RingLoads loads;
  RingWork work;
  RingSolution solution;
};

// The model of `system` with its cylinders' laws and rings (times
// ringFactor), every ring free of inelastic strain.
void prepareModel(RingModel& model, const CylinderSystem& system,
                  const InelasticCylinders& cylinders, int ringFactor);

enum class IncrementEnd { converged, singular, notConverged };

// The increment from `accepted` to `state` over `duration` seconds, its
// rings' states into `trial` and the system's solution into `solution`;
// `solves` counts the solves.
IncrementEnd solveIncrement(RingModel& model, const PathState& state, Real duration, long& solves);

// The path's first state solved as it is, elastically: its rings' stresses
// at their midpoints (which the first increment's onset of yield is found
// from) and utilisation, their strains as they are.
IncrementEnd solveStart(RingModel& model, const PathState& state, long& solves);

// The rows' forms of every layer, their constants with the rings' strains
// `trial` (as the solution was solved with them).
void assembleAccepted(RingModel& model, const std::vector<RingPoint>& points);

}  // namespace coax
