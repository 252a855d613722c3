#include "analysis/orthotropic_table.h"

#include "analysis/temperature_table.h"

namespace coax {
namespace {

// The nine constants as two six-constant tables, the radial and the hoop
// direction each in the transverse slots beside the axial constants, so
// that interpolation and integration are the six-constant table's own.
struct SplitTables {
  TemperatureTable radial, hoop;
};

SplitTables split(const OrthotropicTable& table) {
  SplitTables tables;
  for (const OrthotropicTableRow& row : table) {
    const OrthotropicMaterial& m = row.constants;
    tables.radial.push_back({row.temperature, m.axialModulus, m.radialModulus, m.nuRTheta, m.nuZR,
                             m.axialExpansivity, m.radialExpansivity});
    tables.hoop.push_back({row.temperature, m.axialModulus, m.hoopModulus, m.nuRTheta, m.nuZTheta,
                           m.axialExpansivity, m.hoopExpansivity});
  }
  return tables;
}

}  // namespace

bool risesStrictly(const OrthotropicTable& table) { return risesStrictly(split(table).radial); }

bool covers(const OrthotropicTable& table, Real temperature) {
  return covers(split(table).radial, temperature);
}

OrthotropicMaterial constantsAt(const OrthotropicTable& table, Real temperature) {
  const SplitTables tables = split(table);
  LayerMaterial radial, hoop;
  storeConstantsAt(tables.radial, temperature, radial);
  storeConstantsAt(tables.hoop, temperature, hoop);
  return OrthotropicMaterial{radial.transverseModulus,
                             hoop.transverseModulus,
                             radial.axialModulus,
                             radial.poisson12,
                             radial.poisson13,
                             hoop.poisson13,
                             radial.transverseExpansivity,
                             hoop.transverseExpansivity,
                             radial.axialExpansivity};
}

std::array<Real, 3> thermalStrains(const OrthotropicTable& table, Real from, Real to) {
  const SplitTables tables = split(table);
  const FreeStrain radial = thermalStrain(tables.radial, from, to);
  const FreeStrain hoop = thermalStrain(tables.hoop, from, to);
  return {radial.transverse, hoop.transverse, radial.axial};
}

}  // namespace coax
