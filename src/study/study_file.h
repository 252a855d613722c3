// A parameter study: one problem, the numbers that vary and how, or a goal
// seek; built by a front end (the study-file reader, the Python package) and
// checked by checkStudy as the dialogue would check it before any analysis
// runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "study/parameter_key.h"
#include "study/problem.h"
#include "study/range_values.h"

namespace coax::study {

// 1-based; columns count characters, not bytes. Line 0: not in a file.
struct Location {
  int line = 0;
  int column = 0;
};

// A range as written; checkStudy works out its values.
struct ValueRange {
  WrittenNumber from, to;             // an empty text was not written
  std::optional<std::int64_t> count;  // of values, ends included
  std::string scale;                  // "linear" or "log"; empty: linear
};

struct VariedParameter {
  std::string key;                    // as written: "cylinder.2.outer_radius_um"
  std::vector<WrittenNumber> values;  // the variants' inputs, in order (a range's, once checked,
                                      // unless they are rangeValues)
  Location location;                  // of the key, in a file
  std::optional<ValueRange> range = std::nullopt;  // the values as a range
  // A checked range whose every value is known to read as a number: its
  // values are worked out where they are used, in place of `values`.
  std::shared_ptr<const RangeValues> rangeValues = nullptr;
};

// How many values a varied key takes, and value `index` of them (from 0).
std::size_t valueCount(const VariedParameter& parameter);
const WrittenNumber& valueAt(const VariedParameter& parameter, std::size_t index);

struct GoalSeek {
  std::string key;          // empty when not written
  WrittenNumber low, high;  // the key is sought in [low, high]
  std::string quantity;     // a name of quantityNames
  WrittenNumber target;
  Location location;  // of the [seek] table, in a file
};

struct Study {
  std::string fileName;                 // empty when not read from a file
  Problem base;                         // the problem with no variation applied
  std::vector<VariedParameter> varied;  // in file order; the last varies fastest
  std::optional<GoalSeek> seek;         // a [seek] table in place of [vary]
};

// What a refusal is about, in a study file's terms, so that a front end can
// place it without reading the message.
struct Subject {
  std::string table;        // "" for the problem's own keys, "vary" or "seek"
  std::string key;          // "points", "loads.axial_stress_MPa", "cylinder" (the list),
                            // "cylinder.2" (its table), "cylinder.2.nu12"; in [vary] the
                            // varied key, in [seek] one of its keys; empty: the table
  std::string part;         // "" the value; "key" the key itself; "from", "to", "count",
                            // "scale" of a range; "low" or "high" of [seek]'s between
  std::size_t element = 0;  // a value of a list, from 1; 0 the whole
};

// A study that is refused: the message, what it concerns and, for a file,
// where. what() is the line a user reads: "FILE:LINE:COLUMN: message" for a
// place in a file, "FILE: message" for the file as a whole, otherwise the
// message alone.
class StudyError : public std::runtime_error {
 public:
  StudyError(Subject subject, const std::string& message);
  StudyError(const std::string& fileName, const std::string& message);
  StudyError(const std::string& fileName, Location location, Subject subject,
             const std::string& message);

  const Subject& subject() const { return subject_; }
  const std::string& message() const { return message_; }
  const std::string& fileName() const { return fileName_; }
  const std::optional<Location>& location() const { return location_; }

 private:
  Subject subject_;
  std::string message_;
  std::string fileName_;
  std::optional<Location> location_;
};

// Checks every number as the dialogue would read it and every rule of a
// study, in the order a study file is written, and works out what follows
// from what was written: each number's value, each library material's row,
// each range's values. Throws StudyError (without a file) at the first
// refusal.
void checkStudy(Study& study);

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
// The value of varied key `key` (from 0, in key order) in variant `index`.
const WrittenNumber& variantInput(const Study& study, std::size_t index, std::size_t key);

// The problems of one thread's variants, each made from the one before by
// setting the values that changed, which for consecutive variants is mostly
// the last key's alone; each is variantProblem's.
class VariantProblems {
 public:
  explicit VariantProblems(const Study& study);
  // Valid until the next call.
  const Problem& at(std::size_t index);

 private:
  const Study& study_;
  std::vector<ParameterKey> keys_;
  std::vector<std::size_t> indices_;  // of the values set; none at first
  Problem problem_;
};

// The problem with the number that `key` names set to `value` (a library
// material whose constant is set becomes a typed-in one with the library's
// other constants). A key the problem does not have throws
// std::invalid_argument.
Problem withValue(const Problem& problem, std::string_view key, const WrittenNumber& value);

}  // namespace coax::study
