#include "analysis/processed_quantities.h"

#include <cstddef>

#include "analysis/orthotropic_cylinder.h"

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

}  // namespace

// a r + b / r unless the outer cylinder is orthotropic.
Real outerDisplacement(const CylinderSystem& system, const DisplacementSolution& solution) {
  const int n = system.cylinderCount;
  const Real r = system.outerRadius[slot(n)];
  if (system.processing.orthotropic[slot(n)].active) {
    return radialDisplacement(system, solution, n, r);
  }
  return solution.a[slot(n)] * r + solution.b[slot(n)] / r;
}

Real boreDisplacement(const CylinderSystem& solved) {
  const Real bore = solved.outerRadius[0];
  if (solved.processing.orthotropic[1].active) return radialDisplacement(solved, 1, bore);
  return solved.solution.a[1] * bore + solved.solution.b[1] / bore;
}

// The axial stresses (the same at every point of a cylinder) weighted by the
// cylinders' cross-sections.
Real meanAxialStress(const CylinderSystem& solved, OrthotropicKept* kept) {
  const auto& r = solved.outerRadius;
  const int n = solved.cylinderCount;
  Real force = 0;
  for (int k = 1; k <= n; ++k) {
    // An orthotropic cylinder's axial stress changes with the radius.
    if (solved.processing.orthotropic[slot(k)].active) {
      force = orthotropicAxialForce(solved, k, kept) + force;
      continue;
    }
    const Real area = r[slot(k)] * r[slot(k)] - r[slot(k - 1)] * r[slot(k - 1)];
    force = solved.stresses.sigmaz[slot(k)][0] * area + force;
  }
  return force / (r[slot(n)] * r[slot(n)] - r[0] * r[0]);
}

void setUnitLoadCase(CylinderSystem& scratch, const LoadCase& load) {
  scratch.loadCase = load;
  ProcessedCase& processed = scratch.processing;
  processed.active = scratch.outerRadius[0] != 0 || anyOrthotropic(scratch);
  if (!processed.active) return;
  for (int k = 1; k <= scratch.cylinderCount; ++k) {
    const LayerMaterial& layer = scratch.layers[slot(k)];
    processed.freeStrain[slot(k)] = {layer.transverseExpansivity * load.temperatureChange,
                                     layer.axialExpansivity * load.temperatureChange};
    OrthotropicCylinder& orthotropic = processed.orthotropic[slot(k)];
    const OrthotropicMaterial& m = orthotropic.material;
    orthotropic.radialFreeStrain = m.radialExpansivity * load.temperatureChange;
    orthotropic.hoopFreeStrain = m.hoopExpansivity * load.temperatureChange;
    orthotropic.axialFreeStrain = m.axialExpansivity * load.temperatureChange;
  }
  processed.internalPressure = 0;
  processed.ends = EndCondition::forceBalance;
  processed.prescribedAxialStrain = 0;
  processed.closedEnds = false;
}

}  // namespace coax
