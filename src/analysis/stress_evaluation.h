// The three stress components at the sample radii of every cylinder.
#pragma once

#include <array>

#include "model/cylinder_system.h"

namespace coax {

// Stands in for the exact zero radius at the centre of a solid core, where
// b = 0, so that 0 / 0 is never formed in b / r^2; it changes no stress.
inline constexpr Real centreRadius = 1e-7L;

// Point `point` (0..pointCount) of cylinder `cylinder`, in metres: the
// points divide the cylinder's wall evenly, from its inner radius (0 for the
// core) to its outer one. The stresses and the result files use these.
Real sampleRadius(const CylinderSystem& system, int cylinder, int point);

// The units every table of results prints, converted as the result files
// convert them: a sample radius in microns, a stress in MPa.
inline constexpr Real micronsPerMetre = 1000000;
inline constexpr Real megapascalsPerPascal = 1e-6L;
inline Real sampleRadiusMicrons(const CylinderSystem& system, int cylinder, int point) {
  return sampleRadius(system, cylinder, point) * micronsPerMetre;
}
inline Real inMegapascals(Real pascals) { return pascals * megapascalsPerPascal; }

// Fills points 0..pointCount of cylinders 1..cylinderCount of the tables,
// computed in `Number` (Real, or CheckedReal to look at every operation's
// faults). It allocates and holds nothing, so a fault that traps may abandon
// it anywhere.
template <typename Number = Real>
void evaluateStresses(CylinderSystem& system);

// The three stresses of one sample point, in Pa.
struct PointStresses {
  Real r = 0, theta = 0, z = 0;
};

// The cylinders whose tables hold only points 0, 1, pointCount - 1 and
// pointCount.
struct SampledEnds {
  std::array<bool, cylinderSlots + 1> only{};
};

// evaluateStresses for a caller that needs the tables only where the summary
// takes them: a cylinder whose radial and hoop stresses are a + b/r² forms
// (monotonic in q = b/r², which the rounded sample radii keep in order) gets
// its two ends and their neighbours, provided no operation at the points
// between could fault; the others (a form of another kind must be added
// here as such) get every point. Computed in Real.
void evaluateStressEnds(CylinderSystem& system, SampledEnds& ends);

// The stresses of a sample point of a cylinder that evaluateStressEnds left
// out, computed as evaluateStresses computes them.
PointStresses stressesAt(const CylinderSystem& system, int cylinder, int point);

// Over the sample points of a cylinder that evaluateStressEnds sampled at its
// ends: `error` bounds the difference between the computed radial or hoop
// stress and the exact value of its form at the same (rounded) q, and
// `magnitude` bounds both, in Pa.
struct StressBound {
  Real error = 0;
  Real magnitude = 0;
};
StressBound stressBound(const CylinderSystem& system, int cylinder);

// The bound for a form whose terms' magnitudes add up to at most `terms`:
// each term passes at most five roundings of 2^-64 and one gradual
// underflow; the margins cover the roundings of the bound itself.
inline StressBound stressBoundOf(Real terms) {
  constexpr Real margin = 1 + 0x1p-40L;
  constexpr Real underflow = 0x1p-16370L;
  return {8 * 0x1p-64L * terms * margin + underflow, terms * margin};
}

}  // namespace coax
