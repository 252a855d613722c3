// The six constants of a layer as the dialogue asks for, echoes and stores
// them: in this order, each with its echo label, its prompt and its factor to
// SI (none for the Poisson ratios, which are kept as read).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "input/material_library.h"

namespace coax {

struct MaterialConstant {
  Real LayerMaterial::*field;
  std::string_view echoLabel;
  std::string_view prompt;
  std::optional<Real> toSI;
};

extern const std::array<MaterialConstant, 6> materialConstants;

void convertToSI(LayerMaterial& layer, const MaterialConstant& constant);

// The row as the library holds it (GPa, microstrain/K), its name included.
void storeRow(LayerMaterial& layer, const LibraryMaterial& row);

}  // namespace coax
