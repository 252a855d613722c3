#include "analysis/inelastic_check.h"

#include <cmath>
#include <cstddef>

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

using Refusal = std::optional<InelasticRefusal>;

Refusal refused(RefusalReason reason, int cylinder, int step = 0) {
  return InelasticRefusal{reason, cylinder, step};
}

Refusal checkYield(const InelasticLaw& law, int k) {
  for (std::size_t i = 0; i < law.yield.size(); ++i) {
    const YieldRow& row = law.yield[i];
    if (!(row.yieldStress > 0)) return refused(RefusalReason::yieldStress, k);
    if (!(row.hardeningModulus >= 0)) return refused(RefusalReason::hardeningModulus, k);
    if (i > 0 && !(row.temperature > law.yield[i - 1].temperature)) {
      return refused(RefusalReason::yieldRowsNotRising, k);
    }
  }
  return std::nullopt;
}

Refusal checkLaw(const InelasticLaw& law, int k) {
  if (law.yield.empty() && !law.creep) return refused(RefusalReason::noFlow, k);
  if (auto refusal = checkYield(law, k)) return refusal;
  if (!law.creep) return std::nullopt;
  const CreepLaw& creep = *law.creep;
  if (!(creep.coefficient > 0)) return refused(RefusalReason::creepCoefficient, k);
  if (!(creep.exponent >= 1)) return refused(RefusalReason::creepExponent, k);
  if (!(creep.activationEnergy >= 0)) return refused(RefusalReason::activationEnergy, k);
  if (!(creep.referenceStress > 0)) return refused(RefusalReason::referenceStress, k);
  return std::nullopt;
}

bool needsTemperature(const InelasticLaw& law) {
  return law.yield.size() > 1 || (law.creep && law.creep->activationEnergy > 0);
}

// Radial = hoop constants: the rings' closed form and laws are those of
// six constants.
bool sixConstants(const OrthotropicMaterial& m) {
  return m.radialModulus == m.hoopModulus && m.nuZR == m.nuZTheta;
}

Refusal checkState(const PathState& state, const InelasticCylinders& cylinders, int n, int step) {
  for (int k = 1; k <= n; ++k) {
    const InelasticCylinder& cylinder = cylinders[slot(k)];
    if (!cylinder.law) continue;
    const CylinderState& c = state.cylinders[slot(k)];
    if (!sixConstants(c.material)) return refused(RefusalReason::notSixConstants, k, step);
    if (!needsTemperature(*cylinder.law)) continue;
    if (!(c.temperature > 0)) return refused(RefusalReason::noTemperature, k, step);
    if (!withinYieldRows(*cylinder.law, c.temperature)) {
      return refused(RefusalReason::temperatureOutsideRows, k, step);
    }
  }
  return std::nullopt;
}

Refusal checkPath(const LoadPath& path, const InelasticCylinders& cylinders, int n) {
  if (auto refusal = checkState(path.start, cylinders, n, 0)) return refusal;
  for (std::size_t s = 0; s < path.steps.size(); ++s) {
    const LoadStep& step = path.steps[s];
    const int number = static_cast<int>(s) + 1;
    if (step.increments < 0 || step.increments > maxIncrements) {
      return refused(RefusalReason::increments, 0, number);
    }
    if (!(step.duration >= 0) || !std::isfinite(step.duration)) {
      return refused(RefusalReason::duration, 0, number);
    }
    if (auto refusal = checkState(step.end, cylinders, n, number)) return refusal;
  }
  return std::nullopt;
}

}  // namespace

bool anyInelastic(const CylinderSystem& system, const InelasticCylinders& cylinders) {
  for (int k = 1; k <= system.cylinderCount; ++k) {
    if (cylinders[slot(k)].law) return true;
  }
  return false;
}

std::optional<InelasticRefusal> checkInelastic(const CylinderSystem& system,
                                               const InelasticCylinders& cylinders,
                                               const LoadPath& path, int ringFactor) {
  const int n = system.cylinderCount;
  for (int k = 1; k <= n; ++k) {
    const InelasticCylinder& cylinder = cylinders[slot(k)];
    if (!cylinder.law) continue;
    const int rings = (cylinder.rings > 0 ? cylinder.rings : defaultRings);
    if (cylinder.rings < 0 || ringFactor < 1 || rings > maxRings / ringFactor) {
      return refused(RefusalReason::rings, k);
    }
    if (auto refusal = checkLaw(*cylinder.law, k)) return refusal;
  }
  return checkPath(path, cylinders, n);
}

std::string describeRefusal(const InelasticRefusal& refusal) {
  const std::string cylinder = "cylinder " + std::to_string(refusal.cylinder);
  const std::string where =
      refusal.step > 0 ? " at the end of step " + std::to_string(refusal.step) : std::string();
  switch (refusal.reason) {
    case RefusalReason::notSixConstants:
      return cylinder + where + ": an inelastic cylinder needs equal radial and hoop constants";
    case RefusalReason::noFlow:
      return cylinder + ": an inelastic law needs a yield stress or creep constants";
    case RefusalReason::yieldStress:
      return cylinder + ": the yield stress must be greater than 0";
    case RefusalReason::hardeningModulus:
      return cylinder + ": the hardening modulus must not be negative";
    case RefusalReason::yieldRowsNotRising:
      return cylinder + ": the temperatures of its yield rows do not rise strictly";
    case RefusalReason::creepCoefficient:
      return cylinder + ": the creep coefficient must be greater than 0";
    case RefusalReason::creepExponent:
      return cylinder + ": the creep exponent must be at least 1";
    case RefusalReason::activationEnergy:
      return cylinder + ": the creep activation energy must not be negative";
    case RefusalReason::referenceStress:
      return cylinder + ": the creep law's reference stress must be greater than 0";
    case RefusalReason::rings:
      return cylinder + ": at most " + std::to_string(maxRings) + " rings";
    case RefusalReason::increments:
      return "step " + std::to_string(refusal.step) + ": 0 to " + std::to_string(maxIncrements) +
             " increments";
    case RefusalReason::duration:
      return "step " + std::to_string(refusal.step) + ": the duration must not be negative";
    case RefusalReason::noTemperature:
      return cylinder + where +
             ": its law changes with temperature, but the path gives it no temperature";
    case RefusalReason::temperatureOutsideRows:
      return cylinder + where + ": its temperature leaves its yield rows";
    case RefusalReason::none:
      break;
  }
  return "nothing refused";
}

}  // namespace coax
