#include "analysis/orthotropic_cylinder.h"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "analysis/checked_real.h"
#include "analysis/kept_if_clean.h"
#include "model/same_bits.h"

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

bool sameLayer(const OrthotropicLayer& x, const OrthotropicLayer& y) {
  const OrthotropicStiffness &c = x.c, &d = y.c;
  return sameBits(x.reference, y.reference) && sameBits(x.lambda, y.lambda) &&
         sameBits(x.lambdaLessOne, y.lambdaLessOne) && sameBits(c.crr, d.crr) &&
         sameBits(c.crt, d.crt) && sameBits(c.crz, d.crz) && sameBits(c.ctt, d.ctt) &&
         sameBits(c.ctz, d.ctz) && sameBits(c.czz, d.czz);
}

// The axial force terms, from the shape `keeping` holds where it holds one
// (see KeptForce).
LinearTerms keptAxialForce(const OrthotropicLayer& layer, Real inner, Real outer, int k,
                           OrthotropicKept* keeping) {
  if (!keeping) return axialForceTerms(layer, inner, outer);
  KeptForce& kept = keeping->forces[slot(k)];
  if (kept.valid && sameBits(kept.inner, inner) && sameBits(kept.outer, outer) &&
      sameLayer(kept.layer, layer)) {
    return axialForceWithFreeTerms(layer, inner, outer, kept.shape);
  }
  kept.valid = false;
  const auto shape = workedOutApart([&] { return axialForceShapeOf(layer, inner, outer); });
  if (!shape) return axialForceTerms(layer, inner, outer);
  kept = {true, layer, inner, outer, *shape};
  return axialForceWithFreeTerms(layer, inner, outer, *shape);
}

// basisAt<Real>, from a kept shape where there is one.
LayerBasis keptBasisAt(const OrthotropicLayer& layer, Real radius, int k,
                       OrthotropicKept* keeping) {
  if (!keeping) return basisAt(layer, radius);
  auto& entries = keeping->radii[slot(k)];
  for (const KeptRadius& kept : entries) {
    if (kept.valid && sameBits(kept.radius, radius) && sameLayer(kept.layer, layer)) {
      return basisWithFreeTerms(layer, radius, kept.shape);
    }
  }
  const auto shape = workedOutApart([&] { return basisShapeAt(layer, radius); });
  if (!shape) return basisAt(layer, radius);
  // The older entry gives way.
  entries[1] = entries[0];
  entries[0] = {true, layer, radius, *shape};
  return basisWithFreeTerms(layer, radius, *shape);
}

// The coefficients as a sum onto a cleared row forms them, the outer side's
// negated first: a sum onto +0 has no negative zero.
LinearTerms onSide(const LinearTerms& terms, Side side) {
  const Real s = side == Side::inner ? 1.0L : -1.0L;
  return LinearTerms{0.0L + s * terms.a, 0.0L + s * terms.b, 0.0L + s * terms.strain,
                     terms.constant};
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
// that raise none, and joins its values again exactly.
bool keepShapes(KeptShapes& kept, const OrthotropicLayer& layer, Real inner, Real outer,
                int pointCount, int first) {
  kept.pointCount = -1;
  const auto split = workedOutApart([&] {
    const Real step = (outer - inner) / static_cast<Real>(pointCount);
    kept.points.resize(slot(pointCount + 1));
    bool exact = true;
    for (int d = first; d <= pointCount; ++d) {
      const BasisShape shape = basisShapeAt(layer, static_cast<Real>(d) * step + inner);
      exact = pointShapeOf(shape, kept.points[slot(d)]) && exact;
    }
    return splitStiffnessOf(layer.c, kept.stiffness) && exact;
  });
  if (!split || !*split) return false;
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

std::optional<AxisTerms> axisTerms(const CylinderSystem& system, int i) {
  const OrthotropicCylinder& cylinder = system.processing.orthotropic[slot(i)];
  return axisTermsOf(cylinder.material, {cylinder.radialFreeStrain, cylinder.hoopFreeStrain,
                                         cylinder.axialFreeStrain});
}

void writeCentre(const LayerStresses& centre, Real& radial, Real& hoop, Real& axial) {
  radial = centre.radial;
  hoop = centre.hoop;
  axial = centre.axial;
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
    const FaultWatch watch;
    kept.last = withFreeStrain(kept.layer, free);
    if (watch.clean()) {
      kept.lastFree = free;
      kept.lastValid = true;
    }
    return kept.last;
  }
  kept.valid = false;
  kept.lastValid = false;
  const FaultWatch watch;
  const Real reference = inner == 0.0L ? outer : std::sqrt(inner * outer);
  const OrthotropicLayer shape =
      layerWithoutFreeStrain(orthotropicStiffness<Real>(cylinder.material), reference);
  if (watch.clean()) {
    kept.valid = true;
    kept.material = cylinder.material;
    kept.inner = inner;
    kept.outer = outer;
    kept.layer = shape;
  }
  return withFreeStrain(shape, free);
}

template <typename Number>
OrthotropicCylinderLayer<Number>::OrthotropicCylinderLayer(const CylinderSystem& system, int k,
                                                           OrthotropicKept* kept)
    : index_(k),
      keeping_(kept),
      inner_(system.outerRadius[slot(k - 1)]),
      outer_(system.outerRadius[slot(k)]) {
  if constexpr (std::is_same_v<Number, Real>) {
    layer_ = orthotropicLayerOf(system, k, kept);
  } else {
    layer_ = orthotropicLayerOf<Number>(system, k);
  }
}

template <typename Number>
LayerBasis OrthotropicCylinderLayer<Number>::basis(Real r) const {
  if constexpr (std::is_same_v<Number, Real>) {
    return keptBasisAt(layer_, r, index_, keeping_);
  } else {
    return basisAt<Number>(layer_, r);
  }
}

template <typename Number>
LinearTerms OrthotropicCylinderLayer<Number>::displacement(Real r, Side side) const {
  return onSide(basis(r).displacement, side);
}

template <typename Number>
LinearTerms OrthotropicCylinderLayer<Number>::radialStress(Real r, Side side) const {
  return onSide(basis(r).radialStress, side);
}

template <typename Number>
void OrthotropicCylinderLayer<Number>::rowTerms(Real r, Side side, LinearTerms& displacementTerms,
                                                LinearTerms& radialStressTerms) const {
  const LayerBasis both = basis(r);
  displacementTerms = onSide(both.displacement, side);
  radialStressTerms = onSide(both.radialStress, side);
}

template <typename Number>
LinearTerms OrthotropicCylinderLayer<Number>::axialForce() const {
  LinearTerms f;
  if constexpr (std::is_same_v<Number, Real>) {
    f = keptAxialForce(layer_, inner_, outer_, index_, keeping_);
  } else {
    f = axialForceTerms<Number>(layer_, inner_, outer_);
  }
  const LinearTerms twice{valueOf(2.0L * Number(f.a)), valueOf(2.0L * Number(f.b)),
                          valueOf(2.0L * Number(f.strain)), valueOf(2.0L * Number(f.constant))};
  return onSide(twice, Side::inner);
}

// In Real, the points from the kept shapes: every value as basisAt gives
// it. False with nothing to keep them in.
template <typename Number>
bool OrthotropicCylinderLayer<Number>::evaluateKept(CylinderSystem& system, int i) const {
  if (!keeping_) return false;
  const KeptShapes* kept = shapesOf(system, i, layer_, *keeping_);
  if (!kept) return false;
  const Real a = system.solution.a[slot(i)];
  const Real b = system.solution.b[slot(i)];
  const Real strain = system.solution.axialStrain;
  const Real step = (outer_ - inner_) / static_cast<Real>(system.pointCount);
  StressTables& tables = system.stresses;
  Real* const radial = tables.sigmar[slot(i)].data();
  Real* const hoop = tables.sigmah[slot(i)].data();
  Real* const axial = tables.sigmaz[slot(i)].data();
  // basisWithFreeTerms's factor, the same at every point.
  const Real negatedFree = -freeFactor(layer_);
  const PointShape* const shapes = kept->points.data();
  // Past the first point no radius is 0: its shape, log1p(-1), would have
  // raised a fault, and none was kept.
  const Real firstRadius = 0.0L * step + inner_;
  if (firstRadius == 0.0L) {
    writeCentre(centreStresses<Real>(layer_, a, strain, axisTerms(system, i)), radial[0], hoop[0],
                axial[0]);
  } else {
    stressesFromShape(layer_.c, layer_.freeRadial, layer_.freeHoop, layer_.freeAxial, negatedFree,
                      shapes[0], a, b, strain, radial[0], hoop[0], axial[0]);
  }
  SplitFreeTerms free;
  if (splitFreeTermsOf(layer_, free)) {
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
    stressesFromShape(layer_.c, layer_.freeRadial, layer_.freeHoop, layer_.freeAxial, negatedFree,
                      shapes[d], a, b, strain, radial[d], hoop[d], axial[d]);
  }
  return true;
}

template <typename Number>
void OrthotropicCylinderLayer<Number>::evaluate(CylinderSystem& system, int i) const {
  if constexpr (std::is_same_v<Number, Real>) {
    if (evaluateKept(system, i)) return;
  }
  const Number a = system.solution.a[slot(i)];
  const Number b = system.solution.b[slot(i)];
  const Number strain = system.solution.axialStrain;
  const Number inner = inner_, outer = outer_;
  const Number step = (outer - inner) / static_cast<Real>(system.pointCount);
  StressTables& tables = system.stresses;
  for (int d = 0; d <= system.pointCount; ++d) {
    const Number rho = static_cast<Real>(d) * step + inner;
    Real& radial = tables.sigmar[slot(i)][slot(d)];
    Real& hoop = tables.sigmah[slot(i)][slot(d)];
    Real& axial = tables.sigmaz[slot(i)][slot(d)];
    if (valueOf(rho) == 0.0L) {
      writeCentre(centreStresses<Number>(layer_, valueOf(a), valueOf(strain), axisTerms(system, i)),
                  radial, hoop, axial);
      continue;
    }
    const LayerBasis at = basisAt<Number>(layer_, valueOf(rho));
    radial = valueAt(at.radialStress, a, b, strain);
    hoop = valueAt(at.hoopStress, a, b, strain);
    axial = valueAt(at.axialStress, a, b, strain);
  }
}

template <typename Number>
Real OrthotropicCylinderLayer<Number>::displacementAt(const CylinderSystem& solved,
                                                      const DisplacementSolution& s, int k,
                                                      Real r) {
  const OrthotropicLayer layer = orthotropicLayerOf<Real>(solved, k);
  return basisAt(layer, r).displacement.at(s.a[slot(k)], s.b[slot(k)], s.axialStrain);
}

template <typename Number>
Real OrthotropicCylinderLayer<Number>::axialForceOf(const CylinderSystem& solved, int k,
                                                    OrthotropicKept* keeping) {
  const DisplacementSolution& s = solved.solution;
  const OrthotropicLayer layer = orthotropicLayerOf(solved, k, keeping);
  const LinearTerms f = keptAxialForce(layer, solved.outerRadius[slot(k - 1)],
                                       solved.outerRadius[slot(k)], k, keeping);
  return 2 * f.at(s.a[slot(k)], s.b[slot(k)], s.axialStrain);
}

template OrthotropicLayer orthotropicLayerOf<Real>(const CylinderSystem&, int);
template OrthotropicLayer orthotropicLayerOf<CheckedReal>(const CylinderSystem&, int);
template class OrthotropicCylinderLayer<Real>;
template class OrthotropicCylinderLayer<CheckedReal>;

}  // namespace coax
