// The built-in materials and how a layer's six constants are stored in SI,
// the same for the dialogue and for a program that stores materials without
// asking (a study).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "model/cylinder_system.h"

namespace coax {

// A library row as the library holds it: moduli in GPa, expansivities in
// microstrain/K.
struct LibraryMaterial {
  char letter;
  std::string_view storedName;
  Real axialModulus;
  Real transverseModulus;
  Real poisson12;
  Real poisson13;
  Real axialExpansivity;
  Real transverseExpansivity;
};

inline constexpr std::array<LibraryMaterial, 12> materialLibrary{{
    {'A', "SiC", 400.0L, 400.0L, 0.19L, 0.19L, 4.34L, 4.34L},
    {'B', "Mg", 44.7L, 44.7L, 0.291L, 0.291L, 26.0L, 26.0L},
    {'C', "Mg-Li", 44.7L, 44.7L, 0.291L, 0.291L, 50.0L, 50.0L},
    {'D', "Al", 68.6L, 68.6L, 0.345L, 0.345L, 23.5L, 23.5L},
    {'E', "Y", 66.3L, 66.3L, 0.265L, 0.265L, 10.8L, 10.8L},
    {'F', "Ti", 120.2L, 120.2L, 0.361L, 0.361L, 8.9L, 8.9L},
    {'G', "graphite", 226.0L, 22.0L, 0.42L, 0.3L, -1.5L, 27.0L},
    {'H', "Ni", 207.0L, 207.0L, 0.31L, 0.31L, 13.3L, 13.3L},
    {'I', "W", 411.0L, 411.0L, 0.28L, 0.28L, 4.5L, 4.5L},
    {'J', "glass", 71.0L, 71.0L, 0.22L, 0.22L, 5.0L, 5.0L},
    {'K', "epoxy", 3.5L, 3.5L, 0.38L, 0.38L, 58.0L, 58.0L},
    {'L', "rubber", 0.01L, 0.01L, 0.46L, 0.46L, 200.0L, 200.0L},
}};

// A cylinder's material stored in SI exactly as the dialogue stores it: a
// library row, or six typed constants in the dialogue's units and order
// (moduli in GPa, nu12, nu13, expansivities in microstrain/K).
void storeLibraryMaterial(LayerMaterial& layer, const LibraryMaterial& row);
void storeTypedMaterial(LayerMaterial& layer, const std::array<Real, 6>& constants);

// The six constants of a layer in the order the dialogue asks for them, each
// with its factor to SI (none for the Poisson ratios, which are kept as read).
struct MaterialConstant {
  Real LayerMaterial::*field;
  std::optional<Real> toSI;
};

inline constexpr Real gigapascal = 1e9L;
inline constexpr Real microstrain = 1e-6L;

inline constexpr std::array<MaterialConstant, 6> materialConstants{{
    {&LayerMaterial::axialModulus, gigapascal},
    {&LayerMaterial::transverseModulus, gigapascal},
    {&LayerMaterial::poisson12, std::nullopt},
    {&LayerMaterial::poisson13, std::nullopt},
    {&LayerMaterial::axialExpansivity, microstrain},
    {&LayerMaterial::transverseExpansivity, microstrain},
}};

void convertToSI(LayerMaterial& layer, const MaterialConstant& constant);

// The row as the library holds it (GPa, microstrain/K), its name included.
void storeRow(LayerMaterial& layer, const LibraryMaterial& row);

}  // namespace coax
