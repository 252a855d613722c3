#include "analysis/ring_evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "model/same_bits.h"

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

OrthotropicFreeStrain freeOf(const Vector3& f) { return {f[0], f[1], f[2]}; }

Vector3 unknownsOf(const RingModel& m, std::size_t j) {
  return {m.solution.a[j], m.solution.b[j], m.solution.axialStrain};
}

Real valueAt(const LinearTerms& t, const Vector3& y) { return t.at(y[0], y[1], y[2]); }

// Where the elastic rings' greatest utilisation so far reaches 1, from ring
// i (yielded) towards `towards` (+1 outwards, -1 inwards): extrapolated from
// the next two rings where both are elastic, else midway to the next.
Real frontFrom(const RingModel& m, std::size_t first, std::size_t count, std::size_t i,
               int towards) {
  const auto& layers = m.layout.layers;
  const std::size_t j1 = towards > 0 ? i + 1 : i - 1;
  const Real r0 = layers[i].representative, r1 = layers[j1].representative;
  const bool two = towards > 0 ? j1 + 1 < first + count : j1 > first;
  if (two) {
    const std::size_t j2 = towards > 0 ? j1 + 1 : j1 - 1;
    const Real u1 = m.accepted[j1].peakUtilisation, u2 = m.accepted[j2].peakUtilisation;
    const Real r2 = layers[j2].representative;
    if (m.accepted[j2].plastic == 0 && u1 != u2) {
      const Real r = r1 + (1 - u1) * (r2 - r1) / (u2 - u1);
      return std::clamp(r, std::fmin(r0, r1), std::fmax(r0, r1));
    }
  }
  return (r0 + r1) / 2;
}

// A ring's values, and their linear interpolation over a cylinder's rings.
// The strain of a tube's ring is interpolated as its compatible shape's
// alpha and beta (and its axial strain), which the steady creep of a tube
// holds constant, so that the interpolation is exact there, where the
// radial and hoop strains, falling as 1 / r^2, would be interpolated with an
// error that Hooke's law multiplies by the modulus (the creep strains of a
// long hold being many times the elastic ones); a core's as its radial and
// hoop strains, which its axis holds equal.
struct RingValues {
  Vector3 shape{};  // alpha, beta (m^2), axial; or radial, hoop, axial in a core
  Real plastic = 0, creep = 0;
};

bool untouched(const RingPoint& p) {
  return p.plastic == 0 && p.creep == 0 && p.strain[0] == 0 && p.strain[1] == 0 && p.strain[2] == 0;
}

// Between a yielded ring and one that has taken no inelastic strain, the
// strain falls to 0 at the yield front between them (where it has a kink,
// which a line through the two midpoints would miss by a first-order
// amount), and is 0 beyond it.
class RingProfile {
 public:
  RingProfile(const RingModel& model, int k)
      : model_(model),
        first_(slot(model.layout.first[slot(k)])),
        count_(slot(model.layout.count[slot(k)])),
        core_(model.layout.layers[first_].inner == 0) {}

  RingValues at(Real r) const {
    if (count_ == 1) return valuesOf(first_);
    std::size_t i = first_;
    while (i + 2 < first_ + count_ && model_.layout.layers[i + 1].representative < r) ++i;
    const Real r0 = model_.layout.layers[i].representative;
    const Real r1 = model_.layout.layers[i + 1].representative;
    const RingValues v0 = valuesOf(i), v1 = valuesOf(i + 1);
    if (r > r0 && r < r1) {
      const RingPoint &p0 = model_.accepted[i], &p1 = model_.accepted[i + 1];
      if (p0.plastic > 0 && untouched(p1))
        return toFront(v0, r0, frontFrom(model_, first_, count_, i, 1), r);
      if (p1.plastic > 0 && untouched(p0))
        return toFront(v1, r1, frontFrom(model_, first_, count_, i + 1, -1), r);
    }
    return line(v0, v1, (r - r0) / (r1 - r0));
  }

 private:
  static RingValues line(const RingValues& v0, const RingValues& v1, Real w) {
    auto line = [w](Real x, Real y) { return x + w * (y - x); };
    return {{line(v0.shape[0], v1.shape[0]), line(v0.shape[1], v1.shape[1]),
             line(v0.shape[2], v1.shape[2])},
            line(v0.plastic, v1.plastic),
            line(v0.creep, v1.creep)};
  }

  // From v at its midpoint r0 to nothing at the front.
  static RingValues toFront(const RingValues& v, Real r0, Real front, Real r) {
    if ((r - front) * (r0 - front) <= 0) return {};
    return line(v, RingValues{}, (r - r0) / (front - r0));
  }

  RingValues valuesOf(std::size_t j) const {
    const RingPoint& p = model_.accepted[j];
    if (core_) return {p.strain, p.plastic, p.creep};
    const Real mid = model_.layout.layers[j].representative;
    const Real alpha = (p.strain[0] + p.strain[1]) / 2;
    const Real beta = (p.strain[1] - p.strain[0]) / 2 * mid * mid;
    return {{alpha, beta, p.strain[2]}, p.plastic, p.creep};
  }

  const RingModel& model_;
  std::size_t first_, count_;
  bool core_;
};

// The inelastic strain of interpolated values at r.
Vector3 strainOf(const RingValues& v, Real r, bool core) {
  if (core) return v.shape;
  const Real across = v.shape[1] / (r * r);
  return {v.shape[0] - across, v.shape[0] + across, v.shape[2]};
}

struct PointStresses {
  Real radial = 0, hoop = 0, axial = 0;
};

void store(InelasticState& state, int k, int d, const PointStresses& s) {
  state.stresses.sigmar[slot(k)][slot(d)] = s.radial;
  state.stresses.sigmah[slot(k)][slot(d)] = s.hoop;
  state.stresses.sigmaz[slot(k)][slot(d)] = s.axial;
}

PointStresses fromLayer(const LayerStresses& s) { return {s.radial, s.hoop, s.axial}; }

// The closed form of layer j with free strain `free`.
OrthotropicLayer closedLayer(const RingModel& m, std::size_t j, const Vector3& free) {
  return orthotropicLayer(m.forms[j].stiffness, freeOf(free), referenceRadius(m.layout.layers[j]));
}

// Hooke's law from the elastic hoop and axial strains and the radial stress.
PointStresses byHooke(const OrthotropicStiffness& c, Real radial, Real hoop, Real axial) {
  const Real er = (radial - c.crt * hoop - c.crz * axial) / c.crr;
  return {radial, c.crt * er + c.ctt * hoop + c.ctz * axial,
          c.crz * er + c.ctz * hoop + c.czz * axial};
}

// At the axis of a core's first ring: its strains radially and in the hoop
// direction equal (a), unless its free strains there differ, whose
// stresses are then the closed form's limits (infinite, as the elastic
// analysis has them).
PointStresses atAxis(const RingModel& m, std::size_t j, const Vector3& at,
                     const OrthotropicLayer& closed, const Vector3& y) {
  const Vector3& f = m.free[j];
  if (!sameBits(f[0], f[1])) return fromLayer(centreStresses(closed, y[0], y[2]));
  const Real inPlane = y[0] - f[0] - (at[0] + at[1]) / 2;
  const Real axial = y[2] - f[2] - at[2];
  const Vector3 stress = times(m.elastic[j].stiffness, {inPlane, inPlane, axial});
  return {stress[0], stress[1], stress[2]};
}

// `at` the inelastic strain interpolated at r.
PointStresses inRing(const RingModel& m, std::size_t j, const Vector3& at, Real r) {
  const Vector3 y = unknownsOf(m, j);
  const Vector3& x = m.accepted[j].strain;
  const Vector3& f = m.free[j];
  const OrthotropicLayer closed = closedLayer(m, j, {f[0], f[1], f[2] + x[2]});
  if (r == 0) return atAxis(m, j, at, closed, y);
  const LayerBasis basis = basisAt(closed, r);
  const OrthotropicStiffness& c = m.forms[j].stiffness;
  const CompatibleShape shape = compatibleShape(m.layout.layers[j], r);
  const Real radialStress =
      valueAt(basis.radialStress, y) - (c.crr * (shape.same * x[0] + shape.other * x[1]) +
                                        c.crt * (shape.other * x[0] + shape.same * x[1]));
  const Real hoop = valueAt(basis.displacement, y) / r - f[1] - at[1];
  const Real axial = y[2] - f[2] - at[2];
  return byHooke(c, radialStress, hoop, axial);
}

void evaluateRings(const RingModel& m, const CylinderSystem& system, int k, InelasticState& state) {
  const RingProfile profile(m, k);
  const Real inner = system.outerRadius[slot(k - 1)], outer = system.outerRadius[slot(k)];
  const Real step = (outer - inner) / static_cast<Real>(system.pointCount);
  const std::size_t last = slot(m.layout.first[slot(k)] + m.layout.count[slot(k)] - 1);
  std::size_t j = slot(m.layout.first[slot(k)]);
  CylinderInelastic& summary = state.cylinders[slot(k)];
  for (int d = 0; d <= system.pointCount; ++d) {
    const Real r = static_cast<Real>(d) * step + inner;
    while (j < last && r >= m.layout.layers[j].outer) ++j;
    const RingValues at = profile.at(r);
    const bool core = m.layout.layers[slot(m.layout.first[slot(k)])].inner == 0;
    store(state, k, d, inRing(m, j, strainOf(at, r, core), r));
    state.plasticStrain[slot(k)][slot(d)] = std::fmax(at.plastic, 0.0L);
    state.creepStrain[slot(k)][slot(d)] = std::fmax(at.creep, 0.0L);
    summary.plasticStrain = std::fmax(summary.plasticStrain, at.plastic);
    summary.creepStrain = std::fmax(summary.creepStrain, at.creep);
  }
  for (std::size_t i = slot(m.layout.first[slot(k)]); i <= last; ++i) {
    summary.plasticStrain = std::fmax(summary.plasticStrain, m.accepted[i].plastic);
    summary.creepStrain = std::fmax(summary.creepStrain, m.accepted[i].creep);
  }
}

void evaluateLayer(const RingModel& m, const CylinderSystem& system, int k, InelasticState& state) {
  const std::size_t j = slot(m.layout.first[slot(k)]);
  const Vector3 y = unknownsOf(m, j);
  const OrthotropicLayer closed = closedLayer(m, j, m.free[j]);
  const Real inner = system.outerRadius[slot(k - 1)], outer = system.outerRadius[slot(k)];
  const Real step = (outer - inner) / static_cast<Real>(system.pointCount);
  for (int d = 0; d <= system.pointCount; ++d) {
    const Real r = static_cast<Real>(d) * step + inner;
    if (r == 0) {
      store(state, k, d, fromLayer(centreStresses(closed, y[0], y[2])));
      continue;
    }
    const LayerBasis basis = basisAt(closed, r);
    store(state, k, d,
          {valueAt(basis.radialStress, y), valueAt(basis.hoopStress, y),
           valueAt(basis.axialStress, y)});
  }
}

void yieldedPart(const RingModel& m, int k, const CylinderSystem& system,
                 CylinderInelastic& summary) {
  const std::size_t first = slot(m.layout.first[slot(k)]);
  const std::size_t count = slot(m.layout.count[slot(k)]);
  std::size_t lo = count, hi = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (m.accepted[first + i].plastic == 0) continue;
    lo = std::min(lo, i);
    hi = i;
  }
  if (lo == count) return;
  summary.yielded = true;
  summary.yieldedInner =
      lo == 0 ? system.outerRadius[slot(k - 1)] : frontFrom(m, first, count, first + lo, -1);
  summary.yieldedOuter =
      hi + 1 == count ? system.outerRadius[slot(k)] : frontFrom(m, first, count, first + hi, 1);
}

Real forceOf(const RingModel& m, int k) {
  Real force = 0;
  const std::size_t first = slot(m.layout.first[slot(k)]);
  for (std::size_t j = first; j < first + slot(m.layout.count[slot(k)]); ++j) {
    force += valueAt(m.rows[j][axialForce], unknownsOf(m, j));
  }
  return force;
}

}  // namespace

void evaluateState(const RingModel& m, const CylinderSystem& system, InelasticState& state) {
  state = InelasticState{};
  Real force = 0;
  for (int k = 1; k <= system.cylinderCount; ++k) {
    CylinderInelastic& summary = state.cylinders[slot(k)];
    if (m.layout.layers[slot(m.layout.first[slot(k)])].ring) {
      summary.inelastic = true;
      evaluateRings(m, system, k, state);
      yieldedPart(m, k, system, summary);
    } else {
      evaluateLayer(m, system, k, state);
    }
    summary.axialForce = forceOf(m, k);
    force += summary.axialForce;
  }
  const std::size_t last = m.layout.layers.size() - 1;
  state.axialStrain = m.solution.axialStrain;
  if (m.layout.bore) state.boreDisplacement = valueAt(m.rows[0][innerU], unknownsOf(m, 0));
  state.outerDisplacement = valueAt(m.rows[last][outerU], unknownsOf(m, last));
  const Real bore = m.layout.layers.front().inner, outside = m.layout.layers.back().outer;
  state.meanAxialStress = force / (outside * outside - bore * bore);
}

}  // namespace coax
