#include "study/answers.h"

#include "study/parameter_key.h"

namespace coax::study {
namespace {

void addLine(std::string& answers, std::string_view answer) {
  answers += answer;
  answers += '\n';
}

void addCylinder(std::string& answers, const CylinderSpec& cylinder) {
  addLine(answers, cylinder.outerRadiusUm.text);
  if (cylinder.libraryLetter) {
    addLine(answers, "Y");
    addLine(answers, std::string_view(&*cylinder.libraryLetter, 1));
    return;
  }
  addLine(answers, "N");
  for (const WrittenNumber& constant : cylinder.constants) addLine(answers, constant.text);
}

constexpr std::string_view loadFeatures[] = {"absolute temperatures", "stress-free temperatures",
                                             "an internal pressure", "a prescribed axial strain"};
constexpr std::string_view cylinderFeatures[] = {
    "a temperature change of its own", "a stress-free temperature of its own",
    "a transverse misfit strain",      "an axial misfit strain",
    "a radial misfit strain",          "a hoop misfit strain"};

std::string feature(std::string_view what, std::string_view key) {
  return std::string(what) + " (" + std::string(key) + ")";
}

}  // namespace

std::optional<std::string> beyondTheDialogue(const Problem& problem) {
  if (!problem.boreRadiusUm.text.empty()) return feature("a bore", boreRadiusKey);
  for (std::size_t i = 0; i < processedLoadKeys.size(); ++i) {
    if (!processedLoad(problem, i).text.empty()) {
      return feature(loadFeatures[i], "loads." + std::string(processedLoadKeys[i]));
    }
  }
  if (problem.closedEnds) return feature("closed ends", "loads.closed_ends");
  for (std::size_t k = 1; k <= problem.cylinders.size(); ++k) {
    if (!problem.cylinders[k - 1].table.empty()) {
      return feature("constants over temperature in cylinder " + std::to_string(k),
                     "cylinder." + std::to_string(k) + ".table");
    }
    if (hasNineConstants(problem.cylinders[k - 1])) {
      return feature(
          "a cylindrically orthotropic material (nine constants) in cylinder " + std::to_string(k),
          "cylinder." + std::to_string(k) + ".hoop_modulus_GPa");
    }
    for (std::size_t i = 0; i < processedCylinderKeys.size(); ++i) {
      if (processedNumber(problem.cylinders[k - 1], i).text.empty()) continue;
      const std::string key =
          "cylinder." + std::to_string(k) + "." + std::string(processedCylinderKeys[i]);
      return feature(std::string(cylinderFeatures[i]) + " in cylinder " + std::to_string(k), key);
    }
  }
  return std::nullopt;
}

std::string answersText(const Problem& problem, std::string_view prefix) {
  std::string answers;
  addLine(answers, std::to_string(problem.points));
  addLine(answers, problem.defaultSystem ? "Y" : "N");
  if (!problem.defaultSystem) {
    addLine(answers, std::to_string(problem.cylinders.size()));
    for (const CylinderSpec& cylinder : problem.cylinders) addCylinder(answers, cylinder);
  }
  addLine(answers, problem.temperatureChangeK.text);
  addLine(answers, problem.axialStressMPa.text);
  addLine(answers, problem.radialStressMPa.text);
  addLine(answers, prefix);
  return answers;
}

}  // namespace coax::study
