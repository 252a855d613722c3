// The [vary] and [seek] tables of a study file, as written.
#include <algorithm>

#include "study/parameter_key.h"
#include "study/study_reader.h"

namespace coax::study {
namespace {

const std::string countRule = "count must be a whole number from 2 to 1000000";

ValueRange readRange(const StudyReader& reader, const toml::table& range) {
  reader.refuseUnknownKeys(range, {"from", "to", "count", "scale"}, "range");
  ValueRange values;
  values.from = reader.optionalNumber(range, "from");
  values.to = reader.optionalNumber(range, "to");
  values.count = reader.optionalInteger(range, "count", countRule);
  values.scale = reader.optionalString(range, "scale").value_or("");
  return values;
}

// The values of a key that is no parameter are left unread: the check
// refuses the key.
void readValues(const StudyReader& reader, const toml::node& node, VariedParameter& parameter) {
  const std::string& key = parameter.key;
  if (!parseParameterKey(key)) return;
  if (const toml::table* range = node.as_table()) {
    parameter.range = readRange(reader, *range);
    return;
  }
  const toml::array* list = node.as_array();
  if (list == nullptr) {
    reader.fail(node.source(), key + " must be a list of values or a range { from, to, count }");
  }
  const bool points = key == "points";
  for (const toml::node& element : *list) {
    parameter.values.push_back(points ? reader.wholeNumber(element, key + " must be a whole number "
                                                                          "from 2 to 30")
                                      : reader.number(element, key));
  }
}

// A table holds its keys sorted; the variants follow the order of the file.
std::vector<std::pair<const toml::key*, const toml::node*>> inFileOrder(const toml::table& table) {
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  for (auto&& [key, node] : table) entries.emplace_back(&key, &node);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const toml::source_position &x = a.first->source().begin, &y = b.first->source().begin;
    return x.line != y.line ? x.line < y.line : x.column < y.column;
  });
  return entries;
}

}  // namespace

std::vector<VariedParameter> readVary(const StudyReader& reader, const toml::table& vary) {
  std::vector<VariedParameter> varied;
  for (const auto& [key, node] : inFileOrder(vary)) {
    VariedParameter parameter{
        std::string(key->str()), {}, reader.location(key->source()), std::nullopt};
    readValues(reader, *node, parameter);
    varied.push_back(std::move(parameter));
  }
  return varied;
}

GoalSeek readSeek(const StudyReader& reader, const toml::table& seek) {
  reader.refuseUnknownKeys(seek, {"vary", "between", "quantity", "target"}, "seek");
  GoalSeek goal;
  goal.key = reader.optionalString(seek, "vary").value_or("");
  if (const toml::node* between = seek.get("between")) {
    const toml::array* ends = between->as_array();
    if (ends == nullptr || ends->size() != 2) {
      reader.fail(between->source(), "between must be [low, high]");
    }
    goal.low = reader.number((*ends)[0], "low");
    goal.high = reader.number((*ends)[1], "high");
  }
  goal.quantity = reader.optionalString(seek, "quantity").value_or("");
  goal.target = reader.optionalNumber(seek, "target");
  goal.location = reader.location(seek.source());
  return goal;
}

}  // namespace coax::study
