// Materials that cannot exist: constants whose compliance matrix is not
// positive definite. The dialogue accepts them and the analysis solves them;
// a study only says so, for the first variant whose analysis completes with
// one (a variant that does not complete says so by its outcome).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#include "analysis/analysis.h"
#include "study/parameter_key.h"
#include "study/problem.h"
#include "study/study_file.h"

namespace coax::study {

// One value of a varied key: indices into study.varied and its values.
struct VariedValue {
  std::size_t key = 0, value = 0;
};

// The first combination of the values of the varied keys that `concerns`
// picks (each once; every other number as written) for whose problem `found`
// holds, or nullopt. Without such keys, the problem as written alone.
std::optional<std::vector<VariedValue>> findCombination(
    const Study& study, const std::function<bool(const ParameterKey&)>& concerns,
    const std::function<bool(const Problem&)>& found);

// For the first cylinder of `problem` whose material cannot exist: "cylinder
// 2: its compliance matrix is not positive definite (...), so no material has
// these constants; solved as given", naming the condition broken. nullopt
// when every material can exist.
std::optional<std::string> impossibleMaterial(const Problem& problem);

// Whether any variant of `study` has a material that cannot exist. Only the
// varied constants of each cylinder are gone through, not every variant.
bool mayHaveImpossibleMaterial(const Study& study);

// The warning for variant `index` (from 0): "variant 3, cylinder 2: ...".
std::string variantWarning(std::size_t index, const std::string& material);

// The first variant that completes with a material that cannot exist, noted
// by the threads that solve a study's variants in any order.
class FirstImpossibleMaterial {
 public:
  explicit FirstImpossibleMaterial(const Study& study);
  // Cheap unless the study may have such a material.
  void note(std::size_t index, const Problem& problem, Outcome outcome);
  std::optional<std::string> warning() const;

 private:
  bool watching_;
  std::atomic<std::size_t> first_{std::numeric_limits<std::size_t>::max()};
  mutable std::mutex mutex_;
  std::string warning_;
};

}  // namespace coax::study
