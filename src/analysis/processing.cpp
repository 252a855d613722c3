#include "analysis/processing.h"

#include <charconv>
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
  if (bore == 0 && processing.internalPressure != 0) {
    return refusal(ProcessingFault::pressureWithoutBore, 0);
  }
  return std::nullopt;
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
  if (cylinder.temperatureChange) return refusal(ProcessingFault::mixedTemperatures, k);
  const std::optional<Real> stressFree = cylinder.stressFreeTemperature
                                             ? cylinder.stressFreeTemperature
                                             : processing.stressFreeTemperature;
  if (!stressFree) return refusal(ProcessingFault::noStressFreeTemperature, k);
  const Real from = *stressFree;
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
    if (!cylinder.table.empty()) return refusal(ProcessingFault::tableWithoutTemperature, k);
    if (cylinder.stressFreeTemperature || processing.stressFreeTemperature) {
      return refusal(ProcessingFault::noFinalTemperature, k);
    }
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
    if (cylinder.temperatureChange) return refusal(ProcessingFault::mixedTemperatures, k);
    const std::optional<Real> stressFree = cylinder.stressFreeTemperature
                                               ? cylinder.stressFreeTemperature
                                               : processing.stressFreeTemperature;
    if (!stressFree) return refusal(ProcessingFault::noStressFreeTemperature, k);
    const Real from = *stressFree, to = *processing.finalTemperature;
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
    if (!table.empty()) return refusal(ProcessingFault::tableWithoutTemperature, k);
    if (cylinder.stressFreeTemperature || processing.stressFreeTemperature) {
      return refusal(ProcessingFault::noFinalTemperature, k);
    }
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

std::string kelvin(Real value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end) + " K";
}

std::string cylinderText(int cylinder) { return "cylinder " + std::to_string(cylinder); }

}  // namespace

std::optional<ProcessingRefusal> applyProcessing(const Processing& processing,
                                                 CylinderSystem& system) {
  return applyProcessing(processing, system, nullptr);
}

std::optional<ProcessingRefusal> applyProcessing(const Processing& processing,
                                                 CylinderSystem& system, AdmissibleKept* kept) {
  if (auto refused = checkBore(processing, system)) return refused;
  const int n = system.cylinderCount;
  // Worked out aside, so that a refusal leaves the system as it was.
  std::array<LayerMaterial, cylinderSlots + 1> layers = system.layers;
  ProcessedCase processed;
  const CylinderProcessing none;
  for (int k = 1; k <= n; ++k) {
    const CylinderProcessing& cylinder =
        slot(k) <= processing.cylinders.size() ? processing.cylinders[slot(k - 1)] : none;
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
  processed.internalPressure = processing.internalPressure;
  processed.ends =
      processing.axialStrain ? EndCondition::prescribedStrain : EndCondition::forceBalance;
  processed.prescribedAxialStrain = processing.axialStrain.value_or(0);
  processed.closedEnds = processing.closedEnds;
  system.layers = layers;
  system.outerRadius[0] = processing.boreRadius;
  system.processing = processed;
  return std::nullopt;
}

std::string describeRefusal(const ProcessingRefusal& refusal) {
  const std::string cylinder = cylinderText(refusal.cylinder);
  switch (refusal.fault) {
    case ProcessingFault::mixedTemperatures:
      return cylinder +
             " has a temperature change beside the final temperature: give "
             "temperature changes or a final and stress-free temperatures, not both";
    case ProcessingFault::noStressFreeTemperature:
      return cylinder + " has no stress-free temperature: give it one, or give every cylinder one";
    case ProcessingFault::noFinalTemperature:
      return cylinder + " has a stress-free temperature but the problem has no final temperature";
    case ProcessingFault::tableWithoutTemperature:
      return cylinder +
             " has constants over temperature, which need a final temperature and a "
             "stress-free temperature";
    case ProcessingFault::tableNotRising:
      return cylinder + ": the temperatures of its table do not rise strictly";
    case ProcessingFault::pathOutsideTable:
      return cylinder + ": its path from " + kelvin(refusal.from) + " to " + kelvin(refusal.to) +
             " leaves its table, which covers " + kelvin(refusal.tableLow) + " to " +
             kelvin(refusal.tableHigh);
    case ProcessingFault::boreOutsideCore:
      return "the bore radius must be greater than 0 and less than cylinder 1's outer radius";
    case ProcessingFault::mixedConstants:
      return cylinder +
             " has six constants over temperature beside nine constants: give it one or the "
             "other";
    case ProcessingFault::imaginaryExponent:
      return cylinder +
             ": its constants give a negative ratio of hoop to radial stiffness, for which "
             "the layer has no solution of the form u = A r^lambda + B r^-lambda + K r";
    case ProcessingFault::pressureWithoutBore:
      break;
  }
  return "an internal pressure needs a bore";
}

}  // namespace coax
