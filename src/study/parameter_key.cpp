#include "study/parameter_key.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>

#include "model/material_store.h"
#include "numbers/number_syntax.h"

namespace coax::study {
namespace {

std::optional<int> indexOf(std::string_view name, auto const& names) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<int>(found - names.begin());
}

// The row of a table of NumberKey that has this key.
std::optional<int> rowOf(std::string_view key, auto const& rows) {
  const auto found =
      std::find_if(std::begin(rows), std::end(rows), [key](auto& row) { return row.key == key; });
  if (found == std::end(rows)) return std::nullopt;
  return static_cast<int>(found - std::begin(rows));
}

bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits alone: from_chars would also take a sign, and "-1" or "-0" would
// name a cylinder that no problem has.
std::optional<int> cylinderNumber(std::string_view text) {
  if (!isDigits(text) || text.front() == '0') return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::optional<ParameterKey> cylinderKey(std::string_view rest) {
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto cylinder = cylinderNumber(rest.substr(0, dot));
  const std::string_view name = rest.substr(dot + 1);
  if (!cylinder) return std::nullopt;
  if (name == outerRadiusKey) return ParameterKey{ParameterKey::Kind::outerRadius, *cylinder, 0};
  if (const auto own = rowOf(name, processedCylinderNumbers)) {
    return ParameterKey{ParameterKey::Kind::processedCylinder, *cylinder, *own};
  }
  if (const auto constant = indexOf(name, constantKeys)) {
    return ParameterKey{ParameterKey::Kind::constant, *cylinder, *constant};
  }
  const auto nine = indexOf(name, orthotropicConstantKeys);
  if (!nine) return std::nullopt;
  return ParameterKey{ParameterKey::Kind::orthotropicConstant, *cylinder, *nine};
}

// The shortest plain decimal that reads back as the library's value: the
// text the library table shows.
WrittenNumber libraryNumber(Real value) {
  char text[64];
  for (int decimals = 0;; ++decimals) {
    std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
    if (parseRealNumber(text) == value) return {text, value};
  }
}

const LibraryMaterial& libraryRow(char letter) {
  const auto row = std::find_if(materialLibrary.begin(), materialLibrary.end(),
                                [letter](const LibraryMaterial& m) { return m.letter == letter; });
  if (row == materialLibrary.end()) throw std::invalid_argument("not a library letter");
  return *row;
}

std::size_t row(const ParameterKey& key) { return static_cast<std::size_t>(key.index); }

CylinderSpec& cylinderOf(Problem& problem, const ParameterKey& key) {
  if (problem.defaultSystem || key.cylinder < 1 ||
      key.cylinder > static_cast<int>(problem.cylinders.size())) {
    throw std::invalid_argument("the problem has no cylinder " + std::to_string(key.cylinder));
  }
  return problem.cylinders[static_cast<std::size_t>(key.cylinder - 1)];
}

}  // namespace

const std::vector<std::string_view>& loadsTableKeys() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> all;
    for (const auto& load : dialogueLoads) all.push_back(load.key);
    for (const auto& load : processedLoads) all.push_back(load.key);
    all.push_back(closedEndsKey);
    return all;
  }();
  return keys;
}

const std::vector<std::string_view>& cylinderTableKeys() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> all{outerRadiusKey, "material"};
    all.insert(all.end(), constantKeys.begin(), constantKeys.end());
    for (std::size_t i = 0; i < orthotropicConstantKeys.size(); ++i) {
      if (isNineOnly(i)) all.push_back(orthotropicConstantKeys[i]);
    }
    for (const auto& own : processedCylinderNumbers) all.push_back(own.key);
    all.push_back("table");
    return all;
  }();
  return keys;
}

bool isNineOnly(std::size_t index) {
  return std::none_of(sharedConstants.begin(), sharedConstants.end(),
                      [index](const auto& shared) { return shared[1] == static_cast<int>(index); });
}

namespace {

bool anyNineOnly(const OrthotropicConstants& constants) {
  for (std::size_t i = 0; i < constants.size(); ++i) {
    if (isNineOnly(i) && !constants[i].text.empty()) return true;
  }
  return false;
}

}  // namespace

bool hasNineConstants(const CylinderSpec& cylinder) {
  return anyNineOnly(cylinder.orthotropic) ||
         std::any_of(cylinder.table.begin(), cylinder.table.end(),
                     [](const WrittenTableRow& row) { return anyNineOnly(row.orthotropic); });
}

namespace {

// Whether the record has any of these rows' numbers written.
bool anyWritten(const auto& record, const auto& rows) {
  return std::ranges::any_of(
      rows, [&record](const auto& row) { return !(record.*row.member).text.empty(); });
}

}  // namespace

bool isProcessed(const Problem& problem) {
  if (problem.closedEnds || !(problem.*boreNumber.member).text.empty()) return true;
  if (anyWritten(problem, processedLoads)) return true;
  return std::ranges::any_of(problem.cylinders, [](const CylinderSpec& cylinder) {
    return !cylinder.table.empty() || hasNineConstants(cylinder) ||
           anyWritten(cylinder, processedCylinderNumbers);
  });
}

std::optional<ParameterKey> parseParameterKey(std::string_view key) {
  if (key == "points") return ParameterKey{};
  if (key == boreNumber.key) return ParameterKey{ParameterKey::Kind::bore, 0, 0};
  constexpr std::string_view loadsPrefix = "loads.";
  constexpr std::string_view cylinderPrefix = "cylinder.";
  if (key.starts_with(loadsPrefix)) {
    const auto load = rowOf(key.substr(loadsPrefix.size()), dialogueLoads);
    if (load) return ParameterKey{ParameterKey::Kind::load, 0, *load};
    const auto processed = rowOf(key.substr(loadsPrefix.size()), processedLoads);
    if (processed) return ParameterKey{ParameterKey::Kind::processedLoad, 0, *processed};
  }
  if (key.starts_with(cylinderPrefix)) return cylinderKey(key.substr(cylinderPrefix.size()));
  return std::nullopt;
}

std::optional<std::string> cylinderNumberFault(std::string_view key, int cylinderCount) {
  constexpr std::string_view cylinderPrefix = "cylinder.";
  if (!key.starts_with(cylinderPrefix)) return std::nullopt;
  std::string_view number = key.substr(cylinderPrefix.size());
  number = number.substr(0, number.find('.'));
  const std::string_view digits =
      number.starts_with('+') || number.starts_with('-') ? number.substr(1) : number;
  if (!isDigits(digits)) return std::nullopt;
  const std::string count = std::to_string(cylinderCount);
  if (digits.size() != number.size() || (digits.size() > 1 && digits.front() == '0')) {
    return "a cylinder is numbered 1 to " + count + ", without a sign or leading zeros";
  }
  if (digits == "0") return "cylinders count from 1 (the core) to " + count;
  const auto parsed = cylinderNumber(digits);
  if (!parsed || *parsed > cylinderCount) return "the study has " + count + " cylinders";
  return std::nullopt;
}

TypedConstants libraryConstants(char letter) {
  const LibraryMaterial& row = libraryRow(letter);
  return {libraryNumber(row.axialModulus),     libraryNumber(row.transverseModulus),
          libraryNumber(row.poisson12),        libraryNumber(row.poisson13),
          libraryNumber(row.axialExpansivity), libraryNumber(row.transverseExpansivity)};
}

void setValue(Problem& problem, const ParameterKey& key, const WrittenNumber& value) {
  switch (key.kind) {
    case ParameterKey::Kind::points:
      problem.points = static_cast<int>(value.value);
      break;
    case ParameterKey::Kind::load:
      problem.*dialogueLoads[row(key)].member = value;
      break;
    case ParameterKey::Kind::outerRadius:
      cylinderOf(problem, key).outerRadiusUm = value;
      break;
    case ParameterKey::Kind::processedLoad:
      problem.*processedLoads[row(key)].member = value;
      break;
    case ParameterKey::Kind::processedCylinder:
      cylinderOf(problem, key).*processedCylinderNumbers[row(key)].member = value;
      break;
    case ParameterKey::Kind::bore:
      problem.*boreNumber.member = value;
      break;
    case ParameterKey::Kind::constant: {
      CylinderSpec& cylinder = cylinderOf(problem, key);
      if (cylinder.libraryLetter) cylinder.constants = libraryConstants(*cylinder.libraryLetter);
      cylinder.libraryLetter.reset();
      cylinder.material.reset();
      cylinder.constants[static_cast<std::size_t>(key.index)] = value;
      // A key of both sets is held in both.
      for (const auto& [six, nine] : sharedConstants) {
        if (six == key.index) cylinder.orthotropic[static_cast<std::size_t>(nine)] = value;
      }
      break;
    }
    case ParameterKey::Kind::orthotropicConstant:
      cylinderOf(problem, key).orthotropic[static_cast<std::size_t>(key.index)] = value;
      break;
  }
}

Problem withValue(const Problem& problem, const ParameterKey& key, const WrittenNumber& value) {
  Problem changed = problem;
  setValue(changed, key, value);
  return changed;
}

}  // namespace coax::study
