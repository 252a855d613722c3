// The extremes of each cylinder's stresses over its sample points, in MPa,
// as a loop over its tables in order takes them, bit for bit.
#pragma once

#include "analysis/stress_evaluation.h"
#include "model/cylinder_system.h"

namespace coax {

struct PointStress {
  Real r, theta, z;  // MPa
};

// A sample point's stresses from the tables, converted as the result files
// convert them.
PointStress stressAt(const CylinderSystem& system, int cylinder, int point);

struct CylinderExtremes {
  PointStress least, greatest;
  Real twiceSquaredMises = 0;  // the root is taken once, of the greatest
  Real tresca = 0;
};

// Over cylinder c's points; with `ends` (from evaluateStressEnds), for a
// cylinder whose tables hold only its ends, taken there when that provably
// gives what every point would, bit for bit, and from every point otherwise.
CylinderExtremes extremesOf(const CylinderSystem& system, const SampledEnds* ends, int c);

}  // namespace coax
