#include "analysis/stress_evaluation.h"

namespace coax {
namespace {

// Stands in for the exact zero radius at the centre of the core, where
// b[1] = 0, so that 0 / 0 is never formed; it changes no stress.
constexpr Real centreRadius = 1e-7L;

}  // namespace

Real sampleRadius(const CylinderSystem& system, int cylinder, int point) {
  const Real inner = system.outerRadius[static_cast<std::size_t>(cylinder - 1)];
  const Real step = (system.outerRadius[static_cast<std::size_t>(cylinder)] - inner) /
                    static_cast<Real>(system.pointCount);
  return static_cast<Real>(point) * step + inner;
}

namespace {

void evaluateCylinder(CylinderSystem& system, int i) {
  const LayerConstants& layer = system.layerConstants[i];
  const Real a = system.solution.a[i];
  const Real b = system.solution.b[i];
  const Real strain = system.solution.axialStrain;
  const Real deltaT = system.loadCase.temperatureChange;
  StressTables& tables = system.stresses;
  for (int d = 0; d <= system.pointCount; ++d) {
    Real rho = sampleRadius(system, i, d);
    if (rho == 0.0L) rho = centreRadius;
    const Real q = b / (rho * rho);
    tables.sigmar[i][d] =
        layer.c11 * (a - q) + layer.c12 * (a + q) + layer.c13 * strain - layer.betaR * deltaT;
    tables.sigmah[i][d] =
        layer.c11 * (a + q) + layer.c12 * (a - q) + layer.c13 * strain - layer.betaR * deltaT;
    // Radial plus hoop strain is 2a, which reaches the axial stress through c13.
    tables.sigmaz[i][d] = 2.0L * layer.c13 * a + layer.c33 * strain - layer.betaZ * deltaT;
  }
}

}  // namespace

void evaluateStresses(CylinderSystem& system) {
  for (int i = 1; i <= system.cylinderCount; ++i) evaluateCylinder(system, i);
}

}  // namespace coax
