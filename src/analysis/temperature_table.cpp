#include "analysis/temperature_table.h"

#include <cstddef>

namespace coax {
namespace {

// The first row of the segment that holds `temperature`: the last row whose
// temperature does not exceed it, or the row before the last one when it is
// the last row's temperature.
std::size_t segmentOf(const TemperatureTable& table, Real temperature) {
  std::size_t i = 0;
  while (i + 2 < table.size() && table[i + 1].temperature <= temperature) ++i;
  return i;
}

// Linear between the rows' values; at a row's temperature the fraction is an
// exact 0 (or the last row is taken), so the row's value comes back unchanged.
Real interpolate(const TemperatureTable& table, Real temperature, Real TableRow::*constant) {
  if (table.size() == 1 || temperature == table.back().temperature) {
    return table.back().*constant;
  }
  const TableRow& low = table[segmentOf(table, temperature)];
  const TableRow& high = (&low)[1];
  const Real fraction = (temperature - low.temperature) / (high.temperature - low.temperature);
  return low.*constant + (high.*constant - low.*constant) * fraction;
}

// The integral of (alpha - alphaFrom) over [low, high], piece by piece
// between the rows inside, each piece a trapezium of the linear expansivity.
// Taken relative to alphaFrom so that an expansivity that does not change
// contributes exactly zero.
Real integralAbove(const TemperatureTable& table, Real low, Real high, Real TableRow::*expansivity,
                   Real alphaFrom) {
  Real sum = 0;
  Real start = low;
  Real startExcess = interpolate(table, low, expansivity) - alphaFrom;
  for (const TableRow& row : table) {
    if (row.temperature <= low) continue;
    const bool last = row.temperature >= high;
    const Real end = last ? high : row.temperature;
    const Real endExcess =
        (last ? interpolate(table, high, expansivity) : row.*expansivity) - alphaFrom;
    sum = (end - start) * ((startExcess + endExcess) / 2) + sum;
    if (last) break;
    start = end;
    startExcess = endExcess;
  }
  return sum;
}

Real strainAlong(const TemperatureTable& table, Real from, Real to, Real TableRow::*expansivity) {
  const Real alphaFrom = interpolate(table, from, expansivity);
  const Real excess = to >= from ? integralAbove(table, from, to, expansivity, alphaFrom)
                                 : -integralAbove(table, to, from, expansivity, alphaFrom);
  return alphaFrom * (to - from) + excess;
}

}  // namespace

bool risesStrictly(const TemperatureTable& table) {
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (!(table[i - 1].temperature < table[i].temperature)) return false;
  }
  return !table.empty();
}

bool covers(const TemperatureTable& table, Real temperature) {
  return !table.empty() && table.front().temperature <= temperature &&
         temperature <= table.back().temperature;
}

void storeConstantsAt(const TemperatureTable& table, Real temperature, LayerMaterial& material) {
  material.axialModulus = interpolate(table, temperature, &TableRow::axialModulus);
  material.transverseModulus = interpolate(table, temperature, &TableRow::transverseModulus);
  material.poisson12 = interpolate(table, temperature, &TableRow::poisson12);
  material.poisson13 = interpolate(table, temperature, &TableRow::poisson13);
  material.axialExpansivity = interpolate(table, temperature, &TableRow::axialExpansivity);
  material.transverseExpansivity =
      interpolate(table, temperature, &TableRow::transverseExpansivity);
}

FreeStrain thermalStrain(const TemperatureTable& table, Real from, Real to) {
  return {strainAlong(table, from, to, &TableRow::transverseExpansivity),
          strainAlong(table, from, to, &TableRow::axialExpansivity)};
}

}  // namespace coax
