// The values of a parsed study file, read with the positions that the
// messages name. Shared by the parts of the study-file reader.
#pragma once

#include <toml++/toml.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "study/problem.h"
#include "study/study_file.h"

namespace coax::study {

class StudyReader {
 public:
  StudyReader(std::string_view text, std::string_view fileName);

  Location location(const toml::source_region& region) const;
  [[noreturn]] void fail(const toml::source_region& where, const std::string& message) const;
  [[noreturn]] void fail(Location where, const std::string& message) const;

  // An integer or a float, as its own text means it to the dialogue.
  WrittenNumber number(const toml::node& node, std::string_view name) const;
  // An integer from 2 to 30.
  WrittenNumber points(const toml::node& node, std::string_view name) const;
  const toml::table& table(const toml::node& node, std::string_view name) const;
  std::string_view string(const toml::node& node, std::string_view name) const;
  // Refuses the first key of `table` that is not one of `known`.
  void refuseUnknownKeys(const toml::table& table, std::initializer_list<std::string_view> known,
                         std::string_view where) const;
  // The named entry of `table`; refused at the table when it is missing.
  const toml::node& required(const toml::table& table, std::string_view key,
                             const std::string& missing) const;

 private:
  std::string numberText(const toml::node& node, std::string_view name) const;

  std::string_view text_;
  std::string fileName_;
  std::vector<std::size_t> lineStarts_;
};

// The parts of the reader: [vary] and [seek] on a base problem whose cylinders
// are read; the radii checked over every variant.
std::vector<VariedParameter> readVary(const StudyReader& reader, const toml::table& vary,
                                      const Problem& base);
GoalSeek readSeek(const StudyReader& reader, const toml::table& seek, const Problem& base);
void checkRadii(const StudyReader& reader, const toml::table& root, const Study& study);

}  // namespace coax::study
