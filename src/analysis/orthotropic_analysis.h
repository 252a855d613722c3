// The processed case with cylindrically orthotropic cylinders among its
// cylinders: the same unknowns and equations as the processed analysis, each
// orthotropic cylinder's terms from its closed form (orthotropic_layer.h)
// and every other cylinder's from u = a r + b / r.
#pragma once

#include "analysis/orthotropic_layer.h"
#include "model/cylinder_system.h"

namespace coax {

bool anyOrthotropic(const CylinderSystem& system);

// Cylinder k's layer (its processing.orthotropic slot active): the reference
// radius is a core's outer radius, else the geometric mean of the wall's.
template <typename Number = Real>
OrthotropicLayer orthotropicLayerOf(const CylinderSystem& system, int k);

// As analyseProcessed, for a system with an orthotropic cylinder. A solid
// orthotropic core's stresses at the axis are their limits there, which are
// infinite where lambda < 1.
template <typename Number = Real>
bool analyseOrthotropic(CylinderSystem& system, bool withStresses);

// u of solved cylinder k at radius r, in metres, in either form, of the
// system's solution or of another one of the same cylinders.
Real radialDisplacement(const CylinderSystem& solved, const DisplacementSolution& solution, int k,
                        Real r);
inline Real radialDisplacement(const CylinderSystem& solved, int k, Real r) {
  return radialDisplacement(solved, solved.solution, k, r);
}

// The axial force of solved orthotropic cylinder k over pi: twice the
// integral of sigma_z r dr across its wall.
Real orthotropicAxialForce(const CylinderSystem& solved, int k);

}  // namespace coax
