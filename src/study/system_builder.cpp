#include "study/system_builder.h"

#include <memory>
#include <stdexcept>

#include "analysis/fault_flags.h"
#include "analysis/orthotropic_layer.h"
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

// The rows of a table of nine constants in SI, into `table`, emptied first.
void storeOrthotropicTable(const CylinderSpec& cylinder, OrthotropicTable& table) {
  table.clear();
  for (const WrittenTableRow& row : cylinder.table) {
    table.push_back({row.temperatureK.value, orthotropicMaterialOf(row.orthotropic)});
  }
}

// A table's rows converted as the dialogue converts typed-in constants, into
// `table`, emptied first.
void storeTable(const CylinderSpec& cylinder, TemperatureTable& table) {
  table.clear();
  if (hasNineConstants(cylinder)) return;
  for (const WrittenTableRow& row : cylinder.table) {
    LayerMaterial m;
    storeTypedMaterial(m, valuesOf(row.constants));
    table.push_back({row.temperatureK.value, m.axialModulus, m.transverseModulus, m.poisson12,
                     m.poisson13, m.axialExpansivity, m.transverseExpansivity});
  }
}

void storeMaterial(LayerMaterial& layer, const CylinderSpec& cylinder) {
  if (hasNineConstants(cylinder)) {
    // Its processing's nine constants take the layer's place; the layer
    // holds none, the same in every variant.
    storeTypedMaterial(layer, {});
    return;
  }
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

// A cylinder's processing in the analysis's units into `own`, whose tables'
// storage is kept: everything else is as a fresh one has it.
void storeCylinderProcessing(const CylinderSpec& cylinder, CylinderProcessing& own) {
  TemperatureTable table = std::move(own.table);
  OrthotropicTable orthotropicTable = std::move(own.orthotropicTable);
  own = CylinderProcessing{};
  for (const auto& number : processedCylinderNumbers) number.store(cylinder.*number.member, own);
  storeTable(cylinder, table);
  own.table = std::move(table);
  orthotropicTable.clear();
  if (hasNineConstants(cylinder)) {
    if (cylinder.table.empty()) own.orthotropic = orthotropicMaterialOf(cylinder.orthotropic);
    storeOrthotropicTable(cylinder, orthotropicTable);
  }
  own.orthotropicTable = std::move(orthotropicTable);
}

// The processed coating or tube in the analysis's units: kelvin, metres,
// pascals, strains as written. Into `processing`, whose cylinders' storage
// is kept from one variant to the next.
void storeProcessing(const Problem& problem, Processing& processing) {
  processing.cylinders.resize(problem.cylinders.size());
  for (std::size_t k = 0; k < problem.cylinders.size(); ++k) {
    storeCylinderProcessing(problem.cylinders[k], processing.cylinders[k]);
  }
  boreNumber.store(problem.*boreNumber.member, processing);
  for (const auto& load : processedLoads) load.store(problem.*load.member, processing);
  processing.closedEnds = problem.closedEnds;
}

// The nine constants of the cylinder at the problem's final temperature.
std::optional<OrthotropicMaterial> finalConstants(const Problem& problem,
                                                  const CylinderSpec& cylinder) {
  if (cylinder.table.empty()) return orthotropicMaterialOf(cylinder.orthotropic);
  const OrthotropicTable table = orthotropicTableOf(cylinder);
  if (problem.temperatureK.text.empty() || !risesStrictly(table) ||
      !covers(table, problem.temperatureK.value)) {
    return std::nullopt;
  }
  return constantsAt(table, problem.temperatureK.value);
}

}  // namespace

OrthotropicMaterial orthotropicMaterialOf(const OrthotropicConstants& c) {
  return OrthotropicMaterial{c[0].value * gigapascal,
                             c[1].value * gigapascal,
                             c[2].value * gigapascal,
                             c[3].value,
                             c[4].value,
                             c[5].value,
                             c[6].value * microstrain,
                             c[7].value * microstrain,
                             c[8].value * microstrain};
}

OrthotropicTable orthotropicTableOf(const CylinderSpec& cylinder) {
  OrthotropicTable table;
  storeOrthotropicTable(cylinder, table);
  return table;
}

bool hasImaginaryExponent(const Problem& problem, std::size_t number) {
  const CylinderSpec& cylinder = problem.cylinders.at(number - 1);
  if (!hasNineConstants(cylinder)) return false;
  const std::optional<OrthotropicMaterial> material = finalConstants(problem, cylinder);
  if (!material) return false;
  // As the processing judges it, under masked faults: constants that fault
  // here fault in the analysis too, which tells them.
  bool imaginary = false;
  auto check = [&imaginary, &m = *material] {
    imaginary = admissibilityOf(m, orthotropicStiffness(m)) == Admissibility::imaginaryExponent;
  };
  runMasked(check);
  return imaginary;
}

std::optional<std::size_t> imaginaryExponentCylinder(const Problem& problem) {
  for (std::size_t k = 1; k <= problem.cylinders.size(); ++k) {
    if (hasImaginaryExponent(problem, k)) return k;
  }
  return std::nullopt;
}

namespace {

// The inputs of buildSystem, without the processing.
void storeInputs(const Problem& problem, CylinderSystem& system) {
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
  for (const auto& load : dialogueLoads) load.store(problem.*load.member, system.loadCase);
  // A processed problem solved before in the same model leaves its
  // cylinders' orthotropic marks, which the analysis reads on their own.
  if (system.processing.active) system.processing = ProcessedCase{};
}

}  // namespace

void buildSystem(const Problem& problem, CylinderSystem& system, Processing& processing,
                 AdmissibleKept* admissible) {
  storeInputs(problem, system);
  if (!isProcessed(problem)) return;
  storeProcessing(problem, processing);
  // The study's check refuses every problem that the processing would.
  if (applyProcessing(processing, system, admissible)) {
    throw std::logic_error("the processing refuses a problem that the study's check accepted");
  }
}

std::optional<ProcessingRefusal> processingRefusal(const Problem& problem) {
  if (!isProcessed(problem)) return std::nullopt;
  const auto system = std::make_unique<CylinderSystem>();
  storeInputs(problem, *system);
  Processing processing;
  storeProcessing(problem, processing);
  std::optional<ProcessingRefusal> refused;
  // Its arithmetic leaves the caller's flags as they were.
  auto apply = [&] { refused = applyProcessing(processing, *system); };
  runMasked(apply);
  return refused;
}

}  // namespace coax::study
