#include "analysis/ring_system.h"

#include <cmath>

#include "model/same_bits.h"

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

// The radius of cut j of n between inner and outer (0 and n their own).
Real cutRadius(Real inner, Real outer, int j, int n) {
  if (j == n) return outer;
  const Real fraction = static_cast<Real>(j) / static_cast<Real>(n);
  if (inner == 0) return outer * fraction;
  return inner * std::exp(fraction * std::log1p((outer - inner) / inner));
}

void addCylinder(RingLayout& layout, int k, Real inner, Real outer, int rings) {
  layout.first[slot(k)] = static_cast<int>(layout.layers.size());
  layout.count[slot(k)] = rings > 0 ? rings : 1;
  if (rings <= 0) {
    layout.layers.push_back({k, inner, outer, (inner + outer) / 2, false});
    return;
  }
  Real from = inner;
  for (int j = 1; j <= rings; ++j) {
    const Real to = cutRadius(inner, outer, j, rings);
    layout.layers.push_back({k, from, to, (from + to) / 2, true});
    from = to;
  }
}

OrthotropicFreeStrain unitStrain(int c) {
  OrthotropicFreeStrain e;
  (c == 0 ? e.radial : c == 1 ? e.hoop : e.axial) = 1;
  return e;
}

// The five rows' terms of a layer with free strain `free`.
RowForms rowsOf(const RingLayer& layer, const OrthotropicStiffness& stiffness,
                const OrthotropicFreeStrain& free) {
  const OrthotropicLayer closed = orthotropicLayer(stiffness, free, referenceRadius(layer));
  RowForms rows{};
  if (layer.inner != 0) {
    const LayerBasis inner = basisAt(closed, layer.inner);
    rows[innerU] = inner.displacement;
    rows[innerStress] = inner.radialStress;
  }
  const LayerBasis outer = basisAt(closed, layer.outer);
  rows[outerU] = outer.displacement;
  rows[outerStress] = outer.radialStress;
  const LinearTerms f = axialForceTerms(closed, layer.inner, layer.outer);
  rows[axialForce] = {2 * f.a, 2 * f.b, 2 * f.strain, 2 * f.constant};
  return rows;
}

std::array<LinearTerms, 3> stressAt(const RingLayer& layer, const OrthotropicStiffness& stiffness,
                                    const OrthotropicFreeStrain& free) {
  const OrthotropicLayer closed = orthotropicLayer(stiffness, free, referenceRadius(layer));
  const LayerBasis at = basisAt(closed, layer.representative);
  return {at.radialStress, at.hoopStress, at.axialStress};
}

// The radial stress at r per unit inelastic strain: -C_r. eps*(r).
Vector3 radialStressResponse(const RingLayer& layer, const OrthotropicStiffness& c, Real r,
                             Real axial) {
  const CompatibleShape shape = compatibleShape(layer, r);
  return {-(c.crr * shape.same + c.crt * shape.other), -(c.crr * shape.other + c.crt * shape.same),
          axial};
}

// The axial force over pi per unit inelastic strain: -2 times the integral
// of C_z. eps* r dr, with alpha = (x_r + x_theta) / 2 and beta = (x_theta -
// x_r) p^2 / 2: -((C_rz + C_tz) alpha A + 2 (C_tz - C_rz) beta ln(r2 / r1)),
// A = r2^2 - r1^2 (no beta in a core).
Vector3 forceResponse(const RingLayer& layer, const OrthotropicStiffness& c, Real axial) {
  const Real area = layer.outer * layer.outer - layer.inner * layer.inner;
  const Real mean = -(c.crz + c.ctz) * area / 2;
  if (layer.inner == 0) return {mean, mean, axial};
  const Real p = layer.representative;
  const Real across =
      (c.ctz - c.crz) * p * p * std::log1p((layer.outer - layer.inner) / layer.inner);
  return {mean + across, mean - across, axial};
}

// The axial inelastic strain is a uniform free strain.
void addInelastic(const RingLayer& layer, LayerForms& forms) {
  for (std::size_t t = 0; t < 5; ++t) forms.inelastic[t] = {0, 0, forms.uniform[t][2]};
  const OrthotropicStiffness& c = forms.stiffness;
  if (layer.inner != 0) {
    forms.inelastic[innerStress] =
        radialStressResponse(layer, c, layer.inner, forms.uniform[innerStress][2]);
  }
  forms.inelastic[outerStress] =
      radialStressResponse(layer, c, layer.outer, forms.uniform[outerStress][2]);
  forms.inelastic[axialForce] = forceResponse(layer, c, forms.uniform[axialForce][2]);
}

}  // namespace

Real referenceRadius(const RingLayer& layer) {
  return layer.inner == 0 ? layer.outer : std::sqrt(layer.inner * layer.outer);
}

// (1 + p^2 / r^2) / 2 and (1 - p^2 / r^2) / 2 at the midpoint p, the second
// as (r - p)(r + p) / 2r^2, which keeps its digits where r is close to p. A
// core's ring has beta = 0, both strains its alpha.
CompatibleShape compatibleShape(const RingLayer& layer, Real r) {
  if (layer.inner == 0) return {0.5L, 0.5L};
  const Real p = layer.representative;
  const Real other = (r - p) * (r + p) / (2 * r * r);
  return {1 - other, other};
}

RingLayout ringLayoutOf(const CylinderSystem& system,
                        const std::array<int, cylinderSlots + 1>& rings) {
  RingLayout layout;
  layout.bore = system.outerRadius[0] != 0;
  for (int k = 1; k <= system.cylinderCount; ++k) {
    addCylinder(layout, k, system.outerRadius[slot(k - 1)], system.outerRadius[slot(k)],
                rings[slot(k)]);
  }
  return layout;
}

bool updateForms(const RingLayer& layer, const OrthotropicMaterial& material, LayerForms& forms) {
  if (forms.valid && sameBits(forms.material, material)) return false;
  forms.material = material;
  forms.stiffness = orthotropicStiffness(material);
  forms.rows = rowsOf(layer, forms.stiffness, {});
  for (int c = 0; c < 3; ++c) {
    const RowForms unit = rowsOf(layer, forms.stiffness, unitStrain(c));
    for (std::size_t t = 0; t < unit.size(); ++t) forms.uniform[t][slot(c)] = unit[t].constant;
  }
  forms.inelastic = {};
  if (layer.ring) {
    forms.stress = stressAt(layer, forms.stiffness, {});
    for (int c = 0; c < 3; ++c) {
      const auto unit = stressAt(layer, forms.stiffness, unitStrain(c));
      for (std::size_t i = 0; i < 3; ++i) forms.stressUniform[i][slot(c)] = unit[i].constant;
    }
    addInelastic(layer, forms);
  }
  forms.valid = true;
  return true;
}

namespace {

Affine formAt(const LinearTerms& t, const Affine& a, const Affine& b) {
  return {t.a * a.free + t.b * b.free, t.a * a.strain + t.b * b.strain + t.strain,
          t.a * a.constant + t.b * b.constant + t.constant};
}

Affine sum(const Affine& x, const Affine& y) {
  return {x.free + y.free, x.strain + y.strain, x.constant + y.constant};
}

// x - m y.
Affine less(const Affine& x, Real m, const Affine& y) {
  return {x.free - m * y.free, x.strain - m * y.strain, x.constant - m * y.constant};
}

Affine over(const Affine& x, Real pivot) {
  return {x.free / pivot, x.strain / pivot, x.constant / pivot};
}

// The scale of a layer's b against its a: r^2, as its displacement's terms
// r and 1 / r give it.
Real bScale(const LinearTerms& displacement) {
  return displacement.b == 0 ? 1.0L : std::fabs(displacement.a / displacement.b);
}

// A row's greatest coefficient, b's scaled: what a pivot is measured
// against, so that a displacement row and a stress row, metres and
// pascals, compare.
Real rowSize(const LinearTerms& t, Real scale) {
  return std::fmax(std::fabs(t.a), std::fabs(t.b) * scale);
}

// Whether the 2 x 2 matrix of rows (x1, y1) and (x2, y2), each row taken
// against its greatest entry, is singular to within the arithmetic: a
// mechanism (plastic flow without hardening that leaves a load unresisted)
// leaves its determinant nothing but rounding, some 2^-60 of its entries,
// where the pivot of an elimination that went on would make the solution
// of that rounding.
bool singularPair(Real x1, Real y1, Real x2, Real y2) {
  const Real size1 = std::fmax(std::fabs(x1), std::fabs(y1));
  const Real size2 = std::fmax(std::fabs(x2), std::fabs(y2));
  if (!(size1 > 0) || !(size2 > 0)) return true;
  const Real determinant = (x1 / size1) * (y2 / size2) - (y1 / size1) * (x2 / size2);
  return !(std::fabs(determinant) > 0x1p-40L);
}

// Two rows p (= pRight) and q (= qRight) in a and b: Gaussian elimination
// with the row whose a is the greater against its size as the pivot.
bool solvePair(const LinearTerms& p, const LinearTerms& q, const Affine& pRight,
               const Affine& qRight, Real scale, Affine& a, Affine& b) {
  if (singularPair(p.a, p.b * scale, q.a, q.b * scale)) return false;
  const bool first = std::fabs(p.a) * rowSize(q, scale) >= std::fabs(q.a) * rowSize(p, scale);
  const LinearTerms& pivotRow = first ? p : q;
  const LinearTerms& other = first ? q : p;
  const Affine& pivotRight = first ? pRight : qRight;
  const Affine& otherRight = first ? qRight : pRight;
  if (pivotRow.a == 0) return false;
  const Real m = other.a / pivotRow.a;
  const Real pivot = other.b - m * pivotRow.b;
  if (pivot == 0) return false;
  b = over(less(otherRight, m, pivotRight), pivot);
  a = over(less(pivotRight, pivotRow.b, b), pivotRow.a);
  return true;
}

// The next layer's a and b from the interface's two rows: its u and sigma_r
// at the interface equal the values u and s of the layer inside.
bool nextLayer(const RowForms& next, const Affine& u, const Affine& s, Affine& a, Affine& b) {
  const LinearTerms& p = next[innerU];
  const LinearTerms& q = next[innerStress];
  const Affine uRight{u.free, u.strain - p.strain, u.constant - p.constant};
  const Affine sRight{s.free, s.strain - q.strain, s.constant - q.constant};
  return solvePair(p, q, uRight, sRight, bScale(p), a, b);
}

// The first layer's a and b in the free unknown: with a bore, its row's
// greater coefficient (b's scaled) the pivot, the other the free one;
// without, b is none and a free.
bool firstLayer(const RowForms& first, bool bore, Real boreStress, Affine& a, Affine& b,
                Real& freeScale) {
  a = {1, 0, 0};
  b = {};
  freeScale = 1;
  if (!bore) return true;
  const LinearTerms& s = first[innerStress];
  const Real scale = bScale(first[innerU]);
  const Real right = boreStress - s.constant;
  if (std::fabs(s.b) * scale >= std::fabs(s.a)) {
    if (s.b == 0) return false;
    b = {-s.a / s.b, -s.strain / s.b, right / s.b};
    return true;
  }
  a = {-s.b / s.a, -s.strain / s.a, right / s.a};
  b = {1, 0, 0};
  freeScale = scale;
  return true;
}

// The last two rows, o and f (each free x + strain e = constant, the
// constant on the right), pivoting as solvePair.
bool lastRows(Affine o, Affine f, Real freeScale, Real& x, Real& strain) {
  auto size = [freeScale](const Affine& r) {
    return std::fmax(std::fabs(r.free) * freeScale, std::fabs(r.strain));
  };
  if (singularPair(o.free * freeScale, o.strain, f.free * freeScale, f.strain)) return false;
  if (std::fabs(o.free) * size(f) < std::fabs(f.free) * size(o)) std::swap(o, f);
  if (o.free == 0) return false;
  const Real m = f.free / o.free;
  const Real pivot = f.strain - m * o.strain;
  if (pivot == 0) return false;
  strain = (f.constant - m * o.constant) / pivot;
  x = (o.constant - o.strain * strain) / o.free;
  return true;
}

Real at(const Affine& v, Real x, Real strain) {
  return v.free * x + v.strain * strain + v.constant;
}

}  // namespace

bool solveRings(const std::vector<RowForms>& rows, bool bore, const RingLoads& loads,
                RingWork& work, RingSolution& solution) {
  const std::size_t n = rows.size();
  work.a.resize(n);
  work.b.resize(n);
  Real freeScale = 1;
  if (!firstLayer(rows[0], bore, loads.boreStress, work.a[0], work.b[0], freeScale)) return false;
  Affine force = formAt(rows[0][axialForce], work.a[0], work.b[0]);
  for (std::size_t j = 0; j + 1 < n; ++j) {
    const Affine u = formAt(rows[j][outerU], work.a[j], work.b[j]);
    const Affine s = formAt(rows[j][outerStress], work.a[j], work.b[j]);
    if (!nextLayer(rows[j + 1], u, s, work.a[j + 1], work.b[j + 1])) return false;
    force = sum(force, formAt(rows[j + 1][axialForce], work.a[j + 1], work.b[j + 1]));
  }
  Affine outer = formAt(rows[n - 1][outerStress], work.a[n - 1], work.b[n - 1]);
  outer.constant = loads.outerStress - outer.constant;
  force.constant = loads.axialForce - force.constant;
  if (loads.prescribed) force = {0, 1, loads.axialStrain};
  Real x = 0, strain = 0;
  if (!lastRows(outer, force, freeScale, x, strain)) return false;
  solution.a.resize(n);
  solution.b.resize(n);
  for (std::size_t j = 0; j < n; ++j) {
    solution.a[j] = at(work.a[j], x, strain);
    solution.b[j] = at(work.b[j], x, strain);
  }
  solution.axialStrain = strain;
  return true;
}

}  // namespace coax
