#include "study/system_builder.h"

#include <stdexcept>

#include "analysis/processing.h"
#include "model/material_store.h"
#include "model/stored_problem.h"
#include "study/parameter_key.h"

namespace coax::study {
namespace {

std::array<Real, materialConstantCount> valuesOf(const TypedConstants& constants) {
  std::array<Real, materialConstantCount> values{};
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = constants[k].value;
  return values;
}

// A table's rows converted as the dialogue converts typed-in constants.
TemperatureTable tableOf(const CylinderSpec& cylinder) {
  TemperatureTable table;
  for (const WrittenTableRow& row : cylinder.table) {
    LayerMaterial m;
    storeTypedMaterial(m, valuesOf(row.constants));
    table.push_back({row.temperatureK.value, m.axialModulus, m.transverseModulus, m.poisson12,
                     m.poisson13, m.axialExpansivity, m.transverseExpansivity});
  }
  return table;
}

void storeMaterial(LayerMaterial& layer, const CylinderSpec& cylinder) {
  if (!cylinder.table.empty()) {
    // The constants at the final temperature take their place.
    storeTypedMaterial(layer, valuesOf(cylinder.table.front().constants));
    return;
  }
  if (cylinder.libraryLetter) {
    const auto row = static_cast<std::size_t>(*cylinder.libraryLetter - 'A');
    storeLibraryMaterial(layer, materialLibrary.at(row));
    return;
  }
  std::array<Real, materialConstantCount> constants{};
  for (std::size_t k = 0; k < constants.size(); ++k) constants[k] = cylinder.constants[k].value;
  storeTypedMaterial(layer, constants);
}

std::optional<Real> ifWritten(const WrittenNumber& number) {
  if (number.text.empty()) return std::nullopt;
  return number.value;
}

Real valueOr0(const WrittenNumber& number) { return number.text.empty() ? 0 : number.value; }

// The processed coating or tube in the analysis's units: kelvin, metres,
// pascals, strains as written.
Processing processingOf(const Problem& problem) {
  Processing processing;
  for (const CylinderSpec& cylinder : problem.cylinders) {
    CylinderProcessing own;
    own.temperatureChange = ifWritten(cylinder.temperatureChangeK);
    own.stressFreeTemperature = ifWritten(cylinder.stressFreeTemperatureK);
    own.misfitTransverse = valueOr0(cylinder.misfitStrainTransverse);
    own.misfitAxial = valueOr0(cylinder.misfitStrainAxial);
    own.table = tableOf(cylinder);
    processing.cylinders.push_back(own);
  }
  processing.finalTemperature = ifWritten(problem.temperatureK);
  processing.stressFreeTemperature = ifWritten(problem.stressFreeTemperatureK);
  processing.boreRadius = radiusFromMicrons(valueOr0(problem.boreRadiusUm));
  processing.internalPressure = stressFromMegapascals(valueOr0(problem.internalPressureMPa));
  processing.axialStrain = ifWritten(problem.axialStrain);
  processing.closedEnds = problem.closedEnds;
  return processing;
}

}  // namespace

void buildSystem(const Problem& problem, CylinderSystem& system) {
  system.pointCount = static_cast<Integer>(problem.points);
  system.outerRadius[0] = 0;
  if (problem.defaultSystem) {
    storeDefaultSystem(system);
  } else {
    system.cylinderCount = static_cast<Integer>(problem.cylinders.size());
    for (std::size_t k = 1; k <= problem.cylinders.size(); ++k) {
      const CylinderSpec& cylinder = problem.cylinders[k - 1];
      system.outerRadius[k] = radiusFromMicrons(cylinder.outerRadiusUm.value);
      storeMaterial(system.layers[k], cylinder);
    }
  }
  system.loadCase.temperatureChange = problem.temperatureChangeK.value;
  system.loadCase.appliedAxialStress = stressFromMegapascals(problem.axialStressMPa.value);
  system.loadCase.appliedRadialStress = stressFromMegapascals(problem.radialStressMPa.value);
  system.processing.active = false;
  if (!isProcessed(problem)) return;
  // The study's check refuses every problem that the processing would.
  if (const auto refused = applyProcessing(processingOf(problem), system)) {
    throw std::logic_error(describeRefusal(*refused));
  }
}

}  // namespace coax::study
