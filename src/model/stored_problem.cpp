#include "model/stored_problem.h"

#include <string_view>

namespace coax {
namespace {

constexpr Real micrometre = 1e-6L;
constexpr Real megapascal = 1e6L;

void setLayer(LayerMaterial& layer, std::string_view name, Real axialModulus,
              Real transverseModulus, Real poisson12, Real poisson13, Real axialExpansivity,
              Real transverseExpansivity) {
  layer.materialName.assign(name);
  layer.axialModulus = axialModulus;
  layer.transverseModulus = transverseModulus;
  layer.poisson12 = poisson12;
  layer.poisson13 = poisson13;
  layer.axialExpansivity = axialExpansivity;
  layer.transverseExpansivity = transverseExpansivity;
}

}  // namespace

Real radiusFromMicrons(Real microns) { return microns * micrometre; }
Real stressFromMegapascals(Real megapascals) { return megapascals * megapascal; }

// Literal SI values: converting 4.34 through 1e-6 would differ in the last
// bit, and the result files show it.
void storeDefaultSystem(CylinderSystem& system) {
  system.cylinderCount = 2;
  system.outerRadius[1] = 1.5e-5L;
  setLayer(system.layers[1], "graphite", 226e9L, 22e9L, 0.42L, 0.3L, -1.5e-6L, 27e-6L);
  system.outerRadius[2] = 7.5e-5L;
  setLayer(system.layers[2], "SiC", 400e9L, 400e9L, 0.19L, 0.19L, 4.34e-6L, 4.34e-6L);
}

}  // namespace coax
