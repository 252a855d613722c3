#include "study/study_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "study/parameter_key.h"
#include "study/study_reader.h"
#include "study/study_text_check.h"
#include "study/syntax_messages.h"

namespace coax::study {
namespace {

toml::table parseToml(std::string_view text, std::string_view fileName) {
  if (const auto fault = findTextFault(text)) {
    throw StudyError(std::string(fileName), fault->location, Subject{}, fault->message);
  }
  try {
    return toml::parse(text, fileName);
  } catch (const toml::parse_error& error) {
    const toml::source_position& at = error.source().begin;
    const SyntaxFault fault = syntaxFault(error.description(), text,
                                          {static_cast<int>(at.line), static_cast<int>(at.column)});
    throw StudyError(std::string(fileName), fault.location, Subject{}, fault.message);
  }
}

const toml::key& keyOf(const toml::table& table, std::string_view name) {
  return table.find(name)->first;
}

// The nine constants' own keys (a shared one is read as a key of the six)
// and a key of the six into both sets.
template <typename Written>
void readConstants(const StudyReader& reader, const toml::table& entries, Written& written) {
  for (std::size_t i = 0; i < constantKeys.size(); ++i) {
    written.constants[i] = reader.optionalNumber(entries, constantKeys[i]);
  }
  for (std::size_t i = 0; i < orthotropicConstantKeys.size(); ++i) {
    if (isNineOnly(i)) {
      written.orthotropic[i] = reader.optionalNumber(entries, orthotropicConstantKeys[i]);
    }
  }
  for (const auto& [six, nine] : sharedConstants) {
    written.orthotropic[static_cast<std::size_t>(nine)] =
        written.constants[static_cast<std::size_t>(six)];
  }
}

// [[cylinder.table]] rows: a temperature and the six or nine constants each.
std::vector<WrittenTableRow> readTable(const StudyReader& reader, const toml::node& node) {
  const toml::array* rows = node.as_array();
  if (rows == nullptr) reader.fail(node.source(), "table must be [[cylinder.table]] rows");
  std::vector<WrittenTableRow> table;
  for (const toml::node& row : *rows) {
    const toml::table& entries = reader.table(row, "each [[cylinder.table]]");
    reader.refuseUnknownKeys(
        entries,
        {"temperature_K", constantKeys[0], constantKeys[1], constantKeys[2], constantKeys[3],
         constantKeys[4], constantKeys[5], orthotropicConstantKeys[0], orthotropicConstantKeys[1],
         orthotropicConstantKeys[3], orthotropicConstantKeys[4], orthotropicConstantKeys[5],
         orthotropicConstantKeys[6], orthotropicConstantKeys[7]},
        "cylinder.table");
    WrittenTableRow written;
    written.temperatureK = reader.optionalNumber(entries, "temperature_K");
    readConstants(reader, entries, written);
    table.push_back(written);
  }
  return table;
}

CylinderSpec readCylinder(const StudyReader& reader, const toml::node& node) {
  const toml::table& table = reader.table(node, "each [[cylinder]]");
  reader.refuseUnknownKeys(table, cylinderTableKeys(), "cylinder");
  CylinderSpec cylinder;
  cylinder.outerRadiusUm = reader.optionalNumber(table, outerRadiusKey);
  cylinder.material = reader.optionalString(table, "material");
  readConstants(reader, table, cylinder);
  for (const auto& own : processedCylinderNumbers) {
    cylinder.*own.member = reader.optionalNumber(table, own.key);
  }
  if (const toml::node* rows = table.get("table")) cylinder.table = readTable(reader, *rows);
  return cylinder;
}

void readCylinders(const StudyReader& reader, const toml::table& root, Problem& problem) {
  const toml::node* node = root.get("cylinder");
  if (node == nullptr) return;
  // A form the record cannot hold once read: an empty array beside the
  // default system.
  if (problem.defaultSystem) {
    reader.fail(keyOf(root, "cylinder").source(),
                "[[cylinder]] tables and default = true cannot go together");
  }
  const toml::array* cylinders = node->as_array();
  if (cylinders == nullptr) reader.fail(node->source(), "cylinder must be [[cylinder]] tables");
  for (const toml::node& cylinder : *cylinders) {
    problem.cylinders.push_back(readCylinder(reader, cylinder));
  }
}

void readLoads(const StudyReader& reader, const toml::table& root, Problem& problem) {
  const toml::node* node = root.get("loads");
  if (node == nullptr) return;
  const toml::table& loads = reader.table(*node, "loads");
  reader.refuseUnknownKeys(loads, loadsTableKeys(), "loads");
  // A load the dialogue asks for keeps its "0" when it is not written.
  for (const auto& load : dialogueLoads) {
    if (const toml::node* given = loads.get(load.key)) {
      problem.*load.member = reader.number(*given, load.key);
    }
  }
  for (const auto& load : processedLoads) {
    problem.*load.member = reader.optionalNumber(loads, load.key);
  }
  if (const toml::node* ends = loads.get(closedEndsKey)) {
    if (!ends->is_boolean()) reader.fail(ends->source(), "closed_ends must be true or false");
    problem.closedEnds = ends->as_boolean()->get();
  }
}

// An integer beyond int's range is kept as the nearest int, which the check
// refuses as it does any number of points outside 2 to 30.
int clampedInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

Problem readProblem(const StudyReader& reader, const toml::table& root) {
  Problem problem;
  const toml::node& points = reader.required(
      root, "points", "points is missing: the number of points per cylinder, 2 to 30");
  reader.wholeNumber(points, "points must be a whole number from 2 to 30");
  problem.points = clampedInt(points.as_integer()->get());
  if (const toml::node* node = root.get("default")) {
    if (!node->is_boolean()) reader.fail(node->source(), "default must be true or false");
    problem.defaultSystem = node->as_boolean()->get();
  }
  problem.*boreNumber.member = reader.optionalNumber(root, boreNumber.key);
  readLoads(reader, root, problem);
  readCylinders(reader, root, problem);
  return problem;
}

Study readStudy(const StudyReader& reader, const toml::table& root, std::string_view fileName) {
  reader.refuseUnknownKeys(
      root, {"points", "default", boreNumber.key, "loads", "cylinder", "vary", "seek"}, "");
  Study study{std::string(fileName), readProblem(reader, root), {}, std::nullopt};
  const toml::node* vary = root.get("vary");
  const toml::node* seek = root.get("seek");
  if (vary != nullptr && seek != nullptr) {
    reader.fail(keyOf(root, "seek").source(), "[seek] and [vary] cannot go together");
  }
  if (vary != nullptr) study.varied = readVary(reader, reader.table(*vary, "vary"));
  if (seek != nullptr) study.seek = readSeek(reader, reader.table(*seek, "seek"));
  return study;
}

std::string readFileText(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  if (!file) throw StudyError(path, std::string("cannot read: ") + std::strerror(errno));
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  // Reading stops past the largest study, which the check then refuses.
  while (text.size() <= largestStudyFile &&
         (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    text.append(buffer, got);
  }
  if (std::ferror(file.get())) {
    throw StudyError(path, std::string("cannot read: ") + std::strerror(errno));
  }
  return text;
}

}  // namespace

Study parseStudy(std::string_view text, std::string_view fileName) {
  const toml::table root = parseToml(text, fileName);
  const StudyReader reader(text, fileName);
  Study study = readStudy(reader, root, fileName);
  try {
    checkStudy(study);
  } catch (const StudyError& error) {
    throw StudyError(std::string(fileName), reader.locate(root, error.subject()), error.subject(),
                     error.message());
  }
  return study;
}

Study readStudyFile(const std::string& path) { return parseStudy(readFileText(path), path); }

}  // namespace coax::study
