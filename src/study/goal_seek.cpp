#include "study/goal_seek.h"

#include <algorithm>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <string>

#include "study/problem_solver.h"
#include "study/quantity_names.h"
#include "study/real_text.h"
#include "study/system_builder.h"

namespace coax::study {
namespace {

constexpr Real relativeWidth = 1e-15L;
constexpr std::uintmax_t iterationLimit = 400;

[[noreturn]] void refuse(const Study& study, const std::string& message) {
  const Subject seek{"seek", "", "", 0};
  if (study.fileName.empty()) throw StudyError(seek, message);
  throw StudyError(study.fileName, study.seek->location, seek, message);
}

// The input's own shortest text reads back as the very value tried.
WrittenNumber written(Real input) { return WrittenNumber{shortestText(input), input}; }

// The quantity, and the quantity less its target, for one input of the
// sought key.
class Mismatch {
 public:
  explicit Mismatch(const Study& study) : study_(study), seek_(*study.seek) {
    const auto names = quantityNames(study);
    index_ = static_cast<std::size_t>(std::find(names.begin(), names.end(), seek_.quantity) -
                                      names.begin());
  }

  Problem problemAt(Real input) const { return withValue(study_.base, seek_.key, written(input)); }

  Real operator()(Real input) const { return quantityAt(input) - seek_.target.value; }

  Real quantityAt(Real input) const {
    const Problem problem = problemAt(input);
    // The check saw the ends; between them nine constants may still give
    // an imaginary exponent, which has no solution to seek in.
    if (const auto cylinder = imaginaryExponentCylinder(problem)) {
      refuse(study_, seek_.quantity + " cannot be worked out at " + seek_.key + " = " +
                         shortestText(input) + ": cylinder " + std::to_string(*cylinder) +
                         "'s constants there give a negative C_tt/C_rr, an imaginary exponent");
    }
    const SolvedProblem solved = solveProblem(problem);
    if (solved.outcome == Outcome::complete && std::isinf(solved.quantities[index_])) {
      refuse(study_, seek_.quantity + " is infinite at " + seek_.key + " = " + shortestText(input) +
                         " (a stress singular at the axis)");
    }
    if (solved.outcome != Outcome::complete || std::isnan(solved.quantities[index_])) {
      refuse(study_, seek_.quantity + " cannot be worked out at " + seek_.key + " = " +
                         shortestText(input) + " (the analysis is " +
                         std::string(outcomeName(solved.outcome)) + ")");
    }
    return solved.quantities[index_];
  }

 private:
  const Study& study_;
  const GoalSeek& seek_;
  std::size_t index_ = 0;
};

bool narrowEnough(Real a, Real b) {
  return std::fabs(b - a) <= relativeWidth * std::max(std::fabs(a), std::fabs(b));
}

WrittenNumber seekInput(const Study& study) {
  const GoalSeek& seek = *study.seek;
  const Mismatch mismatch(study);
  const Real low = seek.low.value;
  const Real high = seek.high.value;
  // The quantities themselves are quoted: the mismatch plus the target
  // again loses them to rounding where the target is far greater.
  const Real quantityAtLow = mismatch.quantityAt(low);
  const Real quantityAtHigh = mismatch.quantityAt(high);
  const Real atLow = quantityAtLow - seek.target.value;
  const Real atHigh = quantityAtHigh - seek.target.value;
  if (atLow == 0) return seek.low;
  if (atHigh == 0) return seek.high;
  if ((atLow < 0) == (atHigh < 0)) {
    refuse(study, seek.quantity + " does not cross " + seek.target.text + " between " + seek.key +
                      " = " + seek.low.text + " and " + seek.high.text + " (it is " +
                      shortestText(quantityAtLow) + " and " + shortestText(quantityAtHigh) +
                      " there)");
  }
  std::uintmax_t iterations = iterationLimit;
  const auto bracket = boost::math::tools::toms748_solve(mismatch, low, high, atLow, atHigh,
                                                         narrowEnough, iterations);
  const Real first = bracket.first;
  const Real second = bracket.second;
  const Real found = std::fabs(mismatch(first)) <= std::fabs(mismatch(second)) ? first : second;
  return written(found);
}

}  // namespace

Study resolveGoalSeek(const Study& study) {
  Study resolved = study;
  resolved.varied = {
      VariedParameter{study.seek->key, {seekInput(study)}, study.seek->location, {}}};
  resolved.seek.reset();
  return resolved;
}

}  // namespace coax::study
