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

std::string feature(std::string_view what, std::string_view key) {
  return std::string(what) + " (" + std::string(key) + ")";
}

}  // namespace

std::optional<std::string> beyondTheDialogue(const Problem& problem) {
  if (!(problem.*boreNumber.member).text.empty()) {
    return feature(boreNumber.beyondTheDialogue, boreNumber.key);
  }
  for (const auto& load : processedLoads) {
    if (!(problem.*load.member).text.empty()) {
      return feature(load.beyondTheDialogue, "loads." + std::string(load.key));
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
    for (const auto& own : processedCylinderNumbers) {
      if ((problem.cylinders[k - 1].*own.member).text.empty()) continue;
      const std::string key = "cylinder." + std::to_string(k) + "." + std::string(own.key);
      return feature(std::string(own.beyondTheDialogue) + " in cylinder " + std::to_string(k), key);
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
  for (const auto& load : dialogueLoads) addLine(answers, (problem.*load.member).text);
  addLine(answers, prefix);
  return answers;
}

}  // namespace coax::study
