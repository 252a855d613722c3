#include "input/material_library.h"

#include "input/acceptance_loop.h"
#include "input/material_constants.h"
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
