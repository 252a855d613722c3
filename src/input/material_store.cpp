// How the dialogue's material constants are stored, apart from the dialogue
// itself, so that a program that stores materials without asking (a study)
// takes in nothing of the console.
#include "input/material_constants.h"

namespace coax {
namespace {

constexpr Real gigapascal = 1e9L;
constexpr Real microstrain = 1e-6L;

}  // namespace

const std::array<MaterialConstant, 6> materialConstants{{
    {&LayerMaterial::axialModulus,
     "Axial Youngs modulus (GPa) = ", "Enter axial Youngs modulus (GPa) ", gigapascal},
    {&LayerMaterial::transverseModulus,
     "Transverse Youngs modulus (GPa) = ", "Enter transverse Youngs modulus (GPa) ", gigapascal},
    {&LayerMaterial::poisson12, "Poisson ratio (nu12) = ", "Enter Poisson ratio (nu12) ",
     std::nullopt},
    {&LayerMaterial::poisson13, "Poisson ratio (nu13) = ", "Enter Poisson ratio (nu13) ",
     std::nullopt},
    {&LayerMaterial::axialExpansivity, "Axial thermal expansivity (microstrain/K) = ",
     "Enter axial thermal expansivity (microstrain/K) ", microstrain},
    {&LayerMaterial::transverseExpansivity, "Transverse thermal expansivity (microstrain/K) = ",
     "Enter transverse thermal expansivity (microstrain/K) ", microstrain},
}};

void convertToSI(LayerMaterial& layer, const MaterialConstant& constant) {
  if (constant.toSI) layer.*constant.field = layer.*constant.field * *constant.toSI;
}

void storeRow(LayerMaterial& layer, const LibraryMaterial& row) {
  layer.materialName.assign(row.storedName);
  layer.axialModulus = row.axialModulus;
  layer.transverseModulus = row.transverseModulus;
  layer.poisson12 = row.poisson12;
  layer.poisson13 = row.poisson13;
  layer.axialExpansivity = row.axialExpansivity;
  layer.transverseExpansivity = row.transverseExpansivity;
}

void storeLibraryMaterial(LayerMaterial& layer, const LibraryMaterial& row) {
  storeRow(layer, row);
  for (const MaterialConstant& constant : materialConstants) convertToSI(layer, constant);
}

void storeTypedMaterial(LayerMaterial& layer, const std::array<Real, 6>& constants) {
  for (std::size_t k = 0; k < constants.size(); ++k) {
    layer.*materialConstants[k].field = constants[k];
    convertToSI(layer, materialConstants[k]);
  }
}

}  // namespace coax
