#include "analysis/processed_quantities.h"

#include <cstddef>

#include "analysis/layer_kinds.h"
#include "analysis/orthotropic_cylinder.h"

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

}  // namespace

Real outerDisplacement(const CylinderSystem& system, const DisplacementSolution& solution) {
  const int n = system.cylinderCount;
  return layerDisplacement(system, solution, n, system.outerRadius[slot(n)]);
}

Real boreDisplacement(const CylinderSystem& solved) {
  return layerDisplacement(solved, solved.solution, 1, solved.outerRadius[0]);
}

// The cylinders' axial forces over the cross-section.
Real meanAxialStress(const CylinderSystem& solved, OrthotropicKept* kept) {
  const auto& r = solved.outerRadius;
  const int n = solved.cylinderCount;
  Real force = 0;
  for (int k = 1; k <= n; ++k) force = layerAxialForce(solved, k, kept) + force;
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
