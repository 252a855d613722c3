#include "study/quantity_names.h"

#include "analysis/quantity_table.h"
#include "study/study_file.h"

namespace coax::study {

namespace {

std::vector<std::string> namesOf(const QuantityColumns& columns) {
  std::vector<std::string> names;
  forEachQuantity(columns, [&names](const DerivedQuantity& quantity, int number) {
    names.push_back(columnName(quantity, number));
  });
  return names;
}

}  // namespace

std::vector<std::string> quantityNames(int cylinderCount) {
  return namesOf(QuantityColumns{cylinderCount});
}

std::vector<std::string> quantityNames(const Problem& problem) {
  return namesOf(QuantityColumns{cylinderCountOf(problem), isProcessed(problem),
                                 !problem.boreRadiusUm.text.empty()});
}

std::vector<std::string> quantityNames(const Study& study) {
  Problem problem = study.varied.empty() ? study.base : variantProblem(study, 0);
  if (study.seek) problem = withValue(problem, study.seek->key, study.seek->low);
  return quantityNames(problem);
}

}  // namespace coax::study
