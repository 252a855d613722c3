#include "analysis/layer_constants.h"

namespace coax {
namespace {

// Every product is formed left to right and every bracket kept, so that the
// constants come out the same to the last bit on every run.
LayerConstants constantsOf(const LayerMaterial& material) {
  const Real ea = material.axialModulus;
  const Real et = material.transverseModulus;
  const Real nu12 = material.poisson12;
  const Real nu13 = material.poisson13;

  const Real g = ((nu13 * nu13) * et) / ea;
  const Real o = 1.0L / ((1.0L - g) * (1.0L - g) - (nu12 + g) * (nu12 + g));

  LayerConstants constants;
  constants.c11 = ((ea - (et * nu13) * nu13) * et * o) / ea;
  constants.c12 = ((ea * nu12 + (et * nu13) * nu13) * et * o) / ea;
  constants.c13 = (et * nu13) * (nu12 + 1.0L) * o;
  constants.c33 = (1.0L - nu12 * nu12) * ea * o;
  constants.betaR = (constants.c11 + constants.c12) * material.transverseExpansivity +
                    constants.c13 * material.axialExpansivity;
  // The axial stress that restraining the free thermal strain produces: the
  // transverse strains reach the axial stress through c13, as in the stress
  // law, so c13 (not c12) belongs in the first term.
  constants.betaZ = (2.0L * constants.c13) * material.transverseExpansivity +
                    constants.c33 * material.axialExpansivity;
  return constants;
}

}  // namespace

void computeLayerConstants(CylinderSystem& system) {
  for (int k = 1; k <= system.cylinderCount; ++k) {
    system.layerConstants[k] = constantsOf(system.layers[k]);
  }
}

}  // namespace coax
