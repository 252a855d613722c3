#include "analysis/processing.h"

#include <cstddef>

#include "analysis/fault_flags.h"
#include "analysis/orthotropic_layer.h"
#include "model/same_bits.h"

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

ProcessingRefusal refusal(ProcessingFault fault, int cylinder) { return {fault, cylinder}; }

std::optional<ProcessingRefusal> checkBore(const Processing& processing,
                                           const CylinderSystem& system) {
  const Real bore = processing.boreRadius;
  if (bore != 0 && !(bore > 0 && bore < system.outerRadius[1])) {
    return refusal(ProcessingFault::boreOutsideCore, 1);
  }
  return std::nullopt;
}

// Cylinder k's processing; one beyond those given has none.
const CylinderProcessing& cylinderAt(const Processing& processing, int k) {
  static const CylinderProcessing none;
  return slot(k) <= processing.cylinders.size() ? processing.cylinders[slot(k - 1)] : none;
}

std::optional<ProcessingRefusal> checkTemperatures(const Processing& processing,
                                                   const CylinderSystem& system) {
  // Beside a final temperature the load case's temperature change takes no
  // part: the path of each cylinder is its own.
  const bool absolute = processing.finalTemperature.has_value();
  if (!absolute && processing.stressFreeTemperature) {
    return refusal(ProcessingFault::noFinalTemperature, 0);
  }
  for (int k = 1; k <= system.cylinderCount; ++k) {
    const CylinderProcessing& cylinder = cylinderAt(processing, k);
    if (absolute && cylinder.temperatureChange) {
      return refusal(ProcessingFault::mixedTemperatures, k);
    }
    if (!absolute && cylinder.stressFreeTemperature) {
      return refusal(ProcessingFault::noFinalTemperature, k);
    }
    if (absolute && !cylinder.stressFreeTemperature && !processing.stressFreeTemperature) {
      return refusal(ProcessingFault::noStressFreeTemperature, k);
    }
  }
  return std::nullopt;
}

// A prescribed axial strain takes the place of the axial force balance,
// and of the applied axial stress in it.
std::optional<ProcessingRefusal> checkEnds(const Processing& processing) {
  const bool bore = processing.boreRadius != 0;
  if (processing.internalPressure && !bore) {
    return refusal(ProcessingFault::pressureWithoutBore, 0);
  }
  if (processing.closedEnds && !bore) return refusal(ProcessingFault::closedEndsWithoutBore, 0);
  if (processing.closedEnds && processing.axialStrain) {
    return refusal(ProcessingFault::closedEndsWithStrain, 0);
  }
  return std::nullopt;
}

// Which numbers are given: with these rules kept, every cylinder has the
// temperatures its path needs.
std::optional<ProcessingRefusal> checkGiven(const Processing& processing,
                                            const CylinderSystem& system) {
  if (auto refused = checkTemperatures(processing, system)) return refused;
  if (auto refused = checkEnds(processing)) return refused;
  if (processing.finalTemperature) return std::nullopt;
  for (int k = 1; k <= system.cylinderCount; ++k) {
    const CylinderProcessing& cylinder = cylinderAt(processing, k);
    if (!cylinder.table.empty() || !cylinder.orthotropicTable.empty()) {
      return refusal(ProcessingFault::tableWithoutTemperature, k);
    }
  }
  return std::nullopt;
}

// A cylinder's stress-free temperature, where checkGiven has seen one.
Real stressFreeOf(const Processing& processing, const CylinderProcessing& cylinder) {
  return cylinder.stressFreeTemperature ? *cylinder.stressFreeTemperature
                                        : *processing.stressFreeTemperature;
}

FreeStrain constantThermalStrain(const LayerMaterial& layer, Real temperatureChange) {
  return {layer.transverseExpansivity * temperatureChange,
          layer.axialExpansivity * temperatureChange};
}

// The cylinder's thermal strain from its stress-free state to the final
// temperature; with a table, `layer` takes the constants at the final
// temperature.
std::optional<ProcessingRefusal> absoluteThermalStrain(const Processing& processing,
                                                       const CylinderProcessing& cylinder, int k,
                                                       LayerMaterial& layer, FreeStrain& strain) {
  const Real from = stressFreeOf(processing, cylinder);
  const Real to = *processing.finalTemperature;
  const TemperatureTable& table = cylinder.table;
  if (table.empty()) {
    strain = constantThermalStrain(layer, to - from);
    return std::nullopt;
  }
  if (!covers(table, from) || !covers(table, to)) {
    return ProcessingRefusal{
        ProcessingFault::pathOutsideTable, k, from, to, table.front().temperature,
        table.back().temperature};
  }
  strain = thermalStrain(table, from, to);
  storeConstantsAt(table, to, layer);
  return std::nullopt;
}

std::optional<ProcessingRefusal> freeStrainOf(const Processing& processing,
                                              const CylinderProcessing& cylinder, int k,
                                              Real loadTemperatureChange, LayerMaterial& layer,
                                              FreeStrain& strain) {
  if (!cylinder.table.empty() && !risesStrictly(cylinder.table)) {
    return refusal(ProcessingFault::tableNotRising, k);
  }
  FreeStrain thermal;
  if (processing.finalTemperature) {
    if (auto refused = absoluteThermalStrain(processing, cylinder, k, layer, thermal)) {
      return refused;
    }
  } else {
    thermal =
        constantThermalStrain(layer, cylinder.temperatureChange.value_or(loadTemperatureChange));
  }
  strain = {thermal.transverse + cylinder.misfitTransverse, thermal.axial + cylinder.misfitAxial};
  return std::nullopt;
}

bool isOrthotropic(const CylinderProcessing& cylinder) {
  const Real radial = cylinder.misfitRadial.value_or(cylinder.misfitTransverse);
  const Real hoop = cylinder.misfitHoop.value_or(cylinder.misfitTransverse);
  return cylinder.orthotropic || !cylinder.orthotropicTable.empty() || radial != hoop;
}

// The thermal strains of nine constants (a table's, or constant ones) and
// the constants at the final temperature, by the rules of six constants.
std::optional<ProcessingRefusal> nineConstantStrains(const Processing& processing,
                                                     const CylinderProcessing& cylinder, int k,
                                                     Real loadTemperatureChange,
                                                     OrthotropicCylinder& orthotropic) {
  const OrthotropicTable& table = cylinder.orthotropicTable;
  if (!table.empty() && !risesStrictly(table)) return refusal(ProcessingFault::tableNotRising, k);
  std::array<Real, 3> thermal{};
  OrthotropicMaterial& m = orthotropic.material;
  auto constant = [&m](Real change) {
    return std::array<Real, 3>{m.radialExpansivity * change, m.hoopExpansivity * change,
                               m.axialExpansivity * change};
  };
  if (processing.finalTemperature) {
    const Real from = stressFreeOf(processing, cylinder), to = *processing.finalTemperature;
    if (table.empty()) {
      thermal = constant(to - from);
    } else {
      if (!covers(table, from) || !covers(table, to)) {
        return ProcessingRefusal{
            ProcessingFault::pathOutsideTable, k, from, to, table.front().temperature,
            table.back().temperature};
      }
      thermal = thermalStrains(table, from, to);
      m = constantsAt(table, to);
    }
  } else {
    thermal = constant(cylinder.temperatureChange.value_or(loadTemperatureChange));
  }
  orthotropic.radialFreeStrain = thermal[0];
  orthotropic.hoopFreeStrain = thermal[1];
  orthotropic.axialFreeStrain = thermal[2];
  return std::nullopt;
}

// Whether the constants give a negative C_tt / C_rr, from `kept` where it
// holds them (see AdmissibleKept).
bool imaginaryExponent(const OrthotropicMaterial& m, int k, AdmissibleKept* kept) {
  std::optional<OrthotropicMaterial>* known = kept ? &kept->materials[slot(k)] : nullptr;
  if (known && *known && sameBits(**known, m)) return false;
  // Under masked faults, whatever the caller's environment: constants that
  // fault here fault in the analysis too, which tells them.
  bool imaginary = false;
  auto check = [&imaginary, &m] {
    imaginary = admissibilityOf(m, orthotropicStiffness(m)) == Admissibility::imaginaryExponent;
  };
  runMasked(check);
  if (known) *known = imaginary ? std::nullopt : std::optional<OrthotropicMaterial>(m);
  return imaginary;
}

// A cylinder of nine constants, or of six whose radial and hoop misfits
// differ (its thermal strain and final constants those of six constants).
std::optional<ProcessingRefusal> orthotropicStrainOf(const Processing& processing,
                                                     const CylinderProcessing& cylinder, int k,
                                                     Real loadTemperatureChange,
                                                     LayerMaterial& layer,
                                                     OrthotropicCylinder& orthotropic,
                                                     AdmissibleKept* kept) {
  const bool nine = cylinder.orthotropic || !cylinder.orthotropicTable.empty();
  if (nine && !cylinder.table.empty()) return refusal(ProcessingFault::mixedConstants, k);
  orthotropic.active = true;
  if (nine) {
    if (cylinder.orthotropic) orthotropic.material = *cylinder.orthotropic;
    if (auto refused =
            nineConstantStrains(processing, cylinder, k, loadTemperatureChange, orthotropic)) {
      return refused;
    }
  } else {
    CylinderProcessing thermalOnly = cylinder;
    thermalOnly.misfitTransverse = 0;
    thermalOnly.misfitAxial = 0;
    FreeStrain thermal;
    if (auto refused =
            freeStrainOf(processing, thermalOnly, k, loadTemperatureChange, layer, thermal)) {
      return refused;
    }
    orthotropic.material = orthotropicOf(layer);
    orthotropic.radialFreeStrain = orthotropic.hoopFreeStrain = thermal.transverse;
    orthotropic.axialFreeStrain = thermal.axial;
  }
  if (imaginaryExponent(orthotropic.material, k, kept)) {
    return refusal(ProcessingFault::imaginaryExponent, k);
  }
  orthotropic.radialFreeStrain += cylinder.misfitRadial.value_or(cylinder.misfitTransverse);
  orthotropic.hoopFreeStrain += cylinder.misfitHoop.value_or(cylinder.misfitTransverse);
  orthotropic.axialFreeStrain += cylinder.misfitAxial;
  return std::nullopt;
}

// Radial and hoop misfits that are equal are the transverse misfit.
std::optional<ProcessingRefusal> transverseStrainOf(const Processing& processing,
                                                    const CylinderProcessing& cylinder, int k,
                                                    Real loadTemperatureChange,
                                                    LayerMaterial& layer, FreeStrain& strain) {
  if (!cylinder.misfitRadial && !cylinder.misfitHoop) {
    return freeStrainOf(processing, cylinder, k, loadTemperatureChange, layer, strain);
  }
  CylinderProcessing equal = cylinder;
  equal.misfitTransverse = cylinder.misfitRadial.value_or(cylinder.misfitTransverse);
  return freeStrainOf(processing, equal, k, loadTemperatureChange, layer, strain);
}

}  // namespace

std::optional<ProcessingRefusal> applyProcessing(const Processing& processing,
                                                 CylinderSystem& system) {
  return applyProcessing(processing, system, nullptr);
}

std::optional<ProcessingRefusal> applyProcessing(const Processing& processing,
                                                 CylinderSystem& system, AdmissibleKept* kept) {
  if (auto refused = checkBore(processing, system)) return refused;
  if (auto refused = checkGiven(processing, system)) return refused;
  const int n = system.cylinderCount;
  // Worked out aside, so that a refusal leaves the system as it was.
  std::array<LayerMaterial, cylinderSlots + 1> layers = system.layers;
  ProcessedCase processed;
  for (int k = 1; k <= n; ++k) {
    const CylinderProcessing& cylinder = cylinderAt(processing, k);
    const Real change = system.loadCase.temperatureChange;
    if (isOrthotropic(cylinder)) {
      if (auto refused = orthotropicStrainOf(processing, cylinder, k, change, layers[slot(k)],
                                             processed.orthotropic[slot(k)], kept)) {
        return refused;
      }
    } else if (auto refused = transverseStrainOf(processing, cylinder, k, change, layers[slot(k)],
                                                 processed.freeStrain[slot(k)])) {
      return refused;
    }
  }
  processed.active = true;
  processed.internalPressure = processing.internalPressure.value_or(0);
  processed.ends =
      processing.axialStrain ? EndCondition::prescribedStrain : EndCondition::forceBalance;
  processed.prescribedAxialStrain = processing.axialStrain.value_or(0);
  processed.closedEnds = processing.closedEnds;
  system.layers = layers;
  system.outerRadius[0] = processing.boreRadius;
  system.processing = processed;
  return std::nullopt;
}

}  // namespace coax
