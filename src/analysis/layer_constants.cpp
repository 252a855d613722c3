#include "analysis/layer_constants.h"

#include "analysis/checked_real.h"

namespace coax {
namespace {

// Every product is formed left to right and every bracket kept, so that the
// constants come out the same to the last bit on every run.
template <typename Number>
LayerConstants constantsOf(const LayerMaterial& material) {
  const Number ea = material.axialModulus;
  const Number et = material.transverseModulus;
  const Number nu12 = material.poisson12;
  const Number nu13 = material.poisson13;
  const Number alphaA = material.axialExpansivity;
  const Number alphaT = material.transverseExpansivity;

  const Number g = ((nu13 * nu13) * et) / ea;
  const Number o = 1.0L / ((1.0L - g) * (1.0L - g) - (nu12 + g) * (nu12 + g));

  const Number c11 = ((ea - (et * nu13) * nu13) * et * o) / ea;
  const Number c12 = ((ea * nu12 + (et * nu13) * nu13) * et * o) / ea;
  const Number c13 = (et * nu13) * (nu12 + 1.0L) * o;
  const Number c33 = (1.0L - nu12 * nu12) * ea * o;
  const Number betaR = (c11 + c12) * alphaT + c13 * alphaA;
  // The axial stress that restraining the free thermal strain produces: the
  // transverse strains reach the axial stress through c13, as in the stress
  // law, so c13 (not c12) belongs in the first term.
  const Number betaZ = (2.0L * c13) * alphaT + c33 * alphaA;
  return LayerConstants{valueOf(c11), valueOf(c12),   valueOf(c13),
                        valueOf(c33), valueOf(betaR), valueOf(betaZ)};
}

}  // namespace

template <typename Number>
LayerConstants layerConstantsOf(const LayerMaterial& material) {
  return constantsOf<Number>(material);
}

template <typename Number>
void computeLayerConstants(CylinderSystem& system) {
  for (int k = 1; k <= system.cylinderCount; ++k) {
    system.layerConstants[k] = constantsOf<Number>(system.layers[k]);
  }
}

template void computeLayerConstants<Real>(CylinderSystem&);
template void computeLayerConstants<CheckedReal>(CylinderSystem&);
template LayerConstants layerConstantsOf<Real>(const LayerMaterial&);
template LayerConstants layerConstantsOf<CheckedReal>(const LayerMaterial&);

}  // namespace coax
