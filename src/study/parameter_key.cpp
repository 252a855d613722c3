#include "study/parameter_key.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "input/material_library.h"
#include "textio/number_syntax.h"

namespace coax::study {
namespace {

std::optional<int> indexOf(std::string_view name, auto const& names) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<int>(found - names.begin());
}

std::optional<int> cylinderNumber(std::string_view text) {
  if (text.empty() || text.front() == '0') return std::nullopt;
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
  const auto constant = indexOf(name, constantKeys);
  if (!constant) return std::nullopt;
  return ParameterKey{ParameterKey::Kind::constant, *cylinder, *constant};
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

CylinderSpec& cylinderOf(Problem& problem, const ParameterKey& key) {
  if (problem.defaultSystem || key.cylinder < 1 ||
      key.cylinder > static_cast<int>(problem.cylinders.size())) {
    throw std::invalid_argument("the problem has no cylinder " + std::to_string(key.cylinder));
  }
  return problem.cylinders[static_cast<std::size_t>(key.cylinder - 1)];
}

}  // namespace

std::optional<ParameterKey> parseParameterKey(std::string_view key) {
  if (key == "points") return ParameterKey{};
  constexpr std::string_view loadsPrefix = "loads.";
  constexpr std::string_view cylinderPrefix = "cylinder.";
  if (key.starts_with(loadsPrefix)) {
    const auto load = indexOf(key.substr(loadsPrefix.size()), loadKeys);
    if (load) return ParameterKey{ParameterKey::Kind::load, 0, *load};
  }
  if (key.starts_with(cylinderPrefix)) return cylinderKey(key.substr(cylinderPrefix.size()));
  return std::nullopt;
}

TypedConstants libraryConstants(char letter) {
  const LibraryMaterial& row = libraryRow(letter);
  return {libraryNumber(row.axialModulus),     libraryNumber(row.transverseModulus),
          libraryNumber(row.poisson12),        libraryNumber(row.poisson13),
          libraryNumber(row.axialExpansivity), libraryNumber(row.transverseExpansivity)};
}

Problem withValue(const Problem& problem, const ParameterKey& key, const WrittenNumber& value) {
  Problem changed = problem;
  switch (key.kind) {
    case ParameterKey::Kind::points:
      changed.points = static_cast<int>(value.value);
      break;
    case ParameterKey::Kind::load: {
      WrittenNumber* loads[] = {&changed.temperatureChangeK, &changed.axialStressMPa,
                                &changed.radialStressMPa};
      *loads[key.index] = value;
      break;
    }
    case ParameterKey::Kind::outerRadius:
      cylinderOf(changed, key).outerRadiusUm = value;
      break;
    case ParameterKey::Kind::constant: {
      CylinderSpec& cylinder = cylinderOf(changed, key);
      if (cylinder.libraryLetter) cylinder.constants = libraryConstants(*cylinder.libraryLetter);
      cylinder.libraryLetter.reset();
      cylinder.constants[static_cast<std::size_t>(key.index)] = value;
      break;
    }
  }
  return changed;
}

}  // namespace coax::study
