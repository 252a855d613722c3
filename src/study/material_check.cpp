#include "study/material_check.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "analysis/orthotropic_layer.h"
#include "study/answer_text.h"
#include "study/parameter_key.h"
#include "study/system_builder.h"

namespace coax::study {
namespace {

std::string written(const WrittenNumber& number) { return std::string(answerField(number.text)); }

// The broken condition of a material with these constants, if any. The
// compliance matrix of the normal stresses, with g = nu13^2 Et/Ea, is
//   [ 1/Et       -nu12/Et   -nu13/Ea ]
//   [ -nu12/Et   1/Et       -nu13/Ea ]
//   [ -nu13/Ea   -nu13/Ea   1/Ea     ]
// and it is positive definite exactly when Ea > 0, Et > 0, -1 < nu12 < 1
// and 1 - nu12 - 2g > 0 (its leading minors, with 1/Ea on the diagonal;
// the in-plane shear compliance 2(1 + nu12)/Et is then positive too).
std::optional<std::string> brokenCondition(const TypedConstants& constants) {
  const Real ea = constants[0].value;
  const Real et = constants[1].value;
  const Real nu12 = constants[2].value;
  const Real nu13 = constants[3].value;
  if (!(ea > 0)) return "the axial modulus is " + written(constants[0]) + " GPa, not above 0";
  if (!(et > 0)) return "the transverse modulus is " + written(constants[1]) + " GPa, not above 0";
  if (!(nu12 > -1 && nu12 < 1))
    return "nu12 is " + written(constants[2]) + ", not between -1 and 1";
  const Real margin = 1.0L - nu12 - 2.0L * ((nu13 * nu13) * et) / ea;
  if (!(margin > 0)) {
    char value[32];
    std::snprintf(value, sizeof value, "%.3Lg", margin);
    return "1 - nu12 - 2 nu13^2 Et/Ea is " + std::string(value) + ", not above 0";
  }
  return std::nullopt;
}

std::string shortValue(Real value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3Lg", value);
  return text;
}

// The same for nine constants, by Sylvester's criterion on their compliances.
std::optional<std::string> brokenCondition(const OrthotropicConstants& constants) {
  const std::string_view moduli[] = {"radial", "hoop", "axial"};
  for (std::size_t i = 0; i < 3; ++i) {
    if (!(constants[i].value > 0)) {
      return "the " + std::string(moduli[i]) + " modulus is " + written(constants[i]) +
             " GPa, not above 0";
    }
  }
  const ComplianceMinors minors = complianceMinors(orthotropicMaterialOf(constants));
  if (!(minors.inPlane > 0)) {
    return "1 - nu_r_theta^2 E_theta/E_r is " + shortValue(minors.inPlane) + ", not above 0";
  }
  if (!(minors.determinant > 0)) {
    return "the determinant of its compliances times E_r E_theta E_z is " +
           shortValue(minors.determinant) + ", not above 0";
  }
  return std::nullopt;
}

std::string describe(int cylinder, const std::string& condition) {
  return "cylinder " + std::to_string(cylinder) +
         ": its compliance matrix is not positive definite (" + condition +
         "), so no material has these constants; solved as given";
}

TypedConstants constantsOf(const CylinderSpec& cylinder) {
  return cylinder.libraryLetter ? libraryConstants(*cylinder.libraryLetter) : cylinder.constants;
}

// A table over temperature holds a material that cannot exist when one of
// its rows does; its own constants are not written.
std::optional<std::string> brokenTableRow(const CylinderSpec& cylinder) {
  const bool nine = hasNineConstants(cylinder);
  for (std::size_t r = 0; r < cylinder.table.size(); ++r) {
    const WrittenTableRow& row = cylinder.table[r];
    if (const auto condition =
            nine ? brokenCondition(row.orthotropic) : brokenCondition(row.constants)) {
      return "in table row " + std::to_string(r + 1) + ", " + *condition;
    }
  }
  return std::nullopt;
}

std::optional<std::string> brokenConditionOf(const CylinderSpec& cylinder) {
  if (!cylinder.table.empty()) return brokenTableRow(cylinder);
  if (hasNineConstants(cylinder)) return brokenCondition(cylinder.orthotropic);
  return brokenCondition(constantsOf(cylinder));
}

// Whether cylinder `number` has a material that cannot exist in some
// variant: its varied constants gone through, every combination once.
bool mayBeImpossible(const Study& study, int number) {
  const CylinderSpec& cylinder = study.base.cylinders[static_cast<std::size_t>(number - 1)];
  // A table's rows do not vary.
  if (!cylinder.table.empty()) return brokenTableRow(cylinder).has_value();
  const auto concerns = [number](const ParameterKey& key) {
    return (key.kind == ParameterKey::Kind::constant ||
            key.kind == ParameterKey::Kind::orthotropicConstant) &&
           key.cylinder == number;
  };
  const auto found = [number](const Problem& problem) {
    return brokenConditionOf(problem.cylinders[static_cast<std::size_t>(number - 1)]).has_value();
  };
  return findCombination(study, concerns, found).has_value();
}

}  // namespace

std::optional<std::vector<VariedValue>> findCombination(
    const Study& study, const std::function<bool(const ParameterKey&)>& concerns,
    const std::function<bool(const Problem&)>& found) {
  std::vector<ParameterKey> keys;
  std::vector<VariedValue> at;
  for (std::size_t k = 0; k < study.varied.size(); ++k) {
    const auto key = parseParameterKey(study.varied[k].key);
    if (key && concerns(*key)) {
      keys.push_back(*key);
      at.push_back({k, 0});
    }
  }
  Problem problem = study.base;
  for (;;) {
    for (std::size_t j = 0; j < keys.size(); ++j) {
      setValue(problem, keys[j], valueAt(study.varied[at[j].key], at[j].value));
    }
    if (found(problem)) return at;
    std::size_t j = keys.size();
    while (j > 0 && ++at[j - 1].value == valueCount(study.varied[at[j - 1].key])) {
      at[--j].value = 0;
    }
    if (j == 0) return std::nullopt;
  }
}

std::optional<std::string> impossibleMaterial(const Problem& problem) {
  for (std::size_t c = 0; c < problem.cylinders.size(); ++c) {
    if (const auto condition = brokenConditionOf(problem.cylinders[c])) {
      return describe(static_cast<int>(c + 1), *condition);
    }
  }
  return std::nullopt;
}

bool mayHaveImpossibleMaterial(const Study& study) {
  for (int c = 1; c <= static_cast<int>(study.base.cylinders.size()); ++c) {
    if (mayBeImpossible(study, c)) return true;
  }
  return false;
}

std::string variantWarning(std::size_t index, const std::string& material) {
  return "variant " + std::to_string(index + 1) + ", " + material;
}

FirstImpossibleMaterial::FirstImpossibleMaterial(const Study& study)
    : watching_(mayHaveImpossibleMaterial(study)) {}

void FirstImpossibleMaterial::note(std::size_t index, const Problem& problem, Outcome outcome) {
  if (!watching_ || outcome != Outcome::complete || index >= first_.load()) return;
  const auto material = impossibleMaterial(problem);
  if (!material) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  if (index < first_.load()) {
    first_.store(index);
    warning_ = variantWarning(index, *material);
  }
}

std::optional<std::string> FirstImpossibleMaterial::warning() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (warning_.empty()) return std::nullopt;
  return warning_;
}

}  // namespace coax::study
