#include "input/material_library.h"

#include <optional>

#include "input/acceptance_loop.h"
#include "textio/answer_reader.h"
#include "textio/text_writer.h"

namespace coax {
namespace {

constexpr Real gigapascal = 1e9L;
constexpr Real microstrain = 1e-6L;
constexpr int echoWidth = 7;

constexpr std::string_view menuLines[] = {
    "Materials available:",
    "A - SiC          B - Mg    C - Mg/10wt%Li   D - Al         E - Y              F - Ti ",
    "G - graphite     H - Ni   I - W            J - glass      K - epoxy          L - rubber",
};
constexpr std::string_view letterPrompt = "Enter a letter (A-L) ";

// One constant of a layer, its echo label, its manual prompt and its factor
// to SI (none for the Poisson ratios, which are left as read).
struct MaterialConstant {
  Real LayerMaterial::*field;
  std::string_view echoLabel;
  std::string_view prompt;
  std::optional<Real> toSI;
};

const MaterialConstant materialConstants[] = {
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
};

void convertToSI(LayerMaterial& layer, const MaterialConstant& constant) {
  if (constant.toSI) layer.*constant.field = layer.*constant.field * *constant.toSI;
}

bool isLibraryLetter(char letter) {
  return (letter >= 'A' && letter <= 'L') || (letter >= 'a' && letter <= 'l');
}

const LibraryMaterial& libraryRow(char letter) {
  const int offset = letter >= 'a' ? letter - 'a' : letter - 'A';
  return materialLibrary[static_cast<std::size_t>(offset)];
}

void showMenu(TextSink& out) {
  writeLineEnd(out);
  for (std::string_view line : menuLines) {
    writeText(out, line);
    writeLineEnd(out);
  }
  writeLineEnd(out);
  writeText(out, letterPrompt);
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

LayerMaterial& currentLayer(CylinderSystem& system) {
  return system.layers[static_cast<std::size_t>(system.currentCylinder)];
}

}  // namespace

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

// The row is stored as the library holds it; each constant is converted only
// after its echo, so the echo shows GPa and microstrain/K.
void chooseLibraryMaterial(CylinderSystem& system, Console& console) {
  showMenu(console.out);
  const char materialLetter = readUntilAccepted(console, readCharAnswer, isLibraryLetter);
  LayerMaterial& layer = currentLayer(system);
  storeRow(layer, libraryRow(materialLetter));
  for (const MaterialConstant& constant : materialConstants) {
    writeText(console.out, constant.echoLabel);
    writeReal(console.out, layer.*constant.field, echoWidth);
    writeLineEnd(console.out);
    convertToSI(layer, constant);
  }
}

void enterMaterial(CylinderSystem& system, Console& console) {
  LayerMaterial& layer = currentLayer(system);
  for (const MaterialConstant& constant : materialConstants) {
    writeText(console.out, constant.prompt);
    layer.*constant.field = readRealAnswer(console.in).value;
    convertToSI(layer, constant);
  }
  writeLineEnd(console.out);
}

}  // namespace coax
