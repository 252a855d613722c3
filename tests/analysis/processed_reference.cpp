// The analysis of processed six-constant problems as it was before every
// processed problem went through the layered analysis: its own rows for
// u = a r + b / r, written out by hand. The layered analysis must give its
// outcome and every value, bit for bit.
#include "processed_reference.h"

#include <cstddef>

#include "analysis/checked_real.h"
#include "analysis/equation_layout.h"
#include "analysis/fault_flags.h"
#include "analysis/layer_constants.h"
#include "analysis/linear_solver.h"

namespace coax::testing {
namespace {

constexpr Real centreRadius = 1e-7L;

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

using Layout = EquationLayout;

// A cylinder's constants and the stresses that hold its free strain back to
// no strain at all (what its stress law subtracts), each as a Number. The
// axial one is formed where it is taken: the rows as they were written
// formed it with the radial one, and the optimiser left it out where
// nothing took it (a singular problem under a prescribed axial strain), so
// that its faults were no part of the analysis there; written so, the
// reference means that at every optimisation.
template <typename Number>
struct Cylinder {
  Cylinder(const CylinderSystem& system, int k)
      : c11(system.layerConstants[slot(k)].c11),
        c12(system.layerConstants[slot(k)].c12),
        c13(system.layerConstants[slot(k)].c13),
        c33(system.layerConstants[slot(k)].c33),
        transverse(system.processing.freeStrain[slot(k)].transverse),
        axial(system.processing.freeStrain[slot(k)].axial) {
    freeRadial = (c11 + c12) * transverse + c13 * axial;
  }
  Number freeAxial() const { return (2.0L * c13) * transverse + c33 * axial; }
  Number c11, c12, c13, c33;
  Number transverse, axial;
  Number freeRadial;  // Pa
};

// The right-hand sides of the rows below, each formed where its row is and
// again, by the same operations, where a right-hand side is formed alone.
template <typename Number>
Real radialStressRightHandSide(const Cylinder<Number>& inner, const Cylinder<Number>& outer) {
  return valueOf(inner.freeRadial - outer.freeRadial);
}

template <typename Number>
Real surfaceRightHandSide(const Cylinder<Number>& layer, Real stress) {
  return valueOf(layer.freeRadial + Number(stress));
}

template <typename Number>
Number crossSection(const CylinderSystem& system, int k) {
  const Number r = system.outerRadius[slot(k)];
  const Number inside = system.outerRadius[slot(k - 1)];
  return r * r - inside * inside;
}

// The axial force row's right-hand side before the cylinders' free strains.
template <typename Number>
Number appliedAxialForce(const CylinderSystem& system, const Layout& layout) {
  const auto& radii = system.outerRadius;
  const Number bore = radii[0];
  const Number outside = radii[slot(layout.n)];
  const Number axialStress = system.loadCase.appliedAxialStress;
  Number rhs = axialStress * (outside * outside - bore * bore);
  if (system.processing.closedEnds) {
    const Number pressure = system.processing.internalPressure;
    rhs = (pressure * bore) * bore + rhs;
  }
  return rhs;
}

template <typename Number>
void writeDisplacementRow(CylinderSystem& system, const Layout& layout, int k) {
  const Number r = system.outerRadius[slot(k)];
  auto& row = system.equations.coefficientMatrix[slot(k)];
  row[layout.a(k)] = valueOf(r);
  row[layout.a(k + 1)] = valueOf(-r);
  if (layout.hasB(k)) row[layout.b(k)] = valueOf(1.0L / r);
  row[layout.b(k + 1)] = valueOf((-1.0L) / r);
  system.equations.rightHandSide[slot(k)] = 0.0L;
}

template <typename Number>
void writeRadialStressRow(CylinderSystem& system, const Layout& layout, int k) {
  const Number r = system.outerRadius[slot(k)];
  const Cylinder<Number> inner(system, k);
  const Cylinder<Number> outer(system, k + 1);
  const std::size_t rowNumber = layout.radialStressRow(k);
  auto& row = system.equations.coefficientMatrix[rowNumber];
  row[layout.a(k)] = valueOf(inner.c11 + inner.c12);
  row[layout.a(k + 1)] = valueOf(-(outer.c11 + outer.c12));
  if (layout.hasB(k)) row[layout.b(k)] = valueOf((inner.c12 - inner.c11) / (r * r));
  row[layout.b(k + 1)] = valueOf((outer.c11 - outer.c12) / (r * r));
  row[layout.strain()] = valueOf(inner.c13 - outer.c13);
  system.equations.rightHandSide[rowNumber] = radialStressRightHandSide(inner, outer);
}

// The radial stress of cylinder k at radius `radius` equals `stress`.
template <typename Number>
void writeSurfaceRow(CylinderSystem& system, const Layout& layout, std::size_t rowNumber, int k,
                     Real radius, Real stress) {
  const Number r = radius;
  const Cylinder<Number> layer(system, k);
  auto& row = system.equations.coefficientMatrix[rowNumber];
  row[layout.a(k)] = valueOf(layer.c11 + layer.c12);
  if (layout.hasB(k)) row[layout.b(k)] = valueOf((layer.c12 - layer.c11) / (r * r));
  row[layout.strain()] = valueOf(layer.c13);
  system.equations.rightHandSide[rowNumber] = surfaceRightHandSide(layer, stress);
}

// The axial force of the cylinders (divided by pi) balances the applied
// axial stress over the cross-section, with closed ends also the pressure
// on the end caps.
template <typename Number>
void writeAxialForceRow(CylinderSystem& system, const Layout& layout) {
  auto& row = system.equations.coefficientMatrix[layout.strain()];
  Number stiffness = 0.0L;
  Number rhs = appliedAxialForce<Number>(system, layout);
  for (int k = 1; k <= layout.n; ++k) {
    const Cylinder<Number> layer(system, k);
    const Number area = crossSection<Number>(system, k);
    row[layout.a(k)] = valueOf((layer.c13 * 2.0L) * area);
    stiffness = layer.c33 * area + stiffness;
    rhs = layer.freeAxial() * area + rhs;
  }
  row[layout.strain()] = valueOf(stiffness);
  system.equations.rightHandSide[layout.strain()] = valueOf(rhs);
}

// A prescribed axial strain as the equation 1 x strain = value: the
// elimination then hands the value back unchanged.
void writePrescribedStrainRow(CylinderSystem& system, const Layout& layout) {
  system.equations.coefficientMatrix[layout.strain()][layout.strain()] = 1.0L;
  system.equations.rightHandSide[layout.strain()] = system.processing.prescribedAxialStrain;
}

template <typename Number>
void assemble(CylinderSystem& system, const Layout& layout) {
  const int n = layout.n;
  system.equations.equationCount = static_cast<Integer>(layout.unknowns());
  for (auto& row : system.equations.coefficientMatrix) row.fill(0.0L);
  for (int k = 1; k <= n - 1; ++k) {
    writeDisplacementRow<Number>(system, layout, k);
    writeRadialStressRow<Number>(system, layout, k);
  }
  writeSurfaceRow<Number>(system, layout, slot(n), n, system.outerRadius[slot(n)],
                          system.loadCase.appliedRadialStress);
  if (layout.bore) {
    writeSurfaceRow<Number>(system, layout, layout.boreRow(), 1, system.outerRadius[0],
                            -system.processing.internalPressure);
  }
  if (system.processing.ends == EndCondition::prescribedStrain) {
    writePrescribedStrainRow(system, layout);
  } else {
    writeAxialForceRow<Number>(system, layout);
  }
}

template <typename Number>
void evaluateCylinder(CylinderSystem& system, int i) {
  const Cylinder<Number> layer(system, i);
  const Number a = system.solution.a[slot(i)];
  const Number b = system.solution.b[slot(i)];
  const Number strain = system.solution.axialStrain;
  // The sample radii as sampleRadius works them out.
  const Number inner = system.outerRadius[slot(i - 1)];
  const Number outer = system.outerRadius[slot(i)];
  const Number step = (outer - inner) / static_cast<Real>(system.pointCount);
  const Number freeAxial = layer.freeAxial();
  StressTables& tables = system.stresses;
  for (int d = 0; d <= system.pointCount; ++d) {
    Number rho = static_cast<Real>(d) * step + inner;
    if (valueOf(rho) == 0.0L) rho = centreRadius;
    const Number q = b / (rho * rho);
    tables.sigmar[slot(i)][slot(d)] =
        valueOf(layer.c11 * (a - q) + layer.c12 * (a + q) + layer.c13 * strain - layer.freeRadial);
    tables.sigmah[slot(i)][slot(d)] =
        valueOf(layer.c11 * (a + q) + layer.c12 * (a - q) + layer.c13 * strain - layer.freeRadial);
    tables.sigmaz[slot(i)][slot(d)] =
        valueOf(2.0L * layer.c13 * a + layer.c33 * strain - freeAxial);
  }
}

// The solution and the stress tables of assembled equations, with the
// right-hand sides of `extra` (when not null) eliminated beside their own.
template <typename Number>
bool solveAssembled(CylinderSystem& system, const Layout& layout, bool withStresses,
                    ExtraColumns* extra) {
  const bool solved =
      extra ? eliminateEquations(system, *extra) : eliminateEquations<Number>(system);
  if (!solved) return false;
  unpackLayered(system, layout);
  if (withStresses) {
    for (int i = 1; i <= layout.n; ++i) evaluateCylinder<Number>(system, i);
  }
  return true;
}

template <typename Number>
bool processedSteps(CylinderSystem& system) {
  const Layout layout = layoutOf(system);
  computeLayerConstants<Number>(system);
  assemble<Number>(system, layout);
  return solveAssembled<Number>(system, layout, true, nullptr);
}

}  // namespace

Outcome referenceProcessedAnalysis(CylinderSystem& system) {
  bool solved = false;
  auto steps = [&] { solved = processedSteps<Real>(system); };
  const RaisedFaults raised = runMasked(steps);
  if (!raised.any()) return solved ? Outcome::complete : Outcome::singular;
  if (const auto only = raised.onlyKind()) return *only;
  auto checked = [&system] { processedSteps<CheckedReal>(system); };
  return firstFaultIn(checked).value_or(Outcome::invalidOperation);
}

}  // namespace coax::testing
