#include "analysis/quantity_table.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "analysis/extremes.h"
#include "analysis/processed_quantities.h"
#include "analysis/stress_evaluation.h"

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

Real outerDisplacement(const CylinderSystem& system) {
  return outerDisplacement(system, system.solution);
}

}  // namespace

// A cylinder's extremes are worked out in one pass when its first quantity
// is taken, the effective properties when the first of them is.
struct QuantitySources {
  const CylinderSystem& solved;
  UnitLoadCases& cases;
  const SampledEnds* ends;  // null when the tables hold every point
  int cylinder = 0;         // whose extremes are held; 0 for none
  CylinderExtremes extremes;

  const CylinderExtremes& extremesOfCylinder(int c) {
    if (cylinder != c) {
      extremes = extremesOf(solved, ends, c);
      cylinder = c;
    }
    return extremes;
  }
  PointStress innerSide(int k) const { return stressAt(solved, k, solved.pointCount); }
  PointStress outerSide(int k) const { return stressAt(solved, k + 1, 0); }
  Real property(std::size_t which) {
    if (!properties) properties = &propertiesOf(solved, cases);
    return (*properties)[which];
  }
  const std::array<Real, 3>* properties = nullptr;  // once the first is taken
};

namespace {

constexpr std::string_view micrometres = "\xC2\xB5m";
constexpr std::string_view megapascals = "MPa";

using Sources = QuantitySources;

}  // namespace

const std::array<DerivedQuantity, 24> derivedQuantityTable{{
    {QuantityScope::model, "axial_strain", "", "the uniform axial strain \xCE\xB5z",
     [](Sources& s, int) { return s.solved.solution.axialStrain; }},
    {QuantityScope::model, "outer_displacement_um", micrometres,
     "the radial displacement u at the outer surface (a\xC2\xB7r + b/r in a "
     "transversely isotropic cylinder)",
     [](Sources& s, int) { return outerDisplacement(s.solved) * micronsPerMetre; }},

    {QuantityScope::interface, "r_um", micrometres, "its radius, the outer radius of cylinder k",
     [](Sources& s, int k) { return s.solved.outerRadius[slot(k)] * micronsPerMetre; }},
    {QuantityScope::interface, "sigma_r_MPa", megapascals,
     "the radial stress at cylinder k's last sample point",
     [](Sources& s, int k) { return s.innerSide(k).r; }},
    {QuantityScope::interface, "sigma_theta_inner_MPa", megapascals,
     "the hoop stress at cylinder k's last sample point",
     [](Sources& s, int k) { return s.innerSide(k).theta; }},
    {QuantityScope::interface, "sigma_theta_outer_MPa", megapascals,
     "the hoop stress at cylinder k+1's first sample point",
     [](Sources& s, int k) { return s.outerSide(k).theta; }},
    {QuantityScope::interface, "sigma_z_inner_MPa", megapascals,
     "the axial stress at cylinder k's last sample point",
     [](Sources& s, int k) { return s.innerSide(k).z; }},
    {QuantityScope::interface, "sigma_z_outer_MPa", megapascals,
     "the axial stress at cylinder k+1's first sample point",
     [](Sources& s, int k) { return s.outerSide(k).z; }},

    {QuantityScope::cylinder, "sigma_r_min_MPa", megapascals,
     "the least radial stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).least.r; }},
    {QuantityScope::cylinder, "sigma_r_max_MPa", megapascals,
     "the greatest radial stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).greatest.r; }},
    {QuantityScope::cylinder, "sigma_theta_min_MPa", megapascals,
     "the least hoop stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).least.theta; }},
    {QuantityScope::cylinder, "sigma_theta_max_MPa", megapascals,
     "the greatest hoop stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).greatest.theta; }},
    {QuantityScope::cylinder, "sigma_z_min_MPa", megapascals,
     "the least axial stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).least.z; }},
    {QuantityScope::cylinder, "sigma_z_max_MPa", megapascals,
     "the greatest axial stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).greatest.z; }},
    {QuantityScope::cylinder, "von_mises_max_MPa", megapascals,
     "the greatest von Mises stress "
     "\xE2\x88\x9A(((\xCF\x83r\xE2\x88\x92\xCF\x83\xCE\xB8)\xC2\xB2 + "
     "(\xCF\x83\xCE\xB8\xE2\x88\x92\xCF\x83z)\xC2\xB2 + "
     "(\xCF\x83z\xE2\x88\x92\xCF\x83r)\xC2\xB2)/2) over its sample points",
     [](Sources& s, int c) { return std::sqrt(s.extremesOfCylinder(c).twiceSquaredMises / 2); }},
    {QuantityScope::cylinder, "tresca_max_MPa", megapascals,
     "the greatest Tresca stress |\xCF\x83i \xE2\x88\x92 \xCF\x83j| over its sample "
     "points (\xCF\x83r, \xCF\x83\xCE\xB8 and \xCF\x83z are the principal stresses here)",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).tresca; }},

    {QuantityScope::assemblage, "effective_axial_expansivity_per_MK",
     "10\xE2\x81\xBB\xE2\x81\xB6/K", "\xCE\xB5z per K of temperature change with no applied stress",
     [](Sources& s, int) { return s.property(0); }},
    {QuantityScope::assemblage, "effective_transverse_expansivity_per_MK",
     "10\xE2\x81\xBB\xE2\x81\xB6/K", "u(r_N)/r_N per K, with no applied stress",
     [](Sources& s, int) { return s.property(1); }},
    {QuantityScope::assemblage, "effective_axial_modulus_GPa", "GPa",
     "the applied axial stress per \xCE\xB5z, with no temperature change and no radial stress",
     [](Sources& s, int) { return s.property(2); }},

    {QuantityScope::bore, "bore_r_um", micrometres,
     "the radius of the bore, cylinder 1's inner radius",
     [](Sources& s, int) { return sampleRadiusMicrons(s.solved, 1, 0); }},
    {QuantityScope::bore, "bore_displacement_um", micrometres,
     "the radial displacement u at the bore (a\xC2\xB7r + b/r in a transversely "
     "isotropic cylinder)",
     [](Sources& s, int) { return boreDisplacement(s.solved) * micronsPerMetre; }},
    {QuantityScope::bore, "bore_sigma_theta_MPa", megapascals,
     "the hoop stress at cylinder 1's first sample point, the bore",
     [](Sources& s, int) { return stressAt(s.solved, 1, 0).theta; }},
    {QuantityScope::bore, "bore_sigma_z_MPa", megapascals,
     "the axial stress at cylinder 1's first sample point, the bore",
     [](Sources& s, int) { return stressAt(s.solved, 1, 0).z; }},
    {QuantityScope::processed, "mean_axial_stress_MPa", megapascals,
     "the axial force over the cross-section: the applied axial stress with free ends (with "
     "closed ends and the end caps' share of the bore pressure), the restraint's under a "
     "prescribed axial strain",
     [](Sources& s, int) {
       return inMegapascals(meanAxialStress(s.solved, &s.cases.layered.orthotropic));
     }},
}};

QuantityColumns columnsOf(const CylinderSystem& system) {
  return {system.cylinderCount, system.processing.active, system.outerRadius[0] != 0};
}

std::string columnName(const DerivedQuantity& quantity, int number) {
  switch (quantity.scope) {
    case QuantityScope::interface:
      return "interface_" + std::to_string(number) + "_" + std::string(quantity.name);
    case QuantityScope::cylinder:
      return "cylinder_" + std::to_string(number) + "_" + std::string(quantity.name);
    case QuantityScope::model:
    case QuantityScope::assemblage:
    case QuantityScope::bore:
    case QuantityScope::processed:
      break;
  }
  return std::string(quantity.name);
}

std::vector<Real> derivedQuantities(const CylinderSystem& solved) {
  const auto cases = std::make_unique<UnitLoadCases>();
  return derivedQuantities(solved, *cases);
}

std::vector<Real> derivedQuantities(const CylinderSystem& solved, UnitLoadCases& cases,
                                    const SampledEnds* ends) {
  std::vector<Real> out;
  derivedQuantities(solved, cases, ends, out);
  return out;
}

void derivedQuantities(const CylinderSystem& solved, UnitLoadCases& cases, const SampledEnds* ends,
                       std::vector<Real>& quantities) {
  const QuantityColumns columns = columnsOf(solved);
  if (!(cases.listed == columns)) {
    cases.columns.clear();
    forEachQuantity(columns, [&](const DerivedQuantity& quantity, int number) {
      cases.columns.emplace_back(&quantity, number);
    });
    cases.listed = columns;
  }
  QuantitySources sources{solved, cases, ends, 0, {}};
  quantities.resize(cases.columns.size());
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    const auto& [quantity, number] = cases.columns[i];
    quantities[i] = quantity->take(sources, number);
  }
}

}  // namespace coax
