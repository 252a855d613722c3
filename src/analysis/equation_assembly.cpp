#include "analysis/equation_assembly.h"

namespace coax {
namespace {

// The unknowns, in the order of the columns: a[1..N], b[2..N], the axial
// strain. Cylinder 1 has no b column because the solid core has no 1/r term.
int aColumn(int k) { return k; }
int bColumn(int n, int k) { return n + k - 1; }
int strainColumn(int n) { return 2 * n; }

Real stiffnessSum(const LayerConstants& layer) { return layer.c11 + layer.c12; }

// Radial displacement continuous at r[k]: a[k] r + b[k]/r = a[k+1] r + b[k+1]/r.
void writeDisplacementRow(CylinderSystem& system, int k) {
  const int n = system.cylinderCount;
  const Real r = system.outerRadius[k];
  auto& row = system.equations.coefficientMatrix[k];
  row[aColumn(k)] = r;
  row[aColumn(k + 1)] = -r;
  if (k > 1) row[bColumn(n, k)] = 1.0L / r;
  row[bColumn(n, k + 1)] = (-1.0L) / r;
  system.equations.rightHandSide[k] = 0.0L;
}

// Radial stress continuous at r[k], between cylinders k and k + 1.
void writeRadialStressRow(CylinderSystem& system, int k) {
  const int n = system.cylinderCount;
  const Real r = system.outerRadius[k];
  const LayerConstants& inner = system.layerConstants[k];
  const LayerConstants& outer = system.layerConstants[k + 1];
  auto& row = system.equations.coefficientMatrix[n + k];
  row[aColumn(k)] = stiffnessSum(inner);
  row[aColumn(k + 1)] = -stiffnessSum(outer);
  if (k > 1) row[bColumn(n, k)] = (inner.c12 - inner.c11) / (r * r);
  row[bColumn(n, k + 1)] = (outer.c11 - outer.c12) / (r * r);
  row[strainColumn(n)] = inner.c13 - outer.c13;
  system.equations.rightHandSide[n + k] =
      (inner.betaR - outer.betaR) * system.loadCase.temperatureChange;
}

// Radial stress of the outermost cylinder at its surface equals the applied one.
void writeOuterSurfaceRow(CylinderSystem& system) {
  const int n = system.cylinderCount;
  const Real r = system.outerRadius[n];
  const LayerConstants& layer = system.layerConstants[n];
  auto& row = system.equations.coefficientMatrix[n];
  row[aColumn(n)] = stiffnessSum(layer);
  row[bColumn(n, n)] = (layer.c12 - layer.c11) / (r * r);
  row[strainColumn(n)] = layer.c13;
  system.equations.rightHandSide[n] =
      layer.betaR * system.loadCase.temperatureChange + system.loadCase.appliedRadialStress;
}

// The axial force the cylinders carry balances the applied axial stress over
// the whole cross-section (both divided by pi).
void writeAxialForceRow(CylinderSystem& system) {
  const int n = system.cylinderCount;
  const auto& r = system.outerRadius;
  const Real deltaT = system.loadCase.temperatureChange;
  auto& row = system.equations.coefficientMatrix[strainColumn(n)];
  Real& rhs = system.equations.rightHandSide[strainColumn(n)];
  row[strainColumn(n)] = 0.0L;
  rhs = (system.loadCase.appliedAxialStress * r[n]) * r[n];
  for (int k = 1; k <= n; ++k) {
    const LayerConstants& layer = system.layerConstants[k];
    const Real area = r[k] * r[k] - r[k - 1] * r[k - 1];
    row[aColumn(k)] = (layer.c13 * 2.0L) * area;
    row[strainColumn(n)] = layer.c33 * area + row[strainColumn(n)];
    rhs = (layer.betaZ * area) * deltaT + rhs;
  }
}

}  // namespace

void clearEquations(CylinderSystem& system) {
  system.equations.equationCount = static_cast<Integer>(2 * system.cylinderCount);
  for (auto& row : system.equations.coefficientMatrix) row.fill(0.0L);
}

void assembleEquations(CylinderSystem& system) {
  const int n = system.cylinderCount;
  writeDisplacementRow(system, 1);
  writeRadialStressRow(system, 1);
  for (int k = 2; k <= n - 1; ++k) {
    writeDisplacementRow(system, k);
    writeRadialStressRow(system, k);
  }
  writeOuterSurfaceRow(system);
  writeAxialForceRow(system);
}

}  // namespace coax
