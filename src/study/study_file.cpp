#include "study/study_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "input/material_library.h"
#include "study/parameter_key.h"
#include "study/study_reader.h"

namespace coax::study {
namespace {

constexpr std::size_t fewestCylinders = 2;

toml::table parseToml(std::string_view text, std::string_view fileName) {
  try {
    return toml::parse(text, fileName);
  } catch (const toml::parse_error& error) {
    const toml::source_position& at = error.source().begin;
    throw StudyError(std::string(fileName) + ":" + std::to_string(at.line) + ":" +
                     std::to_string(at.column) + ": " + std::string(error.description()));
  }
}

const toml::key& keyOf(const toml::table& table, std::string_view name) {
  return table.find(name)->first;
}

bool sameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// A library letter or stored name, either case: "a", "SiC", "sic", "GRAPHITE".
std::optional<char> libraryLetter(std::string_view name) {
  for (const LibraryMaterial& row : materialLibrary) {
    if (sameLetters(name, std::string_view(&row.letter, 1)) || sameLetters(name, row.storedName)) {
      return row.letter;
    }
  }
  return std::nullopt;
}

std::string unknownMaterial(std::string_view name) {
  std::string message =
      "unknown material \"" + std::string(name) + "\": a library letter A to L or";
  for (const LibraryMaterial& row : materialLibrary) {
    message += (row.letter == 'A' ? " " : ", ") + std::string(row.storedName);
  }
  return message;
}

void readMaterial(const StudyReader& reader, const toml::table& table, int number,
                  CylinderSpec& cylinder) {
  const std::string cylinderName = "cylinder " + std::to_string(number);
  const toml::node* material = table.get("material");
  const bool typedIn = std::any_of(constantKeys.begin(), constantKeys.end(),
                                   [&](std::string_view key) { return table.contains(key); });
  if (material != nullptr) {
    if (typedIn) {
      reader.fail(keyOf(table, "material").source(),
                  cylinderName + " has both a material and typed-in constants");
    }
    const std::string_view name = reader.string(*material, "material");
    cylinder.libraryLetter = libraryLetter(name);
    if (!cylinder.libraryLetter) reader.fail(material->source(), unknownMaterial(name));
    return;
  }
  if (!typedIn) {
    reader.fail(table.source(), cylinderName + " has no material: material = \"A\" or the six " +
                                    "constants of a typed-in material");
  }
  for (std::size_t i = 0; i < constantKeys.size(); ++i) {
    const toml::node& constant =
        reader.required(table, constantKeys[i],
                        cylinderName + " has no " + std::string(constantKeys[i]) +
                            ": a typed-in material needs all six constants");
    cylinder.constants[i] = reader.number(constant, constantKeys[i]);
  }
}

CylinderSpec readCylinder(const StudyReader& reader, const toml::node& node, int number) {
  const toml::table& table = reader.table(node, "each [[cylinder]]");
  reader.refuseUnknownKeys(table,
                           {outerRadiusKey, "material", constantKeys[0], constantKeys[1],
                            constantKeys[2], constantKeys[3], constantKeys[4], constantKeys[5]},
                           " in [[cylinder]]");
  CylinderSpec cylinder;
  cylinder.outerRadiusUm = reader.number(
      reader.required(table, outerRadiusKey,
                      "cylinder " + std::to_string(number) + " has no outer_radius_um"),
      outerRadiusKey);
  readMaterial(reader, table, number, cylinder);
  return cylinder;
}

void readCylinders(const StudyReader& reader, const toml::table& root, Problem& problem) {
  const toml::node* node = root.get("cylinder");
  if (problem.defaultSystem) {
    if (node != nullptr) {
      reader.fail(keyOf(root, "cylinder").source(),
                  "[[cylinder]] tables and default = true cannot go together");
    }
    return;
  }
  if (node == nullptr) reader.fail(root.source(), "no [[cylinder]] tables and no default = true");
  const toml::array* cylinders = node->as_array();
  if (cylinders == nullptr) reader.fail(node->source(), "cylinder must be [[cylinder]] tables");
  if (cylinders->size() < fewestCylinders) {
    reader.fail(
        cylinders->empty() ? node->source() : (*cylinders)[0].source(),
        "a study needs 2 to 10 cylinders; this one has " + std::to_string(cylinders->size()));
  }
  if (cylinders->size() > static_cast<std::size_t>(maxCylinders)) {
    reader.fail((*cylinders)[static_cast<std::size_t>(maxCylinders)].source(),
                "a study has at most 10 cylinders; this is the 11th");
  }
  for (std::size_t i = 0; i < cylinders->size(); ++i) {
    problem.cylinders.push_back(readCylinder(reader, (*cylinders)[i], static_cast<int>(i + 1)));
  }
}

void readLoads(const StudyReader& reader, const toml::table& root, Problem& problem) {
  const toml::node* node = root.get("loads");
  if (node == nullptr) return;
  const toml::table& loads = reader.table(*node, "loads");
  reader.refuseUnknownKeys(loads, {loadKeys[0], loadKeys[1], loadKeys[2]}, " in [loads]");
  WrittenNumber* fields[] = {&problem.temperatureChangeK, &problem.axialStressMPa,
                             &problem.radialStressMPa};
  for (std::size_t i = 0; i < loadKeys.size(); ++i) {
    if (const toml::node* load = loads.get(loadKeys[i])) {
      *fields[i] = reader.number(*load, loadKeys[i]);
    }
  }
}

Problem readProblem(const StudyReader& reader, const toml::table& root) {
  Problem problem;
  const WrittenNumber points = reader.points(
      reader.required(root, "points",
                      "points is missing: the number of points per cylinder, 2 to 30"),
      "points");
  problem.points = static_cast<int>(points.value);
  if (const toml::node* node = root.get("default")) {
    if (!node->is_boolean()) reader.fail(node->source(), "default must be true or false");
    problem.defaultSystem = node->as_boolean()->get();
  }
  readLoads(reader, root, problem);
  readCylinders(reader, root, problem);
  return problem;
}

std::string readFileText(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  if (!file) throw StudyError(path + ": cannot read: " + std::strerror(errno));
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  if (std::ferror(file.get())) throw StudyError(path + ": cannot read: " + std::strerror(errno));
  return text;
}

}  // namespace

Study parseStudy(std::string_view text, std::string_view fileName) {
  const toml::table root = parseToml(text, fileName);
  const StudyReader reader(text, fileName);
  reader.refuseUnknownKeys(root, {"points", "default", "loads", "cylinder", "vary", "seek"}, "");
  Study study{std::string(fileName), readProblem(reader, root), {}, std::nullopt};
  const toml::node* vary = root.get("vary");
  const toml::node* seek = root.get("seek");
  if (vary != nullptr && seek != nullptr) {
    reader.fail(keyOf(root, "seek").source(), "[seek] and [vary] cannot go together");
  }
  if (vary != nullptr) study.varied = readVary(reader, reader.table(*vary, "vary"), study.base);
  if (seek != nullptr) study.seek = readSeek(reader, reader.table(*seek, "seek"), study.base);
  checkRadii(reader, root, study);
  return study;
}

Study readStudyFile(const std::string& path) { return parseStudy(readFileText(path), path); }

}  // namespace coax::study
