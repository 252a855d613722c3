#include "input/material_library.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "input/acceptance_loop.h"
#include "textio/answer_reader.h"
#include "textio/text_writer.h"

namespace coax {
namespace {

constexpr int echoWidth = 7;

constexpr std::string_view menuLines[] = {
    "Materials available:",
    "A - SiC          B - Mg    C - Mg/10wt%Li   D - Al         E - Y              F - Ti ",
    "G - graphite     H - Ni   I - W            J - glass      K - epoxy          L - rubber",
};
constexpr std::string_view letterPrompt = "Enter a letter (A-L) ";

// How the dialogue names each of the six constants when it echoes a library
// row and when it asks for them, in the order they are stored.
struct ConstantWording {
  Real LayerMaterial::*field;
  std::string_view echoLabel;
  std::string_view prompt;
};

constexpr std::array<ConstantWording, materialConstants.size()> wordings{{
    {&LayerMaterial::axialModulus,
     "Axial Youngs modulus (GPa) = ", "Enter axial Youngs modulus (GPa) "},
    {&LayerMaterial::transverseModulus,
     "Transverse Youngs modulus (GPa) = ", "Enter transverse Youngs modulus (GPa) "},
    {&LayerMaterial::poisson12, "Poisson ratio (nu12) = ", "Enter Poisson ratio (nu12) "},
    {&LayerMaterial::poisson13, "Poisson ratio (nu13) = ", "Enter Poisson ratio (nu13) "},
    {&LayerMaterial::axialExpansivity, "Axial thermal expansivity (microstrain/K) = ",
     "Enter axial thermal expansivity (microstrain/K) "},
    {&LayerMaterial::transverseExpansivity, "Transverse thermal expansivity (microstrain/K) = ",
     "Enter transverse thermal expansivity (microstrain/K) "},
}};

constexpr bool wordedInStoredOrder() {
  for (std::size_t k = 0; k < wordings.size(); ++k) {
    if (wordings[k].field != materialConstants[k].field) return false;
  }
  return true;
}
static_assert(wordedInStoredOrder(), "each wording belongs to the constant stored at its place");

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

LayerMaterial& currentLayer(CylinderSystem& system) {
  return system.layers[static_cast<std::size_t>(system.currentCylinder)];
}

}  // namespace

// The row is stored as the library holds it; each constant is converted only
// after its echo, so the echo shows GPa and microstrain/K.
void chooseLibraryMaterial(CylinderSystem& system, Console& console) {
  showMenu(console.out);
  const char materialLetter = readUntilAccepted(console, readCharAnswer, isLibraryLetter);
  LayerMaterial& layer = currentLayer(system);
  storeRow(layer, libraryRow(materialLetter));
  for (std::size_t k = 0; k < materialConstants.size(); ++k) {
    const MaterialConstant& constant = materialConstants[k];
    writeText(console.out, wordings[k].echoLabel);
    writeReal(console.out, layer.*constant.field, echoWidth);
    writeLineEnd(console.out);
    convertToSI(layer, constant);
  }
}

void enterMaterial(CylinderSystem& system, Console& console) {
  LayerMaterial& layer = currentLayer(system);
  for (std::size_t k = 0; k < materialConstants.size(); ++k) {
    const MaterialConstant& constant = materialConstants[k];
    writeText(console.out, wordings[k].prompt);
    layer.*constant.field = readRealAnswer(console.in).value;
    convertToSI(layer, constant);
  }
  writeLineEnd(console.out);
}

}  // namespace coax
