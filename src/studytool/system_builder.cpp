#include "studytool/system_builder.h"

#include "input/material_library.h"
#include "input/problem_definition.h"

namespace coax::study {
namespace {

void storeMaterial(LayerMaterial& layer, const CylinderSpec& cylinder) {
  if (cylinder.libraryLetter) {
    const auto row = static_cast<std::size_t>(*cylinder.libraryLetter - 'A');
    storeLibraryMaterial(layer, materialLibrary.at(row));
    return;
  }
  std::array<Real, materialConstantCount> constants{};
  for (std::size_t k = 0; k < constants.size(); ++k) constants[k] = cylinder.constants[k].value;
  storeTypedMaterial(layer, constants);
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
}

}  // namespace coax::study
