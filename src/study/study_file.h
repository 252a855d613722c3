// A parameter study as its file defines it: one problem, the numbers that
// vary and how, or a goal seek; every value checked as the dialogue would
// check it before any analysis runs.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "study/problem.h"

namespace coax::study {

// 1-based; columns count characters, not bytes.
struct Location {
  int line = 0;
  int column = 0;
};

struct VariedParameter {
  std::string key;                    // as written: "cylinder.2.outer_radius_um"
  std::vector<WrittenNumber> values;  // the variants' inputs, in order
  Location location;                  // of the key
};

struct GoalSeek {
  std::string key;
  WrittenNumber low, high;  // the key is sought in [low, high]
  std::string quantity;     // a name of quantityNames
  WrittenNumber target;
  Location location;  // of the [seek] table
};

struct Study {
  std::string fileName;
  Problem base;                         // the problem with no variation applied
  std::vector<VariedParameter> varied;  // in file order; the last varies fastest
  std::optional<GoalSeek> seek;         // a [seek] table in place of [vary]
};

// what() is the whole message line "FILE:LINE:COLUMN: what is wrong".
class StudyError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

// A file that cannot be read gives "FILE: cannot read: <reason>".
Study readStudyFile(const std::string& path);
Study parseStudy(std::string_view text, std::string_view fileName);

// Every combination of the varied values; 1 without [vary].
std::size_t variantCount(const Study& study);
// Variant `index` (from 0; the last key varies fastest). An index beyond the
// count throws std::out_of_range.
Problem variantProblem(const Study& study, std::size_t index);
// The input text of each varied key for variant `index`, in key order.
std::vector<std::string> variantInputs(const Study& study, std::size_t index);

// The problem with the number that `key` names set to `value` (a library
// material whose constant is set becomes a typed-in one with the library's
// other constants). A key the problem does not have throws
// std::invalid_argument.
Problem withValue(const Problem& problem, std::string_view key, const WrittenNumber& value);

}  // namespace coax::study
