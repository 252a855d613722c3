#include "analysis/inelastic_law.h"

#include <cmath>

namespace coax {
namespace {

// The yield constants at `temperature`, linear between the two rows about
// it; at a row's temperature exactly that row's.
YieldRow yieldAt(const std::vector<YieldRow>& rows, Real temperature) {
  if (rows.size() == 1) return rows.front();
  std::size_t above = 1;
  while (above + 1 < rows.size() && rows[above].temperature < temperature) ++above;
  const YieldRow& low = rows[above - 1];
  const YieldRow& high = rows[above];
  if (temperature == high.temperature) return high;
  const Real w = (temperature - low.temperature) / (high.temperature - low.temperature);
  return {temperature, low.yieldStress + w * (high.yieldStress - low.yieldStress),
          low.hardeningModulus + w * (high.hardeningModulus - low.hardeningModulus)};
}

}  // namespace

LawConstants lawOver(const InelasticLaw& law, Real temperature, Real duration) {
  LawConstants constants;
  constants.criterion = law.criterion;
  if (!law.yield.empty()) {
    const YieldRow row = yieldAt(law.yield, temperature);
    constants.plastic = true;
    constants.yieldStress = row.yieldStress;
    constants.hardeningModulus = row.hardeningModulus;
  }
  if (law.creep && duration > 0) {
    const CreepLaw& creep = *law.creep;
    const Real arrhenius = creep.activationEnergy == 0
                               ? 1.0L
                               : std::exp(-creep.activationEnergy / (gasConstant * temperature));
    constants.creepStrain = duration * creep.coefficient * arrhenius;
    constants.exponent = creep.exponent;
    constants.referenceStress = creep.referenceStress;
  }
  return constants;
}

bool withinYieldRows(const InelasticLaw& law, Real temperature) {
  if (law.yield.size() <= 1) return true;
  return temperature >= law.yield.front().temperature &&
         temperature <= law.yield.back().temperature;
}

void yieldRowsBetween(const InelasticLaw& law, Real low, Real high, std::vector<Real>& into) {
  if (law.yield.size() <= 1) return;
  for (const YieldRow& row : law.yield) {
    if (row.temperature > low && row.temperature < high) into.push_back(row.temperature);
  }
}

}  // namespace coax
