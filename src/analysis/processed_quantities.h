// What the derived quantities take of a processed coating or tube, and the
// unit load cases of the effective properties when there is a bore.
#pragma once

#include "analysis/orthotropic_cylinder.h"
#include "model/cylinder_system.h"

namespace coax {

// u at the outer surface, in metres, of the system's solution or of another
// one of the same cylinders.
Real outerDisplacement(const CylinderSystem& system, const DisplacementSolution& solution);

// u of cylinder 1 at the bore, in metres.
Real boreDisplacement(const CylinderSystem& solved);

// The axial force over the cross-section (the bore excluded), in Pa; an
// orthotropic cylinder's force terms taken from `kept` (or kept there) when
// one is given.
Real meanAxialStress(const CylinderSystem& solved, OrthotropicKept* kept = nullptr);

// Sets `scratch`, whose cylinders and bore are in place, up for one unit load
// case of the effective properties: free ends, no pressure, the free strains
// of the temperature change; without a bore or an orthotropic cylinder
// (whose constants are in place too), the textbook problem.
void setUnitLoadCase(CylinderSystem& scratch, const LoadCase& load);

}  // namespace coax
