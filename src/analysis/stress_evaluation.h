// The three stress components at the sample radii of every cylinder.
#pragma once

#include "model/cylinder_system.h"

namespace coax {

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

// Fills points 0..pointCount of cylinders 1..cylinderCount of the tables.
void evaluateStresses(CylinderSystem& system);

}  // namespace coax
