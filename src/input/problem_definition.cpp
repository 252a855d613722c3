#include "input/problem_definition.h"

#include <string_view>

#include "input/acceptance_loop.h"
#include "input/material_library.h"
#include "model/stored_problem.h"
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

}  // namespace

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

void loadDefaultSystem(CylinderSystem& system, TextSink& out) {
  storeDefaultSystem(system);
  writeLineEnd(out);
}

}  // namespace coax
