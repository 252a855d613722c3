#include "analysis/load_path.h"

#include <cstddef>

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

Real between(Real from, Real to, Real fraction) { return from + fraction * (to - from); }

OrthotropicMaterial materialBetween(const OrthotropicMaterial& a, const OrthotropicMaterial& b,
                                    Real f) {
  return {between(a.radialModulus, b.radialModulus, f),
          between(a.hoopModulus, b.hoopModulus, f),
          between(a.axialModulus, b.axialModulus, f),
          between(a.nuRTheta, b.nuRTheta, f),
          between(a.nuZR, b.nuZR, f),
          between(a.nuZTheta, b.nuZTheta, f),
          between(a.radialExpansivity, b.radialExpansivity, f),
          between(a.hoopExpansivity, b.hoopExpansivity, f),
          between(a.axialExpansivity, b.axialExpansivity, f)};
}

// The free strain of a cylinder of the textbook problem, or of a processed
// one that is not orthotropic: the same radially and in the hoop direction.
OrthotropicFreeStrain transverseFree(const CylinderSystem& system, int k) {
  if (!system.processing.active) {
    const LayerMaterial& m = system.layers[slot(k)];
    const Real change = system.loadCase.temperatureChange;
    const Real transverse = m.transverseExpansivity * change;
    return {transverse, transverse, m.axialExpansivity * change};
  }
  const FreeStrain& f = system.processing.freeStrain[slot(k)];
  return {f.transverse, f.transverse, f.axial};
}

}  // namespace

PathState pathStateOf(const CylinderSystem& system, Real temperature) {
  PathState state;
  const ProcessedCase& p = system.processing;
  for (int k = 1; k <= system.cylinderCount; ++k) {
    CylinderState& cylinder = state.cylinders[slot(k)];
    const OrthotropicCylinder& orthotropic = p.orthotropic[slot(k)];
    if (p.active && orthotropic.active) {
      cylinder.material = orthotropic.material;
      cylinder.free = {orthotropic.radialFreeStrain, orthotropic.hoopFreeStrain,
                       orthotropic.axialFreeStrain};
    } else {
      cylinder.material = orthotropicOf(system.layers[slot(k)]);
      cylinder.free = transverseFree(system, k);
    }
    cylinder.temperature = temperature;
  }
  state.appliedRadialStress = system.loadCase.appliedRadialStress;
  state.appliedAxialStress = system.loadCase.appliedAxialStress;
  if (p.active) {
    state.internalPressure = p.internalPressure;
    state.ends = p.ends;
    state.prescribedAxialStrain = p.prescribedAxialStrain;
    state.closedEnds = p.closedEnds;
  }
  return state;
}

PathState stressFreeState(const PathState& end, Real temperature) {
  PathState state;
  for (std::size_t k = 0; k < state.cylinders.size(); ++k) {
    state.cylinders[k].material = end.cylinders[k].material;
    state.cylinders[k].temperature = temperature;
  }
  state.ends = end.ends;
  state.closedEnds = end.closedEnds;
  return state;
}

PathState stateBetween(const PathState& from, const PathState& to, Real f, Real startStrain) {
  // A step's end exactly, whatever the rounding of the forms below.
  if (f == 1) return to;
  PathState state = to;
  for (std::size_t k = 0; k < state.cylinders.size(); ++k) {
    const CylinderState& a = from.cylinders[k];
    const CylinderState& b = to.cylinders[k];
    CylinderState& c = state.cylinders[k];
    c.material = materialBetween(a.material, b.material, f);
    c.free = {between(a.free.radial, b.free.radial, f), between(a.free.hoop, b.free.hoop, f),
              between(a.free.axial, b.free.axial, f)};
    c.temperature = between(a.temperature, b.temperature, f);
  }
  state.internalPressure = between(from.internalPressure, to.internalPressure, f);
  state.appliedRadialStress = between(from.appliedRadialStress, to.appliedRadialStress, f);
  state.appliedAxialStress = between(from.appliedAxialStress, to.appliedAxialStress, f);
  const Real strainFrom =
      from.ends == EndCondition::prescribedStrain ? from.prescribedAxialStrain : startStrain;
  state.prescribedAxialStrain = between(strainFrom, to.prescribedAxialStrain, f);
  return state;
}

LoadPath straightPath(const PathState& start, const PathState& end, int increments) {
  return LoadPath{start, {LoadStep{end, 0, increments}}};
}

}  // namespace coax
