// Where in a study file a refusal's subject is written.
#include <charconv>
#include <utility>

#include "study/study_reader.h"

namespace coax::study {
namespace {

const toml::node* entry(const toml::node* table, std::string_view key) {
  const toml::table* entries = table == nullptr ? nullptr : table->as_table();
  return entries == nullptr ? nullptr : entries->get(key);
}

const toml::node* element(const toml::node* list, std::size_t number) {
  const toml::array* elements = list == nullptr ? nullptr : list->as_array();
  if (elements == nullptr || number < 1 || number > elements->size()) return nullptr;
  return elements->get(number - 1);
}

const toml::key* keyIn(const toml::node* table, std::string_view key) {
  const toml::table* entries = table == nullptr ? nullptr : table->as_table();
  if (entries == nullptr) return nullptr;
  const auto found = entries->find(key);
  return found == entries->end() ? nullptr : &found->first;
}

// Where a path from the root ends: each step to a node that is not written
// leaves the place at the last one that is.
class Place {
 public:
  explicit Place(const toml::node& root) : region_(root.source()) {}
  void within(const toml::node* node) {
    if (node != nullptr && found_) region_ = node->source();
    found_ = found_ && node != nullptr;
  }
  void atKey(const toml::key* key) {
    if (key != nullptr && found_) region_ = key->source();
  }
  const toml::source_region& region() const { return region_; }

 private:
  toml::source_region region_;
  bool found_ = true;
};

// "cylinder.2.nu12" as its number ("2") and name ("nu12").
std::pair<std::string_view, std::string_view> splitCylinderKey(std::string_view rest) {
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return {rest, {}};
  return {rest.substr(0, dot), rest.substr(dot + 1)};
}

std::size_t cylinderNumberOf(std::string_view text) {
  std::size_t number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

void locateProblemKey(const toml::table& root, const Subject& subject, Place& place) {
  constexpr std::string_view loadsPrefix = "loads.";
  constexpr std::string_view cylinderPrefix = "cylinder.";
  const std::string_view key = subject.key;
  if (key.starts_with(loadsPrefix)) {
    place.within(root.get("loads"));
    place.within(entry(root.get("loads"), key.substr(loadsPrefix.size())));
  } else if (key == "cylinder") {
    if (subject.part == "key") return place.atKey(keyIn(&root, "cylinder"));
    place.within(root.get("cylinder"));
    if (subject.element > 0) place.within(element(root.get("cylinder"), subject.element));
  } else if (key.starts_with(cylinderPrefix)) {
    const auto [number, name] = splitCylinderKey(key.substr(cylinderPrefix.size()));
    const toml::node* table = element(root.get("cylinder"), cylinderNumberOf(number));
    place.within(table);
    if (name.empty()) return;
    if (subject.part == "key") return place.atKey(keyIn(table, name));
    place.within(entry(table, name));
    if (subject.element > 0) place.within(element(entry(table, name), subject.element));
  } else {
    if (subject.part == "key") return place.atKey(keyIn(&root, key));
    place.within(root.get(key));
  }
}

void locateTableKey(const toml::table& root, const Subject& subject, Place& place) {
  const toml::node* table = root.get(subject.table);
  if (subject.key.empty()) {
    if (subject.part == "key") return place.atKey(keyIn(&root, subject.table));
    return place.within(table);
  }
  place.within(table);
  if (subject.part == "key") return place.atKey(keyIn(table, subject.key));
  const toml::node* value = entry(table, subject.key);
  place.within(value);
  if (subject.element > 0) return place.within(element(value, subject.element));
  if (subject.part == "low" || subject.part == "high") {
    return place.within(element(value, subject.part == "low" ? 1 : 2));
  }
  if (!subject.part.empty()) place.within(entry(value, subject.part));
}

}  // namespace

Location StudyReader::locate(const toml::table& root, const Subject& subject) const {
  Place place(root);
  if (subject.table.empty()) {
    locateProblemKey(root, subject, place);
  } else {
    locateTableKey(root, subject, place);
  }
  return location(place.region());
}

}  // namespace coax::study
