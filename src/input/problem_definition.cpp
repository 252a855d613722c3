#include "input/problem_definition.h"

#include <string_view>

#include "input/acceptance_loop.h"
#include "input/material_library.h"
#include "textio/answer_reader.h"
#include "textio/text_writer.h"

namespace coax {
namespace {

// The micro sign is the single byte 0xB5.
constexpr std::string_view pointsPrompt =
    "Enter number of data points required per cylinder (2 to 30) ";
constexpr std::string_view defaultSystemPrompt =
    "Default system (graphite core (r=15 \xB5m), SiC sheath r=75 \xB5m))? (Y/N)  ";
constexpr std::string_view cylinderCountPrompt = "Enter number of cylinders (2 to 10)  ";
constexpr std::string_view cylinderNumberText = "Cylinder number";
constexpr std::string_view outerRadiusPrompt = "Enter outer radius in \xB5m ";
constexpr std::string_view libraryPrompt = "Choose material from library? (Y/N)  ";
constexpr std::string_view temperaturePrompt = "Enter temperature change in K (-ive for cooling) ";
constexpr std::string_view axialStressPrompt = "Enter applied axial stress in MPa ";
constexpr std::string_view radialStressPrompt = "Enter applied radial stress in MPa ";

constexpr Real micrometre = 1e-6L;
constexpr Real megapascal = 1e6L;

char readYesOrNo(Console& console) { return readUntilAccepted(console, readCharAnswer, isYesOrNo); }

void askPointCount(CylinderSystem& system, Console& console) {
  writeText(console.out, pointsPrompt);
  system.pointCount = readUntilAccepted(
      console, readIntegerAnswer, [](Integer count) { return count >= 2 && count <= maxPoints; });
}

void askCylinderCount(CylinderSystem& system, Console& console) {
  writeText(console.out, cylinderCountPrompt);
  system.cylinderCount = readUntilAccepted(console, readIntegerAnswer, [](Integer count) {
    return count >= 2 && count <= maxCylinders;
  });
}

// The comparison is made in metres, after the conversion.
void askOuterRadius(CylinderSystem& system, Console& console, int cylinder) {
  writeText(console.out, outerRadiusPrompt);
  const Real innerRadius = system.outerRadius[static_cast<std::size_t>(cylinder - 1)];
  const auto readRadius = [](TextSource& in) {
    Answer<Real> answer = readRealAnswer(in);
    answer.value = radiusFromMicrons(answer.value);
    return answer;
  };
  system.outerRadius[static_cast<std::size_t>(cylinder)] = readUntilAccepted(
      console, readRadius, [innerRadius](Real radius) { return radius > innerRadius; });
}

void defineCylinder(CylinderSystem& system, Console& console, int cylinder) {
  system.currentCylinder = static_cast<Integer>(cylinder);
  writeLineEnd(console.out);
  writeText(console.out, cylinderNumberText);
  writeInteger(console.out, cylinder, 3);
  writeLineEnd(console.out);
  askOuterRadius(system, console, cylinder);
  writeText(console.out, libraryPrompt);
  if (isYes(readYesOrNo(console))) {
    chooseLibraryMaterial(system, console);
  } else {
    enterMaterial(system, console);
  }
}

void defineUserSystem(CylinderSystem& system, Console& console) {
  askCylinderCount(system, console);
  for (int cylinder = 1; cylinder <= system.cylinderCount; ++cylinder) {
    defineCylinder(system, console, cylinder);
  }
}

Real askReal(Console& console, std::string_view prompt) {
  writeText(console.out, prompt);
  return readRealAnswer(console.in).value;
}

void askLoadCase(LoadCase& load, Console& console) {
  load.temperatureChange = askReal(console, temperaturePrompt);
  load.appliedAxialStress = stressFromMegapascals(askReal(console, axialStressPrompt));
  load.appliedRadialStress = stressFromMegapascals(askReal(console, radialStressPrompt));
}

void setLayer(LayerMaterial& layer, std::string_view name, Real axialModulus,
              Real transverseModulus, Real poisson12, Real poisson13, Real axialExpansivity,
              Real transverseExpansivity) {
  layer.materialName.assign(name);
  layer.axialModulus = axialModulus;
  layer.transverseModulus = transverseModulus;
  layer.poisson12 = poisson12;
  layer.poisson13 = poisson13;
  layer.axialExpansivity = axialExpansivity;
  layer.transverseExpansivity = transverseExpansivity;
}

}  // namespace

Real radiusFromMicrons(Real microns) { return microns * micrometre; }
Real stressFromMegapascals(Real megapascals) { return megapascals * megapascal; }

void defineProblem(CylinderSystem& system, Console& console) {
  askPointCount(system, console);
  system.outerRadius[0] = 0;
  writeText(console.out, defaultSystemPrompt);
  if (isYes(readYesOrNo(console))) {
    loadDefaultSystem(system, console.out);
  } else {
    defineUserSystem(system, console);
  }
  writeLineEnd(console.out);
  askLoadCase(system.loadCase, console);
}

// Literal SI values: converting 4.34 through 1e-6 would differ in the last
// bit, and the result files show it.
void loadDefaultSystem(CylinderSystem& system, TextSink& out) {
  storeDefaultSystem(system);
  writeLineEnd(out);
}

void storeDefaultSystem(CylinderSystem& system) {
  system.cylinderCount = 2;
  system.outerRadius[1] = 1.5e-5L;
  setLayer(system.layers[1], "graphite", 226e9L, 22e9L, 0.42L, 0.3L, -1.5e-6L, 27e-6L);
  system.outerRadius[2] = 7.5e-5L;
  setLayer(system.layers[2], "SiC", 400e9L, 400e9L, 0.19L, 0.19L, 4.34e-6L, 4.34e-6L);
}

}  // namespace coax
