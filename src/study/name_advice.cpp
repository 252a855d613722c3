#include "study/name_advice.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "study/parameter_key.h"

namespace coax::study {
namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Letters changed, added, dropped or swapped with a neighbour, case aside.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
          folded(a[i - 2]) == folded(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

bool containsFolded(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char x, char y) { return folded(x) == folded(y); }) != text.end();
}

// How far `written` is from `name`, when near enough to be a slip for it.
std::optional<std::size_t> slipDistance(std::string_view written, std::string_view name) {
  // Names here are short, and a study file's keys are never long on purpose.
  constexpr std::size_t longestCompared = 64;
  if (written.empty() || written.size() > longestCompared) return std::nullopt;
  const std::size_t distance = editDistance(written, name);
  // A name of one to three letters is a slip for too many others.
  const std::size_t allowed = name.size() < 4 ? 0 : std::clamp<std::size_t>(name.size() / 4, 1, 3);
  if (distance <= allowed) return distance;
  if (written.size() >= 4 && containsFolded(name, written)) return name.size() - written.size();
  return std::nullopt;
}

std::optional<std::string_view> nearest(std::string_view written,
                                        const std::vector<std::string_view>& known) {
  std::optional<std::string_view> best;
  std::size_t bestDistance = 0;
  for (const std::string_view name : known) {
    const auto distance = slipDistance(written, name);
    if (distance && (!best || *distance < bestDistance)) {
      best = name;
      bestDistance = *distance;
    }
  }
  return best;
}

struct TableKeys {
  std::string_view table;
  std::string_view place;  // where its keys are written
  std::vector<std::string_view> keys;
};

const std::vector<TableKeys>& problemTables() {
  static const std::vector<TableKeys> tables = {
      {"", "at the top of the file, before any table", {"points", "default", boreNumber.key}},
      {"loads", "in [loads]", loadsTableKeys()},
      {"cylinder", "in a [[cylinder]] table", cylinderTableKeys()},
  };
  return tables;
}

}  // namespace

std::string didYouMean(std::string_view written, const std::vector<std::string_view>& known) {
  const auto name = nearest(written, known);
  return name ? "; did you mean \"" + std::string(*name) + "\"?" : "";
}

std::string unknownKeyAdvice(std::string_view key, std::string_view table,
                             const std::vector<std::string_view>& known) {
  const bool ofTheProblem = table.empty() || table == "loads" || table == "cylinder";
  if (ofTheProblem) {
    for (const TableKeys& other : problemTables()) {
      if (other.table == table) continue;
      if (std::find(other.keys.begin(), other.keys.end(), key) != other.keys.end()) {
        return "; it belongs " + std::string(other.place);
      }
    }
    if (table != "loads" && parseParameterKey(key)) return "; it belongs in [vary]";
  }
  const std::string own = didYouMean(key, known);
  if (!own.empty() || !ofTheProblem) return own;
  for (const TableKeys& other : problemTables()) {
    if (other.table == table) continue;
    if (const auto name = nearest(key, other.keys)) {
      return "; did you mean \"" + std::string(*name) + "\" " + std::string(other.place) + "?";
    }
  }
  return "";
}

}  // namespace coax::study
