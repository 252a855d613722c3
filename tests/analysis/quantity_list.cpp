#include "quantity_list.h"

#include <cstdio>
#include <string_view>

#include "analysis/quantity_table.h"

namespace coax::testing {
namespace {

// How the documentation introduces the quantities of each scope, and the
// number it names them by. The bore's and the processed problem's columns
// are not in a study's summary yet, so the list leaves them out.
struct ScopeText {
  QuantityScope scope;
  std::string_view heading;  // empty: listed without one
  std::string_view number;
};

constexpr ScopeText scopes[] = {
    {QuantityScope::model, "", ""},
    {QuantityScope::interface, "for each interface k, between cylinders k and k+1:", "k"},
    {QuantityScope::cylinder, "for each cylinder c:", "c"},
    {QuantityScope::assemblage,
     "the effective properties of the whole assemblage, from unit load cases on the same "
     "equations:",
     ""},
    {QuantityScope::bore, "with a bore (a processed tube):", ""},
    {QuantityScope::processed, "with any key of a processed coating or tube:", ""},
};

std::string markdownName(const DerivedQuantity& quantity, std::string_view number) {
  if (number.empty()) return std::string(quantity.name);
  const std::string_view kind =
      quantity.scope == QuantityScope::interface ? "interface" : "cylinder";
  return std::string(kind) + "_" + std::string(number) + "_" + std::string(quantity.name);
}

std::string withUnit(const DerivedQuantity& quantity) {
  if (quantity.unit.empty()) return "";
  return " (" + std::string(quantity.unit) + ")";
}

// The meaning as a sentence begins: "the least ..." as "The least ...", but
// "u(r_N)/r_N ..." and "\xCE\xB5z ..." as they are.
std::string sentence(std::string_view meaning) {
  std::string text(meaning);
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  if (text.size() > 1 && lower(text[0]) && lower(text[1]))
    text[0] = static_cast<char>(text[0] - 32);
  return text;
}

// Every character beyond ASCII as groff's \[uXXXX].
std::string groffText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += text[i++];
      continue;
    }
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    unsigned point = lead & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
      point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\[u%04X]", point);
    out += escape;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace

std::string quantityListMarkdown() {
  std::string out;
  for (const ScopeText& scope : scopes) {
    const std::string indent = scope.heading.empty() ? "" : "  ";
    if (!scope.heading.empty()) out += "- " + std::string(scope.heading) + "\n";
    for (const DerivedQuantity& quantity : derivedQuantityTable) {
      if (quantity.scope != scope.scope) continue;
      out += indent + "- `" + markdownName(quantity, scope.number) + "`" + withUnit(quantity) +
             ": " + std::string(quantity.meaning) + ";\n";
    }
  }
  out.replace(out.size() - 2, 1, ".");
  return out;
}

std::string quantityListManPage() {
  std::string out;
  for (const ScopeText& scope : scopes) {
    for (const DerivedQuantity& quantity : derivedQuantityTable) {
      if (quantity.scope != scope.scope) continue;
      out += ".TP\n";
      if (scope.number.empty()) {
        out += ".B " + std::string(quantity.name) + "\n";
      } else {
        const std::string_view kind =
            quantity.scope == QuantityScope::interface ? "interface_" : "cylinder_";
        out += ".BI " + std::string(kind) + " " + std::string(scope.number) + " _" +
               std::string(quantity.name) + "\n";
      }
      std::string text = sentence(quantity.meaning);
      if (!quantity.unit.empty()) text += ", in " + std::string(quantity.unit);
      out += groffText(text) + ".\n";
    }
  }
  return out;
}

}  // namespace coax::testing
