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
    const std::size_t size = study.varied[k].values.size();
    indices[k] = index % size;
    index /= size;
  }
  return indices;
}

}  // namespace

std::size_t variantCount(const Study& study) {
  std::size_t count = 1;
  for (const VariedParameter& parameter : study.varied) count *= parameter.values.size();
  return count;
}

Problem variantProblem(const Study& study, std::size_t index) {
  const std::vector<std::size_t> indices = valueIndices(study, index);
  Problem problem = study.base;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    problem = withValue(problem, study.varied[k].key, study.varied[k].values[indices[k]]);
  }
  return problem;
}

std::vector<std::string> variantInputs(const Study& study, std::size_t index) {
  const std::vector<std::size_t> indices = valueIndices(study, index);
  std::vector<std::string> inputs;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    inputs.push_back(study.varied[k].values[indices[k]].text);
  }
  return inputs;
}

Problem withValue(const Problem& problem, std::string_view key, const WrittenNumber& value) {
  const auto parsed = parseParameterKey(key);
  if (!parsed) throw std::invalid_argument("unknown parameter " + std::string(key));
  return withValue(problem, *parsed, value);
}

}  // namespace coax::study
