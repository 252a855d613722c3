// The study reader, its variants and their analysis on arbitrary bytes: a
// study is either refused with one printable line "fuzz.toml:LINE:COLUMN:
// ..." (or "fuzz.toml: ..." for the file as a whole), or every variant it has
// keeps the study rules (study_rules.h) and holds each varied key's value; a
// variant the dialogue can type gives the answers that type it, any other
// names what the dialogue lacks. The first and last variants, and a goal
// seek's two ends, are solved as a study's thread solves them, and give the
// very values of a problem solved on its own.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "study/answers.h"
#include "study/problem_solver.h"
#include "study/quantity_names.h"
#include "study/study_file.h"
#include "study_rules.h"

namespace {

using coax::fuzzing::check;
using coax::study::Problem;
using coax::study::Study;

constexpr std::string_view fileName = "fuzz.toml";
// Variants looked at in a large study, spread over it, the first and last
// among them.
constexpr std::size_t variantsLookedAt = 33;

bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "fuzz.toml:LINE:COLUMN: message" or "fuzz.toml: message", on one line of
// printable characters.
void checkRefusal(std::string_view line) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    check(byte >= 0x20 && byte != 0x7F);
  }
  check(line.starts_with(std::string(fileName) + ":"));
  std::string_view rest = line.substr(fileName.size() + 1);
  if (rest.starts_with(" ")) {
    check(rest.size() > 1);
    return;
  }
  const std::size_t colon = rest.find(':');
  check(colon != std::string_view::npos && isDigits(rest.substr(0, colon)));
  check(rest.substr(0, colon) != "0");
  rest = rest.substr(colon + 1);
  const std::size_t second = rest.find(": ");
  check(second != std::string_view::npos && isDigits(rest.substr(0, second)));
  check(rest.substr(0, second) != "0");
  check(rest.size() > second + 2);
}

std::size_t lineCount(const std::string& text) {
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

// One answer a line: points, default, the three loads, the prefix, and for
// cylinders their count and each one's radius, library or not, and its
// letter or six constants.
std::size_t answerCount(const Problem& problem) {
  std::size_t answers = 6;
  if (!problem.defaultSystem) answers += 1;
  for (const auto& cylinder : problem.cylinders) answers += cylinder.libraryLetter ? 3 : 8;
  return answers;
}

void checkProblem(const Problem& problem) {
  coax::fuzzing::checkStudyProblem(problem);
  const auto lacking = coax::study::beyondTheDialogue(problem);
  if (coax::fuzzing::isBeyondTheDialogue(problem)) {
    check(lacking.has_value() && lacking->ends_with(")"));
    return;
  }
  check(!lacking);
  check(lineCount(coax::study::answersText(problem, "variant")) == answerCount(problem));
}

bool sameBits(coax::Real a, coax::Real b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// A study's thread reuses its workspace from variant to variant; here from
// input to input.
coax::study::Workspace workspace;

void checkSolved(const Problem& problem) {
  std::vector<coax::Real> quantities;
  const coax::Outcome outcome = coax::study::solveProblemIn(problem, workspace, quantities);
  const coax::study::SolvedProblem alone = coax::study::solveProblem(problem);
  check(outcome == alone.outcome);
  check(quantities.size() == alone.quantities.size());
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    check(sameBits(quantities[i], alone.quantities[i]));
  }
  if (outcome == coax::Outcome::complete) {
    check(quantities.size() == coax::study::quantityNames(problem).size());
  }
}

void checkVariant(const Study& study, std::size_t index, const Problem& problem) {
  checkProblem(problem);
  const std::vector<std::string> inputs = coax::study::variantInputs(study, index);
  check(inputs.size() == study.varied.size());
  for (std::size_t k = 0; k < study.varied.size(); ++k) {
    const auto& value = coax::study::variantInput(study, index, k);
    check(value.text == inputs[k]);
    coax::fuzzing::checkKeyHolds(problem, study.varied[k].key, value);
  }
}

void checkVariants(const Study& study) {
  const std::size_t count = coax::study::variantCount(study);
  check(count >= 1 && count <= 1000000000);
  const std::size_t step = count <= variantsLookedAt ? 1 : (count - 1) / (variantsLookedAt - 1);
  coax::study::VariantProblems problems(study);
  for (std::size_t index = 0; index < count; index += step) {
    const Problem problem = coax::study::variantProblem(study, index);
    check(coax::fuzzing::sameProblem(problems.at(index), problem));
    checkVariant(study, index, problem);
    if (index == 0 || index == count - 1) checkSolved(problem);
    if (index + step >= count && index != count - 1) index = count - 1 - step;
  }
  try {
    coax::study::variantProblem(study, count);
    check(false);
  } catch (const std::out_of_range&) {
  }
}

// The sought key takes values from low to high; what the base problem holds
// for it is never solved.
void checkSeek(const Study& study) {
  check(study.varied.empty());
  const auto& seek = *study.seek;
  coax::fuzzing::checkNumber(seek.target);
  check(seek.low.value < seek.high.value);
  for (const auto* end : {&seek.low, &seek.high}) {
    const Problem problem = coax::study::withValue(study.base, seek.key, *end);
    checkProblem(problem);
    coax::fuzzing::checkKeyHolds(problem, seek.key, *end);
    checkSolved(problem);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Study study;
  try {
    study = coax::study::parseStudy(text, fileName);
  } catch (const coax::study::StudyError& error) {
    checkRefusal(error.what());
    return 0;
  }
  if (study.seek) {
    checkSeek(study);
  } else {
    checkVariants(study);
  }
  return 0;
}
