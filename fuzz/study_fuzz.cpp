// The study reader and its variants on arbitrary bytes: a study is either
// refused with one printable line "fuzz.toml:LINE:COLUMN: ..." (or
// "fuzz.toml: ..." for the file as a whole), or every variant it has is a
// problem the dialogue would accept: 2 to 30 points, 2 to 10 cylinders whose
// radii increase in metres, library letters A to L, and every number the
// dialogue's reading of its own text, typed as one answer line.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/stored_problem.h"
#include "numbers/number_syntax.h"
#include "study/answer_text.h"
#include "study/answers.h"
#include "study/study_file.h"

namespace {

using coax::study::Problem;
using coax::study::Study;
using coax::study::WrittenNumber;

constexpr std::string_view fileName = "fuzz.toml";
// Variants looked at in a large study, spread over it, the first and last
// among them.
constexpr std::size_t variantsLookedAt = 33;

void check(bool condition) {
  if (!condition) std::abort();
}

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

void checkNumber(const WrittenNumber& number) {
  check(coax::study::isOneAnswerLine(number.text));
  const std::string_view field = coax::study::answerField(number.text);
  check(field.size() <= coax::study::longestRealAnswer);
  const auto value = coax::parseRealNumber(field);
  check(value.has_value() && *value == number.value);
}

std::size_t lineCount(const std::string& text) {
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

void checkProblem(const Problem& problem) {
  check(problem.points >= 2 && problem.points <= 30);
  checkNumber(problem.temperatureChangeK);
  checkNumber(problem.axialStressMPa);
  checkNumber(problem.radialStressMPa);
  std::size_t answers = 6;  // points, default, the three loads, the prefix
  if (problem.defaultSystem) {
    check(problem.cylinders.empty());
  } else {
    check(problem.cylinders.size() >= 2 && problem.cylinders.size() <= 10);
    answers += 1;
    coax::Real inner = 0;
    for (const auto& cylinder : problem.cylinders) {
      checkNumber(cylinder.outerRadiusUm);
      const coax::Real outer = coax::radiusFromMicrons(cylinder.outerRadiusUm.value);
      check(outer > inner);
      inner = outer;
      answers += 2;
      if (cylinder.libraryLetter) {
        check(*cylinder.libraryLetter >= 'A' && *cylinder.libraryLetter <= 'L');
        answers += 1;
      } else {
        for (const WrittenNumber& constant : cylinder.constants) checkNumber(constant);
        answers += 6;
      }
    }
  }
  check(lineCount(coax::study::answersText(problem, "variant")) == answers);
}

void checkVariants(const Study& study) {
  const std::size_t count = coax::study::variantCount(study);
  check(count >= 1 && count <= 1000000000);
  const std::size_t step = count <= variantsLookedAt ? 1 : (count - 1) / (variantsLookedAt - 1);
  for (std::size_t index = 0; index < count; index += step) {
    checkProblem(coax::study::variantProblem(study, index));
    check(coax::study::variantInputs(study, index).size() == study.varied.size());
    if (index + step >= count && index != count - 1) index = count - 1 - step;
  }
  try {
    coax::study::variantProblem(study, count);
    check(false);
  } catch (const std::out_of_range&) {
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
    // The sought key takes values from low to high; what the base problem
    // holds for it is never solved.
    check(study.varied.empty());
    checkNumber(study.seek->target);
    check(study.seek->low.value < study.seek->high.value);
    checkProblem(coax::study::withValue(study.base, study.seek->key, study.seek->low));
    checkProblem(coax::study::withValue(study.base, study.seek->key, study.seek->high));
    return 0;
  }
  checkVariants(study);
  return 0;
}
