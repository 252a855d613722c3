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
// outer, the last ring's outer too), which are continuous across the rings,
// the axial strain, and the inelastic strain interpolated linearly between
// the rings' midpoints (beyond the outermost ones, extrapolated from the two
// nearest); its hoop and axial stresses follow by Hooke's law. That is
// second order at every point, where a ring's own hoop and axial stresses
// jump by a first-order amount at each of its radii. Between a yielded ring
// and one untouched the strain falls to nothing at the yield front, with
// the kink it has there; another kink (a front of reverse yielding) leaves
// the points within a ring of it first order. At a core's axis the radial
// and hoop strains are equal. The equivalent strains at the points are
// interpolated alike.
void evaluateState(const RingModel& model, const CylinderSystem& system, InelasticState& state);

}  // namespace coax
