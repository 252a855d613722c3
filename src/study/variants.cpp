// The variants of a study: every combination of the varied values, the
// last key varying fastest.
#include <stdexcept>

#include "study/parameter_key.h"
#include "study/study_file.h"

namespace coax::study {
namespace {

// The value index of each varied key for variant `index`.
std::vector<std::size_t> valueIndices(const Study& study, std::size_t index) {
  if (index >= variantCount(study)) throw std::out_of_range("no such variant");
  std::vector<std::size_t> indices(study.varied.size());
  for (std::size_t k = study.varied.size(); k-- > 0;) {
    const std::size_t size = valueCount(study.varied[k]);
    indices[k] = index % size;
    index /= size;
  }
  return indices;
}

}  // namespace

std::size_t valueCount(const VariedParameter& parameter) {
  return parameter.rangeValues ? parameter.rangeValues->size() : parameter.values.size();
}

const WrittenNumber& valueAt(const VariedParameter& parameter, std::size_t index) {
  return parameter.rangeValues ? (*parameter.rangeValues)[index] : parameter.values.at(index);
}

std::size_t variantCount(const Study& study) {
  std::size_t count = 1;
  for (const VariedParameter& parameter : study.varied) count *= valueCount(parameter);
  return count;
}

Problem variantProblem(const Study& study, std::size_t index) {
  const std::vector<std::size_t> indices = valueIndices(study, index);
  Problem problem = study.base;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    problem = withValue(problem, study.varied[k].key, valueAt(study.varied[k], indices[k]));
  }
  return problem;
}

const WrittenNumber& variantInput(const Study& study, std::size_t index, std::size_t key) {
  if (index >= variantCount(study)) throw std::out_of_range("no such variant");
  for (std::size_t k = study.varied.size(); --k > key;) index /= valueCount(study.varied[k]);
  return valueAt(study.varied[key], index % valueCount(study.varied[key]));
}

VariantProblems::VariantProblems(const Study& study)
    : study_(study), indices_(study.varied.size(), ~std::size_t{0}), problem_(study.base) {
  for (const VariedParameter& parameter : study.varied) {
    const auto parsed = parseParameterKey(parameter.key);
    if (!parsed) throw std::invalid_argument("unknown parameter " + parameter.key);
    keys_.push_back(*parsed);
  }
}

const Problem& VariantProblems::at(std::size_t index) {
  const std::vector<std::size_t> indices = valueIndices(study_, index);
  for (std::size_t k = 0; k < indices.size(); ++k) {
    if (indices[k] == indices_[k]) continue;
    setValue(problem_, keys_[k], valueAt(study_.varied[k], indices[k]));
    indices_[k] = indices[k];
  }
  return problem_;
}

std::vector<std::string> variantInputs(const Study& study, std::size_t index) {
  const std::vector<std::size_t> indices = valueIndices(study, index);
  std::vector<std::string> inputs;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    inputs.push_back(valueAt(study.varied[k], indices[k]).text);
  }
  return inputs;
}

Problem withValue(const Problem& problem, std::string_view key, const WrittenNumber& value) {
  const auto parsed = parseParameterKey(key);
  if (!parsed) throw std::invalid_argument("unknown parameter " + std::string(key));
  return withValue(problem, *parsed, value);
}

}  // namespace coax::study
