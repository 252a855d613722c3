// The [vary] and [seek] tables of a study file, and the check that every
// variant's radii increase.
#include <algorithm>

#include "input/problem_definition.h"
#include "study/decimal_range.h"
#include "study/parameter_key.h"
#include "study/quantity_names.h"
#include "study/study_reader.h"
#include "textio/number_syntax.h"

namespace coax::study {
namespace {

constexpr std::int64_t largestRangeCount = 1000000;
constexpr std::size_t mostVariants = 1000000000;

ParameterKey checkedKey(const StudyReader& reader, std::string_view key,
                        const toml::source_region& where, const Problem& base) {
  const auto parsed = parseParameterKey(key);
  const std::string quoted = "\"" + std::string(key) + "\"";
  if (!parsed) {
    reader.fail(where, "unknown parameter " + quoted +
                           ": points, loads.<load>, cylinder.<K>.outer_radius_um or "
                           "cylinder.<K>.<constant>, the whole key in quotes");
  }
  if (parsed->kind == ParameterKey::Kind::points || parsed->kind == ParameterKey::Kind::load) {
    return *parsed;
  }
  if (base.defaultSystem) {
    reader.fail(where,
                "with default = true only points and loads can vary; write the two "
                "cylinders out (materials \"G\" and \"A\") to vary " +
                    quoted);
  }
  if (parsed->cylinder > cylinderCountOf(base)) {
    reader.fail(where,
                quoted + ": the study has " + std::to_string(cylinderCountOf(base)) + " cylinders");
  }
  return *parsed;
}

WrittenNumber rangeValue(const StudyReader& reader, const toml::table& range,
                         const std::string& key, bool points, const std::string& text) {
  const auto value = parseRealNumber(text);
  if (!value) {
    reader.fail(range.source(),
                key + ": the range gives " + text + ", beyond the dialogue's range");
  }
  const auto whole = parseWholeNumber(text);
  if (points && (!whole || *whole < 2 || *whole > maxPoints)) {
    reader.fail(range.source(),
                "points: the range gives " + text + ", not a whole number from 2 to 30");
  }
  return {text, *value};
}

bool isLogScale(const StudyReader& reader, const toml::table& range) {
  const toml::node* scale = range.get("scale");
  if (scale == nullptr) return false;
  const std::string_view name = reader.string(*scale, "scale");
  if (name != "linear" && name != "log") {
    reader.fail(scale->source(), "scale must be \"linear\" or \"log\"");
  }
  return name == "log";
}

std::vector<WrittenNumber> readRange(const StudyReader& reader, const toml::table& range,
                                     const std::string& key, bool points) {
  reader.refuseUnknownKeys(range, {"from", "to", "count", "scale"}, " in a range");
  const toml::node& fromNode = reader.required(range, "from", key + ": the range has no from");
  const toml::node& toNode = reader.required(range, "to", key + ": the range has no to");
  const toml::node& countNode = reader.required(range, "count", key + ": the range has no count");
  const WrittenNumber from = reader.number(fromNode, "from");
  const WrittenNumber to = reader.number(toNode, "to");
  if (!countNode.is_integer() || countNode.as_integer()->get() < 2 ||
      countNode.as_integer()->get() > largestRangeCount) {
    reader.fail(countNode.source(), "count must be a whole number from 2 to 1000000");
  }
  const auto count = static_cast<std::size_t>(countNode.as_integer()->get());
  const bool log = isLogScale(reader, range);
  if (log && !(from.value > 0)) reader.fail(fromNode.source(), "a log range needs from > 0");
  if (log && !(to.value > 0)) reader.fail(toNode.source(), "a log range needs to > 0");
  std::vector<WrittenNumber> values;
  for (const std::string& text :
       log ? logRange(from.text, to.text, count) : linearRange(from.text, to.text, count)) {
    values.push_back(rangeValue(reader, range, key, points, text));
  }
  return values;
}

std::vector<WrittenNumber> readValues(const StudyReader& reader, const toml::node& node,
                                      const std::string& key, bool points) {
  if (const toml::table* range = node.as_table()) return readRange(reader, *range, key, points);
  const toml::array* list = node.as_array();
  if (list == nullptr) {
    reader.fail(node.source(), key + " must be a list of values or a range { from, to, count }");
  }
  if (list->empty()) reader.fail(node.source(), key + ": the list is empty");
  std::vector<WrittenNumber> values;
  for (const toml::node& element : *list) {
    values.push_back(points ? reader.points(element, key) : reader.number(element, key));
  }
  return values;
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

std::vector<VariedParameter> readVary(const StudyReader& reader, const toml::table& vary,
                                      const Problem& base) {
  std::vector<VariedParameter> varied;
  std::size_t variants = 1;
  for (const auto& [key, node] : inFileOrder(vary)) {
    const std::string name(key->str());
    const ParameterKey parsed = checkedKey(reader, name, key->source(), base);
    std::vector<WrittenNumber> values =
        readValues(reader, *node, name, parsed.kind == ParameterKey::Kind::points);
    if (values.size() > mostVariants / variants) {
      reader.fail(key->source(), "the study would have more than 1000000000 variants");
    }
    variants *= values.size();
    varied.push_back({name, std::move(values), reader.location(key->source())});
  }
  return varied;
}

GoalSeek readSeek(const StudyReader& reader, const toml::table& seek, const Problem& base) {
  reader.refuseUnknownKeys(seek, {"vary", "between", "quantity", "target"}, " in [seek]");
  GoalSeek goal;
  const toml::node& keyNode =
      reader.required(seek, "vary", "[seek] has no vary: the key it varies");
  goal.key = reader.string(keyNode, "vary");
  if (checkedKey(reader, goal.key, keyNode.source(), base).kind == ParameterKey::Kind::points) {
    reader.fail(keyNode.source(), "a goal seek cannot vary points");
  }
  const toml::node& between =
      reader.required(seek, "between", "[seek] has no between = [low, high]");
  const toml::array* ends = between.as_array();
  if (ends == nullptr || ends->size() != 2) {
    reader.fail(between.source(), "between must be [low, high]");
  }
  goal.low = reader.number((*ends)[0], "low");
  goal.high = reader.number((*ends)[1], "high");
  if (!(goal.low.value < goal.high.value)) {
    reader.fail(between.source(), "between must be [low, high] with low < high");
  }
  const toml::node& quantity = reader.required(seek, "quantity", "[seek] has no quantity");
  goal.quantity = reader.string(quantity, "quantity");
  const std::vector<std::string> names = quantityNames(cylinderCountOf(base));
  if (std::find(names.begin(), names.end(), goal.quantity) == names.end()) {
    reader.fail(quantity.source(), "unknown quantity \"" + goal.quantity + "\"");
  }
  goal.target = reader.number(reader.required(seek, "target", "[seek] has no target"), "target");
  goal.location = reader.location(seek.source());
  return goal;
}

namespace {

// The least and greatest outer radius of a cylinder over all variants.
struct RadiusRange {
  WrittenNumber lowest, highest;
  Location location;
  bool varied = false;
};

bool lessByValue(const WrittenNumber& a, const WrittenNumber& b) { return a.value < b.value; }

RadiusRange radiusRange(const StudyReader& reader, const toml::table& root, const Study& study,
                        int cylinder) {
  const std::string key =
      "cylinder." + std::to_string(cylinder) + "." + std::string(outerRadiusKey);
  for (const VariedParameter& parameter : study.varied) {
    if (parameter.key != key) continue;
    const auto [lowest, highest] =
        std::minmax_element(parameter.values.begin(), parameter.values.end(), lessByValue);
    return {*lowest, *highest, parameter.location, true};
  }
  if (study.seek && study.seek->key == key) {
    const toml::node* between = root["seek"]["between"].node();
    return {study.seek->low, study.seek->high, reader.location(between->source()), true};
  }
  const auto index = static_cast<std::size_t>(cylinder - 1);
  const toml::node* written = root["cylinder"][index][outerRadiusKey].node();
  const WrittenNumber& radius = study.base.cylinders[index].outerRadiusUm;
  return {radius, radius, reader.location(written->source()), false};
}

}  // namespace

// Radii vary independently, so every variant's radii increase exactly when
// each cylinder's least radius exceeds the greatest radius inside it; the
// comparison is the dialogue's, on the radii converted to metres (the
// conversion keeps the order of the values).
void checkRadii(const StudyReader& reader, const toml::table& root, const Study& study) {
  if (study.base.defaultSystem) return;
  RadiusRange inner{{"0", 0}, {"0", 0}, {}, false};
  for (int cylinder = 1; cylinder <= cylinderCountOf(study.base); ++cylinder) {
    const RadiusRange outer = radiusRange(reader, root, study, cylinder);
    // Compared in metres, after the dialogue's own conversion.
    if (!(radiusFromMicrons(outer.lowest.value) > radiusFromMicrons(inner.highest.value))) {
      std::string message = "the outer radius of cylinder " + std::to_string(cylinder) + " (" +
                            outer.lowest.text + " um) must be greater than ";
      message += cylinder == 1 ? "0"
                               : "that of cylinder " + std::to_string(cylinder - 1) + " (" +
                                     inner.highest.text + " um)";
      if (outer.varied || inner.varied) message += " in every variant";
      reader.fail(outer.varied || !inner.varied ? outer.location : inner.location, message);
    }
    inner = outer;
  }
}

}  // namespace coax::study
