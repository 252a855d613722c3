#include "analysis/equation_assembly.h"

#include "analysis/checked_real.h"

namespace coax {
namespace {

// The unknowns, in the order of the columns: a[1..N], b[2..N], the axial
// strain. Cylinder 1 has no b column because the solid core has no 1/r term.
int aColumn(int k) { return k; }
int bColumn(int n, int k) { return n + k - 1; }
int strainColumn(int n) { return 2 * n; }

// A cylinder's constants and the loads, each taken as a Number, so that
// every operation below is one of Number's.
template <typename Number>
struct Constants {
  explicit Constants(const LayerConstants& layer)
      : c11(layer.c11),
        c12(layer.c12),
        c13(layer.c13),
        c33(layer.c33),
        betaR(layer.betaR),
        betaZ(layer.betaZ) {}
  Number c11, c12, c13, c33, betaR, betaZ;
};

template <typename Number>
struct Loads {
  explicit Loads(const LoadCase& loads)
      : temperatureChange(loads.temperatureChange),
        appliedAxialStress(loads.appliedAxialStress),
        appliedRadialStress(loads.appliedRadialStress) {}
  Number temperatureChange, appliedAxialStress, appliedRadialStress;
};

template <typename Number>
Real stiffnessSum(const Constants<Number>& layer) {
  return valueOf(layer.c11 + layer.c12);
}

// Radial displacement continuous at r[k]: a[k] r + b[k]/r = a[k+1] r + b[k+1]/r.
template <typename Number>
void writeDisplacementRow(CylinderSystem& system, int k) {
  const int n = system.cylinderCount;
  const Number r = system.outerRadius[k];
  auto& row = system.equations.coefficientMatrix[k];
  row[aColumn(k)] = valueOf(r);
  row[aColumn(k + 1)] = valueOf(-r);
  if (k > 1) row[bColumn(n, k)] = valueOf(1.0L / r);
  row[bColumn(n, k + 1)] = valueOf((-1.0L) / r);
  system.equations.rightHandSide[k] = 0.0L;
}

// Radial stress continuous at r[k], between cylinders k and k + 1.
template <typename Number>
void writeRadialStressRow(CylinderSystem& system, int k) {
  const int n = system.cylinderCount;
  const Number r = system.outerRadius[k];
  const Constants<Number> inner(system.layerConstants[k]);
  const Constants<Number> outer(system.layerConstants[k + 1]);
  const Loads<Number> loads(system.loadCase);
  auto& row = system.equations.coefficientMatrix[n + k];
  row[aColumn(k)] = stiffnessSum(inner);
  row[aColumn(k + 1)] = -stiffnessSum(outer);
  if (k > 1) row[bColumn(n, k)] = valueOf((inner.c12 - inner.c11) / (r * r));
  row[bColumn(n, k + 1)] = valueOf((outer.c11 - outer.c12) / (r * r));
  row[strainColumn(n)] = valueOf(inner.c13 - outer.c13);
  system.equations.rightHandSide[n + k] =
      valueOf((inner.betaR - outer.betaR) * loads.temperatureChange);
}

// Radial stress of the outermost cylinder at its surface equals the applied one.
template <typename Number>
void writeOuterSurfaceRow(CylinderSystem& system) {
  const int n = system.cylinderCount;
  const Number r = system.outerRadius[n];
  const Constants<Number> layer(system.layerConstants[n]);
  const Loads<Number> loads(system.loadCase);
  auto& row = system.equations.coefficientMatrix[n];
  row[aColumn(n)] = stiffnessSum(layer);
  row[bColumn(n, n)] = valueOf((layer.c12 - layer.c11) / (r * r));
  row[strainColumn(n)] = valueOf(layer.c13);
  system.equations.rightHandSide[n] =
      valueOf(layer.betaR * loads.temperatureChange + loads.appliedRadialStress);
}

// The axial force the cylinders carry balances the applied axial stress over
// the whole cross-section (both divided by pi).
template <typename Number>
void writeAxialForceRow(CylinderSystem& system) {
  const int n = system.cylinderCount;
  const Loads<Number> loads(system.loadCase);
  auto& row = system.equations.coefficientMatrix[strainColumn(n)];
  Number strainTerm = 0.0L;
  const Number outerRadius = system.outerRadius[n];
  Number rhs = (loads.appliedAxialStress * outerRadius) * outerRadius;
  for (int k = 1; k <= n; ++k) {
    const Constants<Number> layer(system.layerConstants[k]);
    const Number r = system.outerRadius[k];
    const Number inner = system.outerRadius[k - 1];
    const Number area = r * r - inner * inner;
    row[aColumn(k)] = valueOf((layer.c13 * 2.0L) * area);
    strainTerm = layer.c33 * area + strainTerm;
    rhs = (layer.betaZ * area) * loads.temperatureChange + rhs;
  }
  row[strainColumn(n)] = valueOf(strainTerm);
  system.equations.rightHandSide[strainColumn(n)] = valueOf(rhs);
}

// The right-hand sides of the rows above, each formed as there.
template <typename Number>
Real radialStressRightHandSide(const CylinderSystem& system, int k, const Loads<Number>& loads) {
  const Constants<Number> inner(system.layerConstants[k]);
  const Constants<Number> outer(system.layerConstants[k + 1]);
  return valueOf((inner.betaR - outer.betaR) * loads.temperatureChange);
}

template <typename Number>
Real outerSurfaceRightHandSide(const CylinderSystem& system, const Loads<Number>& loads) {
  const Constants<Number> layer(system.layerConstants[system.cylinderCount]);
  return valueOf(layer.betaR * loads.temperatureChange + loads.appliedRadialStress);
}

template <typename Number>
Real axialForceRightHandSide(const CylinderSystem& system, const Loads<Number>& loads) {
  const int n = system.cylinderCount;
  const Number outerRadius = system.outerRadius[n];
  Number rhs = (loads.appliedAxialStress * outerRadius) * outerRadius;
  for (int k = 1; k <= n; ++k) {
    const Constants<Number> layer(system.layerConstants[k]);
    const Number r = system.outerRadius[k];
    const Number inner = system.outerRadius[k - 1];
    const Number area = r * r - inner * inner;
    rhs = (layer.betaZ * area) * loads.temperatureChange + rhs;
  }
  return valueOf(rhs);
}

}  // namespace

void clearEquations(CylinderSystem& system) {
  system.equations.equationCount = static_cast<Integer>(2 * system.cylinderCount);
  for (auto& row : system.equations.coefficientMatrix) row.fill(0.0L);
}

template <typename Number>
void assembleEquations(CylinderSystem& system) {
  const int n = system.cylinderCount;
  writeDisplacementRow<Number>(system, 1);
  writeRadialStressRow<Number>(system, 1);
  for (int k = 2; k <= n - 1; ++k) {
    writeDisplacementRow<Number>(system, k);
    writeRadialStressRow<Number>(system, k);
  }
  writeOuterSurfaceRow<Number>(system);
  writeAxialForceRow<Number>(system);
}

template <typename Number>
void assembleRightHandSide(const CylinderSystem& system, const LoadCase& load, ExtraColumns& extra,
                           int column) {
  const int n = system.cylinderCount;
  const Loads<Number> loads(load);
  const auto c = static_cast<std::size_t>(column);
  // With one cylinder the outer surface's and the axial force's rows are
  // the only ones left standing.
  for (int k = 1; k <= n - 1; ++k) {
    extra.rows[k][c] = 0.0L;
    extra.rows[n + k][c] = radialStressRightHandSide(system, k, loads);
  }
  extra.rows[n][c] = outerSurfaceRightHandSide(system, loads);
  extra.rows[strainColumn(n)][c] = axialForceRightHandSide(system, loads);
}

void assembleRightHandSide(CylinderSystem& system) {
  const int n = system.cylinderCount;
  const Loads<Real> loads(system.loadCase);
  auto& rhs = system.equations.rightHandSide;
  for (int k = 1; k <= n - 1; ++k) {
    rhs[k] = 0.0L;
    rhs[n + k] = radialStressRightHandSide(system, k, loads);
  }
  rhs[n] = outerSurfaceRightHandSide(system, loads);
  rhs[strainColumn(n)] = axialForceRightHandSide(system, loads);
}

template void assembleEquations<Real>(CylinderSystem&);
template void assembleEquations<CheckedReal>(CylinderSystem&);
template void assembleRightHandSide<Real>(const CylinderSystem&, const LoadCase&, ExtraColumns&,
                                          int);

}  // namespace coax
