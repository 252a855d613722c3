#include "analysis/orthotropic_analysis.h"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

#include "analysis/checked_real.h"
#include "analysis/layer_constants.h"
#include "analysis/linear_solver.h"
#include "analysis/processed_layout.h"
#include "model/same_bits.h"

namespace coax {
namespace {

constexpr Real centreRadius = 1e-7L;

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

using Layout = ProcessedLayout;

bool sameLayer(const OrthotropicLayer& x, const OrthotropicLayer& y) {
  const OrthotropicStiffness &c = x.c, &d = y.c;
  return sameBits(x.reference, y.reference) && sameBits(x.lambda, y.lambda) &&
         sameBits(x.lambdaLessOne, y.lambdaLessOne) && sameBits(c.crr, d.crr) &&
         sameBits(c.crt, d.crt) && sameBits(c.crz, d.crz) && sameBits(c.ctt, d.ctt) &&
         sameBits(c.ctz, d.ctz) && sameBits(c.czz, d.czz);
}

constexpr int faultFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

// The axial force terms, from the shape `keeping` holds where it holds one
// (see KeptForce): worked out apart with the flags given back as they were,
// and kept only when that raised no fault (nor with a fault that traps).
LinearTerms axialForceOf(const OrthotropicLayer& layer, Real inner, Real outer, int k,
                         OrthotropicKept* keeping) {
  if (!keeping) return axialForceTerms(layer, inner, outer);
  KeptForce& kept = keeping->forces[slot(k)];
  if (kept.valid && sameBits(kept.inner, inner) && sameBits(kept.outer, outer) &&
      sameLayer(kept.layer, layer)) {
    return axialForceWithFreeTerms(layer, inner, outer, kept.shape);
  }
  kept.valid = false;
  if ((fegetexcept() & faultFlags) != 0) return axialForceTerms(layer, inner, outer);
  fexcept_t before;
  fegetexceptflag(&before, faultFlags);
  feclearexcept(faultFlags);
  const AxialForceShape shape = axialForceShapeOf(layer, inner, outer);
  const bool clean = fetestexcept(faultFlags) == 0;
  fesetexceptflag(&before, faultFlags);
  if (!clean) return axialForceTerms(layer, inner, outer);
  kept = {true, layer, inner, outer, shape};
  return axialForceWithFreeTerms(layer, inner, outer, shape);
}

// basisAt<Real>, from a kept shape where there is one: worked out apart
// with the flags given back as they were, and kept only when that raised
// no fault (nor with a fault that traps, the shape's own operations being
// no part of the analysis).
LayerBasis keptBasisAt(const OrthotropicLayer& layer, Real radius, int k,
                       OrthotropicKept* keeping) {
  if (!keeping) return basisAt(layer, radius);
  auto& entries = keeping->radii[slot(k)];
  for (const KeptRadius& kept : entries) {
    if (kept.valid && sameBits(kept.radius, radius) && sameLayer(kept.layer, layer)) {
      return basisWithFreeTerms(layer, radius, kept.shape);
    }
  }
  if ((fegetexcept() & faultFlags) != 0) return basisAt(layer, radius);
  fexcept_t before;
  fegetexceptflag(&before, faultFlags);
  feclearexcept(faultFlags);
  const BasisShape shape = basisShapeAt(layer, radius);
  const bool clean = fetestexcept(faultFlags) == 0;
  fesetexceptflag(&before, faultFlags);
  if (!clean) return basisAt(layer, radius);
  // The older entry gives way.
  entries[1] = entries[0];
  entries[0] = {true, layer, radius, shape};
  return basisWithFreeTerms(layer, radius, shape);
}

template <typename Number>
LayerBasis basisOf(const OrthotropicLayer& layer, Real radius, int k, OrthotropicKept* keeping) {
  if constexpr (std::is_same_v<Number, Real>) {
    return keptBasisAt(layer, radius, k, keeping);
  } else {
    return basisAt<Number>(layer, radius);
  }
}

// One cylinder's terms at a radius, whichever its form.
template <typename Number>
struct Cylinder {
  Cylinder(const CylinderSystem& system, int k, OrthotropicKept* kept)
      : orthotropic(system.processing.orthotropic[slot(k)].active),
        index(k),
        keeping(kept),
        inner(system.outerRadius[slot(k - 1)]),
        outer(system.outerRadius[slot(k)]) {
    if (orthotropic) {
      if constexpr (std::is_same_v<Number, Real>) {
        layer = orthotropicLayerOf(system, k, kept);
      } else {
        layer = orthotropicLayerOf<Number>(system, k);
      }
      return;
    }
    c = layerConstantsOf<Number>(system.layers[slot(k)]);
    const Number c11 = c.c11, c12 = c.c12, c13 = c.c13, c33 = c.c33;
    const Number transverse = system.processing.freeStrain[slot(k)].transverse;
    const Number axial = system.processing.freeStrain[slot(k)].axial;
    freeRadial = valueOf((c11 + c12) * transverse + c13 * axial);
    freeAxial = valueOf((2.0L * c13) * transverse + c33 * axial);
  }

  LinearTerms displacement(Real radius) const {
    if (orthotropic) return basisOf<Number>(layer, radius, index, keeping).displacement;
    const Number r = radius;
    return LinearTerms{radius, valueOf(1.0L / r), 0.0L, 0.0L};
  }

  // In Real, both at one radius, an orthotropic layer's from one basis
  // worked out whole, so that each of its operations is made as before.
  void rowTerms(Real radius, LinearTerms& displacementTerms, LinearTerms& radialStressTerms) const {
    if (orthotropic) {
      const LayerBasis basis = keptBasisAt(layer, radius, index, keeping);
      displacementTerms = basis.displacement;
      radialStressTerms = basis.radialStress;
      return;
    }
    displacementTerms = displacement(radius);
    radialStressTerms = radialStress(radius);
  }

  LinearTerms radialStress(Real radius) const {
    if (orthotropic) return basisOf<Number>(layer, radius, index, keeping).radialStress;
    const Number r = radius, c11 = c.c11, c12 = c.c12;
    return LinearTerms{valueOf(c11 + c12), valueOf((c12 - c11) / (r * r)), c.c13, -freeRadial};
  }

  // Twice the integral of sigma_z r dr across the wall.
  LinearTerms axialForce() const {
    if (orthotropic) {
      LinearTerms f;
      if constexpr (std::is_same_v<Number, Real>) {
        f = axialForceOf(layer, inner, outer, index, keeping);
      } else {
        f = axialForceTerms<Number>(layer, inner, outer);
      }
      return LinearTerms{valueOf(2.0L * Number(f.a)), valueOf(2.0L * Number(f.b)),
                         valueOf(2.0L * Number(f.strain)), valueOf(2.0L * Number(f.constant))};
    }
    const Number r = outer, inside = inner;
    const Number area = r * r - inside * inside;
    const Number c13 = c.c13, c33 = c.c33, free = freeAxial;
    return LinearTerms{valueOf((c13 * 2.0L) * area), 0.0L, valueOf(c33 * area),
                       valueOf(-(free * area))};
  }

  bool orthotropic;
  int index;
  OrthotropicKept* keeping;  // null: everything worked out afresh
  Real inner, outer;
  OrthotropicLayer layer;
  LayerConstants c;
  Real freeRadial = 0, freeAxial = 0;  // Pa
};

// An analysis's cylinders. In checked arithmetic each is made where a step
// takes it, so that its operations come in the order that the first fault
// follows; in Real each is made once for the analysis, since making it again
// would make the same operations on the same inputs, which give the same
// values and raise the same faults, and in Real only which faults were
// raised is looked at.
template <typename Number>
struct Cylinders {
  Cylinders(const CylinderSystem& s, OrthotropicKept* kept) : system(s), keeping(kept) {}
  Cylinder<Number> operator[](int k) const { return Cylinder<Number>(system, k, keeping); }

  const CylinderSystem& system;
  OrthotropicKept* keeping;
};

template <>
struct Cylinders<Real> {
  Cylinders(const CylinderSystem& system, OrthotropicKept* keeping) {
    for (int k = 1; k <= system.cylinderCount; ++k) made[slot(k)].emplace(system, k, keeping);
  }
  const Cylinder<Real>& operator[](int k) const { return *made[slot(k)]; }

  std::array<std::optional<Cylinder<Real>>, cylinderSlots + 1> made;
};

// Adds sign x the terms of cylinder k to a row; gives back their constant.
template <typename Number>
Real addTerms(std::array<Real, equationSlots + 1>& row, const Layout& layout, int k,
              const LinearTerms& terms, Real sign) {
  const Number s = sign;
  row[layout.a(k)] = valueOf(Number(row[layout.a(k)]) + s * terms.a);
  if (layout.hasB(k)) row[layout.b(k)] = valueOf(Number(row[layout.b(k)]) + s * terms.b);
  row[layout.strain()] = valueOf(Number(row[layout.strain()]) + s * terms.strain);
  return valueOf(s * terms.constant);
}

template <typename Number>
void writeInterfaceRows(CylinderSystem& system, const Layout& layout, int k,
                        const Cylinders<Number>& cylinders) {
  const Real r = system.outerRadius[slot(k)];
  const Cylinder<Number>& inner = cylinders[k];
  const Cylinder<Number>& outer = cylinders[k + 1];
  auto& equations = system.equations;
  if constexpr (std::is_same_v<Number, Real>) {
    // Each side's terms from one basis (the two it was worked out for
    // giving the same values and raising the same faults); the checked
    // arithmetic below keeps its own order of operations, which its first
    // fault follows.
    LinearTerms inDisplacement, inStress, outDisplacement, outStress;
    inner.rowTerms(r, inDisplacement, inStress);
    outer.rowTerms(r, outDisplacement, outStress);
    auto& row = equations.coefficientMatrix[slot(k)];
    const Real c1 = addTerms<Real>(row, layout, k, inDisplacement, 1.0L);
    const Real c2 = addTerms<Real>(row, layout, k + 1, outDisplacement, -1.0L);
    equations.rightHandSide[slot(k)] = -(c1 + c2);
    const std::size_t rowNumber = layout.radialStressRow(k);
    auto& stressRow = equations.coefficientMatrix[rowNumber];
    const Real s1 = addTerms<Real>(stressRow, layout, k, inStress, 1.0L);
    const Real s2 = addTerms<Real>(stressRow, layout, k + 1, outStress, -1.0L);
    equations.rightHandSide[rowNumber] = -(s1 + s2);
    return;
  }
  {
    auto& row = equations.coefficientMatrix[slot(k)];
    const Real c1 = addTerms<Number>(row, layout, k, inner.displacement(r), 1.0L);
    const Real c2 = addTerms<Number>(row, layout, k + 1, outer.displacement(r), -1.0L);
    equations.rightHandSide[slot(k)] = valueOf(-(Number(c1) + c2));
  }
  const std::size_t rowNumber = layout.radialStressRow(k);
  auto& row = equations.coefficientMatrix[rowNumber];
  const Real c1 = addTerms<Number>(row, layout, k, inner.radialStress(r), 1.0L);
  const Real c2 = addTerms<Number>(row, layout, k + 1, outer.radialStress(r), -1.0L);
  equations.rightHandSide[rowNumber] = valueOf(-(Number(c1) + c2));
}

// The radial stress of cylinder k at `radius` equals `stress`.
template <typename Number>
void writeSurfaceRow(CylinderSystem& system, const Layout& layout, std::size_t rowNumber, int k,
                     Real radius, Real stress, const Cylinders<Number>& cylinders) {
  const Cylinder<Number>& layer = cylinders[k];
  auto& row = system.equations.coefficientMatrix[rowNumber];
  const Real constant = addTerms<Number>(row, layout, k, layer.radialStress(radius), 1.0L);
  system.equations.rightHandSide[rowNumber] = valueOf(Number(stress) - constant);
}

template <typename Number>
void writeAxialForceRow(CylinderSystem& system, const Layout& layout,
                        const Cylinders<Number>& cylinders) {
  const auto& radii = system.outerRadius;
  const ProcessedCase& processed = system.processing;
  auto& row = system.equations.coefficientMatrix[layout.strain()];
  const Number bore = radii[0];
  const Number outside = radii[slot(layout.n)];
  const Number axialStress = system.loadCase.appliedAxialStress;
  Number rhs = axialStress * (outside * outside - bore * bore);
  if (processed.closedEnds) {
    const Number pressure = processed.internalPressure;
    rhs = (pressure * bore) * bore + rhs;
  }
  for (int k = 1; k <= layout.n; ++k) {
    const Cylinder<Number>& layer = cylinders[k];
    rhs = rhs - addTerms<Number>(row, layout, k, layer.axialForce(), 1.0L);
  }
  system.equations.rightHandSide[layout.strain()] = valueOf(rhs);
}

template <typename Number>
void assemble(CylinderSystem& system, const Layout& layout, const Cylinders<Number>& cylinders) {
  const int n = layout.n;
  system.equations.equationCount = static_cast<Integer>(layout.unknowns());
  for (auto& row : system.equations.coefficientMatrix) row.fill(0.0L);
  for (int k = 1; k <= n - 1; ++k) writeInterfaceRows<Number>(system, layout, k, cylinders);
  writeSurfaceRow<Number>(system, layout, slot(n), n, system.outerRadius[slot(n)],
                          system.loadCase.appliedRadialStress, cylinders);
  if (layout.bore) {
    writeSurfaceRow<Number>(system, layout, layout.boreRow(), 1, system.outerRadius[0],
                            -system.processing.internalPressure, cylinders);
  }
  if (system.processing.ends == EndCondition::prescribedStrain) {
    system.equations.coefficientMatrix[layout.strain()][layout.strain()] = 1.0L;
    system.equations.rightHandSide[layout.strain()] = system.processing.prescribedAxialStrain;
  } else {
    writeAxialForceRow<Number>(system, layout, cylinders);
  }
}

template <typename Number>
Real valueAt(const LinearTerms& terms, const Number& a, const Number& b, const Number& strain) {
  return valueOf(Number(terms.a) * a + Number(terms.b) * b + Number(terms.strain) * strain +
                 Number(terms.constant));
}

bool sameShapes(const KeptShapes& kept, const OrthotropicLayer& layer, Real inner, Real outer,
                int pointCount) {
  return kept.pointCount == pointCount && sameBits(kept.inner, inner) &&
         sameBits(kept.outer, outer) && sameLayer(kept.layer, layer);
}

// The shapes of every point from `first` on, provided working them out
// raised no fault and each of their values splits exactly into two doubles
// (PointShape): a point taken from them then leaves out only operations
// that raise none, and joins its values again exactly, so the analysis's
// faults stay its own. The flags are
// given back as they were, whatever the shapes raised; with a fault that
// traps nothing is kept, since the shapes' own operations are no part of
// the analysis.
bool keepShapes(KeptShapes& kept, const OrthotropicLayer& layer, Real inner, Real outer,
                int pointCount, int first) {
  kept.pointCount = -1;
  if ((fegetexcept() & faultFlags) != 0) return false;
  fexcept_t before;
  fegetexceptflag(&before, faultFlags);
  feclearexcept(faultFlags);
  const Real step = (outer - inner) / static_cast<Real>(pointCount);
  kept.points.resize(slot(pointCount + 1));
  bool split = true;
  for (int d = first; d <= pointCount; ++d) {
    const BasisShape shape = basisShapeAt(layer, static_cast<Real>(d) * step + inner);
    split = pointShapeOf(shape, kept.points[slot(d)]) && split;
  }
  split = splitStiffnessOf(layer.c, kept.stiffness) && split;
  const bool clean = fetestexcept(faultFlags) == 0;
  fesetexceptflag(&before, faultFlags);
  if (!clean || !split) return false;
  kept.layer = layer;
  kept.inner = inner;
  kept.outer = outer;
  kept.pointCount = pointCount;
  return true;
}

// Cylinder i's shapes, kept or worked out now; null where they cannot be kept.
const KeptShapes* shapesOf(const CylinderSystem& system, int i, const OrthotropicLayer& layer,
                           OrthotropicKept& keeping) {
  const Real inner = system.outerRadius[slot(i - 1)], outer = system.outerRadius[slot(i)];
  KeptShapes& kept = keeping.shapes[slot(i)];
  if (sameShapes(kept, layer, inner, outer, system.pointCount)) return &kept;
  const int first = inner == 0.0L ? 1 : 0;
  return keepShapes(kept, layer, inner, outer, system.pointCount, first) ? &kept : nullptr;
}

// In Real, an orthotropic cylinder's points from its kept shapes: every
// value as basisAt gives it. False with nothing to keep them in.
bool evaluateKept(CylinderSystem& system, int i, const Cylinder<Real>& layer) {
  if (!layer.keeping) return false;
  const KeptShapes* kept = shapesOf(system, i, layer.layer, *layer.keeping);
  if (!kept) return false;
  const Real a = system.solution.a[slot(i)];
  const Real b = system.solution.b[slot(i)];
  const Real strain = system.solution.axialStrain;
  const Real step = (layer.outer - layer.inner) / static_cast<Real>(system.pointCount);
  StressTables& tables = system.stresses;
  Real* const radial = tables.sigmar[slot(i)].data();
  Real* const hoop = tables.sigmah[slot(i)].data();
  Real* const axial = tables.sigmaz[slot(i)].data();
  // basisWithFreeTerms's factor, the same at every point.
  const Real negatedFree = -freeFactor(layer.layer);
  const PointShape* const shapes = kept->points.data();
  // Past the first point no radius is 0: its shape, log1p(-1), would have
  // raised a fault, and none was kept.
  const Real firstRadius = 0.0L * step + layer.inner;
  if (firstRadius == 0.0L) {
    const LayerStresses centre = centreStresses<Real>(layer.layer, a, strain);
    radial[0] = centre.radial;
    hoop[0] = centre.hoop;
    axial[0] = centre.axial;
  } else {
    stressesFromShape(layer.layer.c, layer.layer.freeRadial, layer.layer.freeHoop,
                      layer.layer.freeAxial, negatedFree, shapes[0], a, b, strain, radial[0],
                      hoop[0], axial[0]);
  }
  SplitFreeTerms free;
  if (splitFreeTermsOf(layer.layer, free)) {
    SplitStiffness stiffness = kept->stiffness;
    for (int d = 1; d <= system.pointCount; ++d) {
      // Taken as changed here, so that each point loads the pairs again
      // rather than the compiler keeping their sums, which it would store
      // and load again as extended values.
      asm("" : "+m"(stiffness), "+m"(free));
      stressesFromShape(stiffness, free.radial, free.hoop, free.axial, negatedFree, shapes[d], a, b,
                        strain, radial[d], hoop[d], axial[d]);
    }
    return true;
  }
  for (int d = 1; d <= system.pointCount; ++d) {
    stressesFromShape(layer.layer.c, layer.layer.freeRadial, layer.layer.freeHoop,
                      layer.layer.freeAxial, negatedFree, shapes[d], a, b, strain, radial[d],
                      hoop[d], axial[d]);
  }
  return true;
}

template <typename Number>
void evaluateCylinder(CylinderSystem& system, int i, const Cylinders<Number>& cylinders) {
  const Cylinder<Number>& layer = cylinders[i];
  if constexpr (std::is_same_v<Number, Real>) {
    if (layer.orthotropic && evaluateKept(system, i, layer)) return;
  }
  const Number a = system.solution.a[slot(i)];
  const Number b = system.solution.b[slot(i)];
  const Number strain = system.solution.axialStrain;
  const Number inner = layer.inner, outer = layer.outer;
  const Number step = (outer - inner) / static_cast<Real>(system.pointCount);
  StressTables& tables = system.stresses;
  const LayerConstants& c = layer.c;
  const Number c11 = c.c11, c12 = c.c12, c13 = c.c13, c33 = c.c33;
  const Number freeRadial = layer.freeRadial, freeAxial = layer.freeAxial;
  for (int d = 0; d <= system.pointCount; ++d) {
    Number rho = static_cast<Real>(d) * step + inner;
    Real& radial = tables.sigmar[slot(i)][slot(d)];
    Real& hoop = tables.sigmah[slot(i)][slot(d)];
    Real& axial = tables.sigmaz[slot(i)][slot(d)];
    if (layer.orthotropic) {
      if (valueOf(rho) == 0.0L) {
        const LayerStresses centre =
            centreStresses<Number>(layer.layer, valueOf(a), valueOf(strain));
        radial = centre.radial;
        hoop = centre.hoop;
        axial = centre.axial;
        continue;
      }
      const LayerBasis basis = basisAt<Number>(layer.layer, valueOf(rho));
      radial = valueAt(basis.radialStress, a, b, strain);
      hoop = valueAt(basis.hoopStress, a, b, strain);
      axial = valueAt(basis.axialStress, a, b, strain);
      continue;
    }
    if (valueOf(rho) == 0.0L) rho = centreRadius;
    const Number q = b / (rho * rho);
    radial = valueOf(c11 * (a - q) + c12 * (a + q) + c13 * strain - freeRadial);
    hoop = valueOf(c11 * (a + q) + c12 * (a - q) + c13 * strain - freeRadial);
    axial = valueOf(2.0L * c13 * a + c33 * strain - freeAxial);
  }
}

}  // namespace

bool anyOrthotropic(const CylinderSystem& system) {
  for (int k = 1; k <= system.cylinderCount; ++k) {
    if (system.processing.orthotropic[slot(k)].active) return true;
  }
  return false;
}

template <typename Number>
OrthotropicLayer orthotropicLayerOf(const CylinderSystem& system, int k) {
  const OrthotropicCylinder& cylinder = system.processing.orthotropic[slot(k)];
  const Number inner = system.outerRadius[slot(k - 1)];
  const Number outer = system.outerRadius[slot(k)];
  const Real reference =
      valueOf(inner) == 0.0L ? valueOf(outer) : std::sqrt(valueOf(inner * outer));
  const OrthotropicFreeStrain free{cylinder.radialFreeStrain, cylinder.hoopFreeStrain,
                                   cylinder.axialFreeStrain};
  return orthotropicLayer<Number>(orthotropicStiffness<Number>(cylinder.material), free, reference);
}

// orthotropicLayerOf<Real>'s operations, those of the stiffnesses and the
// reference radius left out where `keeping` holds them for the same constants
// and radii (see KeptLayer).
OrthotropicLayer orthotropicLayerOf(const CylinderSystem& system, int k, OrthotropicKept* keeping) {
  if (!keeping) return orthotropicLayerOf<Real>(system, k);
  const OrthotropicCylinder& cylinder = system.processing.orthotropic[slot(k)];
  const Real inner = system.outerRadius[slot(k - 1)];
  const Real outer = system.outerRadius[slot(k)];
  const OrthotropicFreeStrain free{cylinder.radialFreeStrain, cylinder.hoopFreeStrain,
                                   cylinder.axialFreeStrain};
  KeptLayer& kept = keeping->layers[slot(k)];
  if (kept.valid && sameBits(kept.inner, inner) && sameBits(kept.outer, outer) &&
      sameBits(kept.material, cylinder.material)) {
    if (kept.lastValid && sameBits(kept.lastFree.radial, free.radial) &&
        sameBits(kept.lastFree.hoop, free.hoop) && sameBits(kept.lastFree.axial, free.axial)) {
      return kept.last;
    }
    kept.lastValid = false;
    const bool cleanBefore = std::fetestexcept(faultFlags) == 0;
    kept.last = withFreeStrain(kept.layer, free);
    if (cleanBefore && std::fetestexcept(faultFlags) == 0) {
      kept.lastFree = free;
      kept.lastValid = true;
    }
    return kept.last;
  }
  kept.valid = false;
  kept.lastValid = false;
  const bool cleanBefore = std::fetestexcept(faultFlags) == 0;
  const Real reference = inner == 0.0L ? outer : std::sqrt(inner * outer);
  const OrthotropicLayer shape =
      layerWithoutFreeStrain(orthotropicStiffness<Real>(cylinder.material), reference);
  if (cleanBefore && std::fetestexcept(faultFlags) == 0) {
    kept.valid = true;
    kept.material = cylinder.material;
    kept.inner = inner;
    kept.outer = outer;
    kept.layer = shape;
  }
  return withFreeStrain(shape, free);
}

namespace {

bool sameMatrix(const EquationSystem& equations, const KeptSolve& kept) {
  const int n = equations.equationCount;
  if (!kept.valid || kept.equationCount != n) return false;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      if (!sameBits(kept.matrix[slot(i)][slot(j)], equations.coefficientMatrix[slot(i)][slot(j)])) {
        return false;
      }
    }
  }
  return true;
}

// eliminateEquations<Real>, by the kept elimination where the matrix is
// the kept one: the same column, bit for bit (solveKept), and the faults
// the same, since what it leaves out raised none for that matrix. An
// elimination is kept only when no fault had been raised before it nor by
// it, so that none is known to have been.
bool eliminateKeeping(CylinderSystem& system, KeptSolve& keptSolve) {
  if (sameMatrix(system.equations, keptSolve)) {
    solveKept(system, keptSolve.elimination);
    return true;
  }
  keptSolve.valid = false;
  const bool cleanBefore = std::fetestexcept(faultFlags) == 0;
  ExtraColumns none;
  if (!solveEquations(system, none, keptSolve.elimination)) return false;
  if (cleanBefore && std::fetestexcept(faultFlags) == 0) {
    keptSolve.matrix = system.equations.coefficientMatrix;
    keptSolve.equationCount = system.equations.equationCount;
    keptSolve.valid = true;
  }
  return true;
}

template <typename Number>
bool eliminateOrthotropic(CylinderSystem& system, OrthotropicKept* keeping) {
  if constexpr (std::is_same_v<Number, Real>) {
    if (keeping) return eliminateKeeping(system, keeping->solve);
    return eliminateEquations<Real>(system);
  } else {
    return eliminateEquations<Number>(system);
  }
}

}  // namespace

template <typename Number>
bool analyseOrthotropic(CylinderSystem& system, bool withStresses, OrthotropicKept* keeping) {
  const Layout layout{system.cylinderCount, system.outerRadius[0] != 0};
  const Cylinders<Number> cylinders(system, keeping);
  assemble<Number>(system, layout, cylinders);
  if (!eliminateOrthotropic<Number>(system, keeping)) return false;
  unpackProcessed(system, layout);
  if (withStresses) {
    for (int i = 1; i <= layout.n; ++i) evaluateCylinder<Number>(system, i, cylinders);
  }
  return true;
}

Real radialDisplacement(const CylinderSystem& solved, const DisplacementSolution& s, int k,
                        Real r) {
  if (!solved.processing.orthotropic[slot(k)].active) return s.a[slot(k)] * r + s.b[slot(k)] / r;
  const OrthotropicLayer layer = orthotropicLayerOf<Real>(solved, k);
  return basisAt(layer, r).displacement.at(s.a[slot(k)], s.b[slot(k)], s.axialStrain);
}

Real orthotropicAxialForce(const CylinderSystem& solved, int k, OrthotropicKept* keeping) {
  const DisplacementSolution& s = solved.solution;
  const OrthotropicLayer layer = orthotropicLayerOf(solved, k, keeping);
  const LinearTerms f =
      axialForceOf(layer, solved.outerRadius[slot(k - 1)], solved.outerRadius[slot(k)], k, keeping);
  return 2 * f.at(s.a[slot(k)], s.b[slot(k)], s.axialStrain);
}

template OrthotropicLayer orthotropicLayerOf<Real>(const CylinderSystem&, int);
template OrthotropicLayer orthotropicLayerOf<CheckedReal>(const CylinderSystem&, int);
template bool analyseOrthotropic<Real>(CylinderSystem&, bool, OrthotropicKept*);
template bool analyseOrthotropic<CheckedReal>(CylinderSystem&, bool, OrthotropicKept*);

}  // namespace coax
