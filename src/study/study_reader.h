// The values of a parsed study file, read with the positions that the
// messages name. Shared by the parts of the study-file reader, which check
// the file's form (types, tables, unknown keys) and leave every rule of the
// study itself to checkStudy.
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
  // Where in the file `subject` is written; the nearest enclosing place
  // that is written when it is not.
  Location locate(const toml::table& root, const Subject& subject) const;

  // The text of an integer or a float, exactly as written; its value is
  // checkStudy's to work out.
  WrittenNumber number(const toml::node& node, std::string_view name) const;
  // The text of an integer; anything else is refused with `rule`.
  WrittenNumber wholeNumber(const toml::node& node, const std::string& rule) const;
  // An integer entry, the text of a number entry, a string entry: each
  // left empty when the table does not have it.
  std::optional<std::int64_t> optionalInteger(const toml::table& table, std::string_view key,
                                              const std::string& rule) const;
  WrittenNumber optionalNumber(const toml::table& table, std::string_view key) const;
  std::optional<std::string> optionalString(const toml::table& table, std::string_view key) const;
  const toml::table& table(const toml::node& node, std::string_view name) const;
  std::string_view string(const toml::node& node, std::string_view name) const;
  // Refuses the first key of `table` that is not one of `known`; the table
  // is "" (the top of the file), "loads", "cylinder", "seek" or "range".
  void refuseUnknownKeys(const toml::table& table, const std::vector<std::string_view>& known,
                         std::string_view tableName) const;
  void refuseUnknownKeys(const toml::table& table, std::initializer_list<std::string_view> known,
                         std::string_view tableName) const {
    refuseUnknownKeys(table, std::vector<std::string_view>(known), tableName);
  }
  // The named entry of `table`; refused at the table when it is missing.
  const toml::node& required(const toml::table& table, std::string_view key,
                             const std::string& missing) const;

 private:
  std::string numberText(const toml::node& node, std::string_view name) const;

  std::string_view text_;
  std::string fileName_;
  std::vector<std::size_t> lineStarts_;
};

// The parts of the reader: [vary] and [seek] as written.
std::vector<VariedParameter> readVary(const StudyReader& reader, const toml::table& vary);
GoalSeek readSeek(const StudyReader& reader, const toml::table& seek);

}  // namespace coax::study
