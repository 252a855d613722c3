#include "studytool/study_output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "analysis/stress_evaluation.h"
#include "study/quantity_names.h"
#include "study/real_text.h"

namespace coax::study {
namespace {

// Replaces the whole of `from` inside `text`, everywhere.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A row's room: its commas and line end, the variant's and outcome's
// `countedText`, the varied keys' texts and each quantity's longest text.
std::size_t rowRoom(const Study& study, const SummaryColumns& columns, std::size_t index,
                    std::size_t countedText) {
  std::size_t room = columns.size() + countedText;
  for (const SummaryColumn& column : columns) {
    if (column.source == SummaryColumn::Source::varied) {
      room += variantInput(study, index, column.index).text.size();
    } else if (column.source == SummaryColumn::Source::quantity) {
      room += shortestTextSize;
    }
  }
  return room;
}

}  // namespace

std::string summaryHeader(const SummaryColumns& columns) {
  std::string header;
  for (const SummaryColumn& column : columns) {
    if (!header.empty()) header += ',';
    header += column.name;
  }
  header += '\n';
  return header;
}

void appendSummaryRow(std::string& out, const Study& study, const SummaryColumns& columns,
                      std::size_t index, Outcome outcome, const std::vector<Real>& quantities,
                      ShortestTextCache& texts) {
  using Source = SummaryColumn::Source;
  const std::string variant = std::to_string(index + 1);
  const std::string_view outcomeText = outcomeName(outcome);
  const bool complete = outcome == Outcome::complete;
  // Room for every field at its longest, written in place, then cut to
  // what was written: a row of reals grows the text once, not at each one.
  const std::size_t room = rowRoom(study, columns, index, variant.size() + outcomeText.size());
  const std::size_t start = out.size();
  out.resize(start + room);
  char* at = out.data() + start;
  const auto copy = [&at](std::string_view text) { at = std::copy(text.begin(), text.end(), at); };
  for (const SummaryColumn& column : columns) {
    if (&column != &columns.front()) *at++ = ',';
    switch (column.source) {
      case Source::variant:
        copy(variant);
        break;
      case Source::varied:
        copy(variantInput(study, index, column.index).text);
        break;
      case Source::outcome:
        copy(outcomeText);
        break;
      case Source::quantity:
        if (complete && !std::isnan(quantities[column.index])) {
          at = texts.write(at, quantities[column.index]);
        }
        break;
    }
  }
  *at++ = '\n';
  out.resize(static_cast<std::size_t>(at - out.data()));
}

void appendProfileRows(std::string& out, std::size_t variant, const CylinderSystem& system) {
  const std::string number = std::to_string(variant);
  const StressTables& tables = system.stresses;
  // Room for every row at its longest, written in place, then cut to what
  // was written.
  const std::size_t rowRoom = profileRowRoom(number.size());
  const std::size_t start = out.size();
  out.resize(start + rowRoom * static_cast<std::size_t>(system.cylinderCount) *
                         static_cast<std::size_t>(system.pointCount + 1));
  char* at = out.data() + start;
  const auto writeWhole = [&at](int n) {
    if (n >= 10) *at++ = static_cast<char>('0' + n / 10);
    *at++ = static_cast<char>('0' + n % 10);
  };
  const auto writeReal = [&at](const Real& value) {
    *at++ = ',';
    if (!std::isnan(value)) at = writeShortestText(at, value);
  };
  for (int c = 1; c <= system.cylinderCount; ++c) {
    const auto i = static_cast<std::size_t>(c);
    for (int d = 0; d <= system.pointCount; ++d) {
      const auto p = static_cast<std::size_t>(d);
      at = std::copy(number.begin(), number.end(), at);
      *at++ = ',';
      writeWhole(c);
      *at++ = ',';
      writeWhole(d);
      writeReal(sampleRadiusMicrons(system, c, d));
      writeReal(inMegapascals(tables.sigmar[i][p]));
      writeReal(inMegapascals(tables.sigmah[i][p]));
      writeReal(inMegapascals(tables.sigmaz[i][p]));
      *at++ = '\n';
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

NamedValue describe(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> units{{
      {"_per_MK", "10\xE2\x81\xBB\xE2\x81\xB6/K"},
      {"_um", "\xC2\xB5m"},
      {"_MPa", "MPa"},
      {"_GPa", "GPa"},
      {"_K", "K"},
  }};
  if (name == "points") return {"points per cylinder", ""};
  NamedValue described{std::string(name), ""};
  for (const auto& [suffix, shown] : units) {
    if (described.title.ends_with(suffix)) {
      described.title.erase(described.title.size() - suffix.size());
      described.unit = shown;
      break;
    }
  }
  std::string& title = described.title;
  replaceAll(title, "loads.", "");
  replaceAll(title, "sigma_theta", "\xCF\x83\xCE\xB8");
  replaceAll(title, "sigma_r", "\xCF\x83r");
  replaceAll(title, "sigma_z", "\xCF\x83z");
  replaceAll(title, "nu12",
             "\xCE\xBD"
             "12");
  replaceAll(title, "nu13",
             "\xCE\xBD"
             "13");
  replaceAll(title, ".", " ");
  replaceAll(title, "_", " ");
  return described;
}

std::string titleOf(std::string_view name) {
  const NamedValue described = describe(name);
  return described.unit.empty() ? described.title : described.title + " (" + described.unit + ")";
}

std::string valueLabel(std::string_view name, std::string_view text) {
  const NamedValue described = describe(name);
  std::string label = described.title + " = " + std::string(text);
  if (!described.unit.empty()) label += " " + described.unit;
  return label;
}

std::string commonTitle(const std::vector<std::string>& names) {
  if (names.size() == 1) return titleOf(names.front());
  const std::string unit = describe(names.front()).unit;
  for (const std::string& name : names) {
    if (describe(name).unit != unit) return "";
  }
  if (unit == "MPa") return "stress (MPa)";
  if (unit == "GPa") return "modulus (GPa)";
  if (unit == "\xC2\xB5m") return "length (\xC2\xB5m)";
  return unit.empty() ? "" : "(" + unit + ")";
}

}  // namespace coax::study
