// The nine constants of an orthotropic material over temperature: rows in
// increasing temperature, each constant linear between two rows, the three
// expansivities instantaneous (tangent) values, as in a six-constant table.
#pragma once

#include <array>
#include <vector>

#include "model/cylinder_system.h"

namespace coax {

struct OrthotropicTableRow {
  Real temperature = 0;  // K
  OrthotropicMaterial constants;
};

using OrthotropicTable = std::vector<OrthotropicTableRow>;

bool risesStrictly(const OrthotropicTable& table);
bool covers(const OrthotropicTable& table, Real temperature);

// The nine constants at a covered temperature; a row's own at its temperature.
OrthotropicMaterial constantsAt(const OrthotropicTable& table, Real temperature);

// The free thermal strains (radial, hoop, axial) from `from` to `to`, both
// covered: the exact integrals of the piecewise-linear expansivities.
std::array<Real, 3> thermalStrains(const OrthotropicTable& table, Real from, Real to);

}  // namespace coax
