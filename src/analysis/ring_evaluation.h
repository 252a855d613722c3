// A solved increment of the ring system as a state of the path: the
// stresses and equivalent strains at every cylinder's sample points, each
// inelastic cylinder's greatest strains and yielded part, the forces and the
// displacements of the bore and the outer surface.
#pragma once

#include "analysis/ring_analysis.h"
#include "analysis/ring_increment.h"

namespace coax {

// The state of `model`'s accepted increment (its rows assembled with the
// accepted strains, its solution that increment's) at the sample points of
// `system`. An inelastic cylinder's point takes the radial stress and the
// displacement of the ring it lies in (from its inner radius up to its
// outer, the last ring's outer too) and its hoop and axial stresses by
// Hooke's law from them, the axial strain and the inelastic strain
// interpolated linearly between the rings' midpoints (beyond the outermost
// ones, extrapolated from the two nearest): second order at every point,
// where the ring's own hoop and axial stresses jump by a first-order amount
// at each of its radii. At the axis the radial and hoop strains are equal.
void evaluateState(const RingModel& model, const CylinderSystem& system, InelasticState& state);

}  // namespace coax
