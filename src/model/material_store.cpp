#include "model/material_store.h"

namespace coax {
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
