#include "study/system_builder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "analysis/fault_flags.h"
#include "analysis/orthotropic_layer.h"
#include "analysis/processing.h"
#include "model/material_store.h"
#include "model/same_bits.h"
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
void storeTable(const CylinderSpec& cylinder, bool nine, TemperatureTable& table) {
  table.clear();
  if (nine) return;
  for (const WrittenTableRow& row : cylinder.table) {
    LayerMaterial m;
    storeTypedMaterial(m, valuesOf(row.constants));
    table.push_back({row.temperatureK.value, m.axialModulus, m.transverseModulus, m.poisson12,
                     m.poisson13, m.axialExpansivity, m.transverseExpansivity});
  }
}

void storeMaterial(LayerMaterial& layer, const CylinderSpec& cylinder, bool nine) {
  if (nine) {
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

// Calls visit(number, bit) for each number of a table row, in one order.
template <typename Visit>
void forEachNumber(const WrittenTableRow& row, Visit visit) {
  int bit = 0;
  visit(row.temperatureK, bit++);
  for (const WrittenNumber& number : row.constants) visit(number, bit++);
  for (const WrittenNumber& number : row.orthotropic) visit(number, bit++);
}

// Whether `rows` holds the very numbers of the cylinder's table, each
// written or not as there.
bool sameRows(const CylinderSpec& cylinder, const KeptTables::Rows& rows) {
  if (!rows.valid || rows.texts.size() != cylinder.table.size()) return false;
  const Real* value = rows.values.data();
  for (std::size_t r = 0; r < cylinder.table.size(); ++r) {
    std::uint32_t texts = 0;
    bool same = true;
    forEachNumber(cylinder.table[r], [&](const WrittenNumber& number, int bit) {
      if (!number.text.empty()) texts |= std::uint32_t{1} << bit;
      same = same && sameBits(*value++, number.value);
    });
    if (!same || texts != rows.texts[r]) return false;
  }
  return true;
}

void takeRows(const CylinderSpec& cylinder, KeptTables::Rows& rows) {
  rows.values.clear();
  rows.texts.clear();
  for (const WrittenTableRow& row : cylinder.table) {
    std::uint32_t texts = 0;
    forEachNumber(row, [&](const WrittenNumber& number, int bit) {
      if (!number.text.empty()) texts |= std::uint32_t{1} << bit;
      rows.values.push_back(number.value);
    });
    rows.texts.push_back(texts);
  }
  rows.nine = hasNineConstants(cylinder);
  rows.valid = true;
}

// Of each cylinder: whether it has nine constants, and whether its table is
// the one `tables` kept (which takes it when not). A table's rows are looked
// at once a problem, and converted only when they are new.
struct CylinderKinds {
  std::array<bool, cylinderSlots> nine{}, sameTable{};
};

CylinderKinds kindsOf(const Problem& problem, KeptTables* tables) {
  CylinderKinds kinds;
  if (tables) tables->cylinders.resize(problem.cylinders.size());
  for (std::size_t k = 0; k < problem.cylinders.size(); ++k) {
    const CylinderSpec& cylinder = problem.cylinders[k];
    if (!tables || cylinder.table.empty()) {
      // Its processing's tables are emptied now, so the rows kept are no
      // longer what they hold.
      if (tables) tables->cylinders[k].valid = false;
      kinds.nine[k] = hasNineConstants(cylinder);
      continue;
    }
    KeptTables::Rows& rows = tables->cylinders[k];
    kinds.sameTable[k] = sameRows(cylinder, rows);
    if (!kinds.sameTable[k]) takeRows(cylinder, rows);
    kinds.nine[k] = rows.nine;
  }
  return kinds;
}

// A cylinder's processing in the analysis's units into `own`, whose tables'
// storage is kept: everything else is as a fresh one has it. Its tables are
// left as they are where `rows` shows them stored from the same rows.
void storeCylinderProcessing(const CylinderSpec& cylinder, CylinderProcessing& own, bool sameTable,
                             bool nine) {
  TemperatureTable table = std::move(own.table);
  OrthotropicTable orthotropicTable = std::move(own.orthotropicTable);
  own = CylinderProcessing{};
  for (const auto& number : processedCylinderNumbers) number.store(cylinder.*number.member, own);
  if (!sameTable) {
    storeTable(cylinder, nine, table);
    orthotropicTable.clear();
    if (nine) storeOrthotropicTable(cylinder, orthotropicTable);
  }
  if (nine && cylinder.table.empty()) own.orthotropic = orthotropicMaterialOf(cylinder.orthotropic);
  own.table = std::move(table);
  own.orthotropicTable = std::move(orthotropicTable);
}

// The processed coating or tube in the analysis's units: kelvin, metres,
// pascals, strains as written. Into `processing`, whose cylinders' storage
// is kept from one variant to the next.
void storeProcessing(const Problem& problem, Processing& processing, const CylinderKinds& kinds) {
  processing.cylinders.resize(problem.cylinders.size());
  for (std::size_t k = 0; k < problem.cylinders.size(); ++k) {
    storeCylinderProcessing(problem.cylinders[k], processing.cylinders[k], kinds.sameTable[k],
                            kinds.nine[k]);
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
void storeInputs(const Problem& problem, CylinderSystem& system, const CylinderKinds& kinds) {
  system.pointCount = static_cast<Integer>(problem.points);
  system.outerRadius[0] = 0;
  if (problem.defaultSystem) {
    storeDefaultSystem(system);
  } else {
    system.cylinderCount = static_cast<Integer>(problem.cylinders.size());
    for (std::size_t k = 1; k <= problem.cylinders.size(); ++k) {
      const CylinderSpec& cylinder = problem.cylinders[k - 1];
      system.outerRadius[k] = radiusFromMicrons(cylinder.outerRadiusUm.value);
      storeMaterial(system.layers[k], cylinder, kinds.nine[k - 1]);
    }
  }
  for (const auto& load : dialogueLoads) load.store(problem.*load.member, system.loadCase);
  // A processed problem solved before in the same model leaves its
  // cylinders' orthotropic marks, which the analysis reads on their own.
  if (system.processing.active) system.processing = ProcessedCase{};
}

}  // namespace

void buildSystem(const Problem& problem, CylinderSystem& system, Processing& processing,
                 AdmissibleKept* admissible, KeptTables* tables) {
  const CylinderKinds kinds = kindsOf(problem, tables);
  storeInputs(problem, system, kinds);
  if (!isProcessed(problem)) return;
  storeProcessing(problem, processing, kinds);
  // The study's check refuses every problem that the processing would.
  if (applyProcessing(processing, system, admissible)) {
    throw std::logic_error("the processing refuses a problem that the study's check accepted");
  }
}

std::optional<ProcessingRefusal> processingRefusal(const Problem& problem) {
  if (!isProcessed(problem)) return std::nullopt;
  const auto system = std::make_unique<CylinderSystem>();
  const CylinderKinds kinds = kindsOf(problem, nullptr);
  storeInputs(problem, *system, kinds);
  Processing processing;
  storeProcessing(problem, processing, kinds);
  std::optional<ProcessingRefusal> refused;
  // Its arithmetic leaves the caller's flags as they were.
  auto apply = [&] { refused = applyProcessing(processing, *system); };
  runMasked(apply);
  return refused;
}

}  // namespace coax::study
