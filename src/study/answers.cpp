#include "study/answers.h"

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

}  // namespace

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
