#include "analysis/ring_increment.h"

#include <cmath>
#include <cstddef>

namespace coax {
namespace {

constexpr int maxSolves = 60;  // of one increment

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

Vector3 asVector(const OrthotropicFreeStrain& f) { return {f.radial, f.hoop, f.axial}; }

bool isCoreRing(const RingLayer& layer) { return layer.ring && layer.inner == 0; }

// A core's first ring flows with equal radial and hoop strains (beta = 0):
// its increment and derivative taken through their mean.
void projectOntoAxis(ReturnedStrain& r) {
  const Real mean = (r.increment[0] + r.increment[1]) / 2;
  r.increment[0] = r.increment[1] = mean;
  for (int j = 0; j < 3; ++j) {
    const Real m = (r.derivative[0][j] + r.derivative[1][j]) / 2;
    r.derivative[0][j] = r.derivative[1][j] = m;
  }
}

Matrix3 stressSlope(const LayerForms& forms) {
  Matrix3 m{};
  for (std::size_t i = 0; i < 3; ++i)
    m[i] = {forms.stress[i].a, forms.stress[i].b, forms.stress[i].strain};
  return m;
}

// The layer's rows with their constants: the uniform free strain's, and a
// ring's strain offset + slope (a, b, strain), whose slope joins the
// coefficients.
void assembleLayer(const LayerForms& forms, const Vector3& free, const Vector3* offset,
                   const Matrix3* slope, RowForms& rows) {
  rows = forms.rows;
  for (std::size_t t = 0; t < rows.size(); ++t) {
    LinearTerms& row = rows[t];
    row.constant = dot(forms.uniform[t], free);
    if (!offset) continue;
    const Vector3& response = forms.inelastic[t];
    row.constant = row.constant + dot(response, *offset);
    if (!slope) continue;
    const Matrix3& g = *slope;
    row.a += response[0] * g[0][0] + response[1] * g[1][0] + response[2] * g[2][0];
    row.b += response[0] * g[0][1] + response[1] * g[1][1] + response[2] * g[2][1];
    row.strain += response[0] * g[0][2] + response[1] * g[1][2] + response[2] * g[2][2];
  }
}

void setUpIncrement(RingModel& model, const PathState& state, Real duration) {
  const auto& layers = model.layout.layers;
  for (std::size_t j = 0; j < layers.size(); ++j) {
    const CylinderState& cylinder = state.cylinders[slot(layers[j].cylinder)];
    if (updateForms(layers[j], cylinder.material, model.forms[j]))
      model.elastic[j] = elasticMatricesOf(cylinder.material, model.forms[j].stiffness);
    model.free[j] = asVector(cylinder.free);
    if (model.laws[j]) model.constants[j] = lawOver(*model.laws[j], cylinder.temperature, duration);
    model.offset[j] = model.accepted[j].strain;
    model.slope[j] = {};
  }
  const Real bore = layers.front().inner, outside = layers.back().outer;
  RingLoads& loads = model.loads;
  loads.boreStress = -state.internalPressure;
  loads.outerStress = state.appliedRadialStress;
  loads.prescribed = state.ends == EndCondition::prescribedStrain;
  loads.axialStrain = state.prescribedAxialStrain;
  loads.axialForce = state.appliedAxialStress * (outside * outside - bore * bore);
  if (state.closedEnds)
    loads.axialForce = (state.internalPressure * bore) * bore + loads.axialForce;
}

// The linearised return of ring j about the last solve: its trial stress
// is L y + c, its strain's alone, so x = x* + D L (y' - y).
void linearise(RingModel& model, std::size_t j, const ReturnedStrain& r, const Vector3& y,
               const Vector3& returned) {
  if (!r.yielding && r.creep == 0) {
    model.offset[j] = returned;
    model.slope[j] = {};
    return;
  }
  const Matrix3 l = product(r.derivative, stressSlope(model.forms[j]));
  model.offset[j] = minus(returned, times(l, y));
  model.slope[j] = l;
}

struct Agreement {
  Real change = 0, scale = 0;
  Real growth = 0;  // the greatest change of a strain over the increment
  Real start = 0;   // the greatest strain at its start and elastic strain of its trial
};

// The solution's unknowns of layer j.
Vector3 unknownsOf(const RingModel& model, std::size_t j) {
  return {model.solution.a[j], model.solution.b[j], model.solution.axialStrain};
}

// Ring j's stress at its midpoint with the solution and inelastic strain x:
// C (strain - free strain - x), the strain and free strain's part `elastic`.
Vector3 elasticPart(const RingModel& model, std::size_t j, const Vector3& y) {
  const LayerForms& forms = model.forms[j];
  return plus(times(stressSlope(forms), y), times(forms.stressUniform, model.free[j]));
}

Real utilisationOf(const LawConstants& law, const Vector3& stress, Real yieldStress) {
  return law.plastic ? equivalentStress(law.criterion, stress) / yieldStress : 0;
}

void record(const RingModel& model, std::size_t j, const ReturnedStrain& r, const Vector3& strain,
            const Vector3& stress, RingPoint& point) {
  const RingPoint& start = model.accepted[j];
  const LawConstants& law = model.constants[j];
  point.strain = strain;
  point.plastic = start.plastic + r.plastic;
  point.creep = start.creep + r.creep;
  point.stress = stress;
  point.yielding = r.yielding;
  point.yieldStress = law.plastic ? law.flowStress(point.plastic) : 0;
  point.peakUtilisation = std::fmax(
      start.peakUtilisation, r.yielding ? 1.0L : utilisationOf(law, stress, point.yieldStress));
}

void agree(const ElasticMatrices& e, const RingPoint& start, const Vector3& trial,
           const Vector3& strain, const Vector3& returned, Agreement& agreement) {
  agreement.change = std::fmax(agreement.change, largestMagnitude(minus(returned, strain)));
  const Real before =
      std::fmax(largestMagnitude(start.strain), largestMagnitude(times(e.compliance, trial)));
  agreement.start = std::fmax(agreement.start, before);
  agreement.scale = std::fmax(agreement.scale, std::fmax(before, largestMagnitude(strain)));
  agreement.growth = std::fmax(agreement.growth, largestMagnitude(minus(strain, start.strain)));
}

// Each ring's strain as its return mapping gives it for the solution, the
// change from the strain the solution was made with, and the next solve's
// linearisation.
Agreement returnRings(RingModel& model, bool first) {
  Agreement agreement;
  const auto& layers = model.layout.layers;
  for (std::size_t j = 0; j < layers.size(); ++j) {
    if (!layers[j].ring) continue;
    const RingPoint& start = model.accepted[j];
    const ElasticMatrices& e = model.elastic[j];
    const Vector3 y = unknownsOf(model, j);
    const Vector3 strain = plus(model.offset[j], times(model.slope[j], y));
    const Vector3 elastic = elasticPart(model, j, y);
    const Vector3 trial = minus(elastic, times(e.stiffness, start.strain));
    if (first) model.predictor[j] = trial;
    ReturnedStrain r = returnMap(model.constants[j], e, trial, start.plastic);
    if (isCoreRing(layers[j])) projectOntoAxis(r);
    const Vector3 returned = plus(start.strain, r.increment);
    agree(e, start, trial, strain, returned, agreement);
    record(model, j, r, strain, minus(elastic, times(e.stiffness, strain)), model.trial[j]);
    linearise(model, j, r, y, returned);
  }
  return agreement;
}

Real agreementBound(const Agreement& first) { return 0x1p30L * first.start; }

void assembleRows(RingModel& model) {
  const auto& layers = model.layout.layers;
  for (std::size_t j = 0; j < layers.size(); ++j) {
    const bool ring = layers[j].ring;
    assembleLayer(model.forms[j], model.free[j], ring ? &model.offset[j] : nullptr,
                  ring ? &model.slope[j] : nullptr, model.rows[j]);
  }
}

}  // namespace

void prepareModel(RingModel& model, const CylinderSystem& system,
                  const InelasticCylinders& cylinders, int ringFactor) {
  std::array<int, cylinderSlots + 1> rings{};
  for (int k = 1; k <= system.cylinderCount; ++k) {
    const InelasticCylinder& cylinder = cylinders[slot(k)];
    if (!cylinder.law) continue;
    rings[slot(k)] = (cylinder.rings > 0 ? cylinder.rings : defaultRings) * ringFactor;
  }
  model.layout = ringLayoutOf(system, rings);
  const std::size_t n = model.layout.layers.size();
  model.laws.assign(n, nullptr);
  for (std::size_t j = 0; j < n; ++j) {
    const RingLayer& layer = model.layout.layers[j];
    if (layer.ring) model.laws[j] = &*cylinders[slot(layer.cylinder)].law;
  }
  model.forms.assign(n, LayerForms{});
  model.elastic.assign(n, ElasticMatrices{});
  model.free.assign(n, Vector3{});
  model.constants.assign(n, LawConstants{});
  model.accepted.assign(n, RingPoint{});
  model.trial.assign(n, RingPoint{});
  model.offset.assign(n, Vector3{});
  model.slope.assign(n, Matrix3{});
  model.predictor.assign(n, Vector3{});
  model.rows.assign(n, RowForms{});
  model.work.a.resize(n);
  model.work.b.resize(n);
  model.solution.a.resize(n);
  model.solution.b.resize(n);
}

IncrementEnd solveIncrement(RingModel& model, const PathState& state, Real duration, long& solves) {
  setUpIncrement(model, state, duration);
  Real bound = 0, lastChange = 0;
  for (int k = 0; k < maxSolves; ++k) {
    assembleRows(model);
    ++solves;
    if (!solveRings(model.rows, model.layout.bore, model.loads, model.work, model.solution)) {
      return k == 0 ? IncrementEnd::singular : IncrementEnd::notConverged;
    }
    const Agreement agreement = returnRings(model, k == 0);
    if (k == 0) bound = agreementBound(agreement);
    // Diverging: no increment of a law takes a strain so many times the
    // elastic strain of its trial (a hardening modulus of 2^-30 of the
    // elastic moduli would).
    if (!std::isfinite(agreement.change) || !std::isfinite(agreement.scale) ||
        agreement.growth > bound) {
      return IncrementEnd::notConverged;
    }
    if (agreement.change <= ringTolerance * agreement.scale) return IncrementEnd::converged;
    // At the arithmetic's floor: the change no longer falls, and it is
    // within the wider tolerance.
    if (k > 0 && agreement.change <= ringFloorTolerance * agreement.scale &&
        agreement.change >= lastChange / 2) {
      return IncrementEnd::converged;
    }
    lastChange = agreement.change;
  }
  return IncrementEnd::notConverged;
}

IncrementEnd solveStart(RingModel& model, const PathState& state, long& solves) {
  setUpIncrement(model, state, 0);
  assembleRows(model);
  ++solves;
  if (!solveRings(model.rows, model.layout.bore, model.loads, model.work, model.solution)) {
    return IncrementEnd::singular;
  }
  for (std::size_t j = 0; j < model.layout.layers.size(); ++j) {
    if (!model.layout.layers[j].ring) continue;
    RingPoint& point = model.accepted[j];
    const LawConstants& law = model.constants[j];
    point.stress = minus(elasticPart(model, j, unknownsOf(model, j)),
                         times(model.elastic[j].stiffness, point.strain));
    point.yieldStress = law.plastic ? law.flowStress(point.plastic) : 0;
    point.peakUtilisation = utilisationOf(law, point.stress, point.yieldStress);
  }
  return IncrementEnd::converged;
}

void assembleAccepted(RingModel& model, const std::vector<RingPoint>& points) {
  const auto& layers = model.layout.layers;
  for (std::size_t j = 0; j < layers.size(); ++j) {
    const bool ring = layers[j].ring;
    assembleLayer(model.forms[j], model.free[j], ring ? &points[j].strain : nullptr, nullptr,
                  model.rows[j]);
  }
}

}  // namespace coax
