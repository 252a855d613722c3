// A material whose six constants change with temperature: a table of rows in
// increasing temperature, every constant linear in temperature between two
// rows. The expansivities are instantaneous (tangent) values, so a thermal
// strain is their integral along the temperature path.
#pragma once

#include <vector>

#include "model/cylinder_system.h"

namespace coax {

struct TableRow {
  Real temperature = 0;            // K
  Real axialModulus = 0;           // Pa
  Real transverseModulus = 0;      // Pa
  Real poisson12 = 0;              // within the transverse plane
  Real poisson13 = 0;              // between axis and transverse plane
  Real axialExpansivity = 0;       // 1/K, instantaneous
  Real transverseExpansivity = 0;  // 1/K, instantaneous
};

using TemperatureTable = std::vector<TableRow>;

// Whether the rows' temperatures rise strictly (one row is a table too).
bool risesStrictly(const TemperatureTable& table);

// Whether `temperature` lies within the first and last row, ends included.
bool covers(const TemperatureTable& table, Real temperature);

// The six constants at a covered temperature; the material's name is kept.
// At a row's temperature they are that row's constants exactly.
void storeConstantsAt(const TemperatureTable& table, Real temperature, LayerMaterial& material);

// The free thermal strain from `from` to `to` (both covered): the exact
// integral of the piecewise-linear expansivities, negative on cooling where
// they are positive. A table whose expansivities do not change gives
// alpha x (to - from) to the last bit.
FreeStrain thermalStrain(const TemperatureTable& table, Real from, Real to);

}  // namespace coax
