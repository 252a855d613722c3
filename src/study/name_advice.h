// Advice for a name that is not known: the known name that was probably
// meant, or the table where a key of another table belongs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace coax::study {

// "; did you mean \"X\"?" for the known name nearest to `written` when it is
// near enough to be a slip (letters of another case, one or two changed,
// added, dropped or swapped, a longer name's beginning or a part of it), or
// "" when none is.
std::string didYouMean(std::string_view written, const std::vector<std::string_view>& known);

// For a key that the table `table` does not have ("" the top of the file,
// "loads", "cylinder" for a [[cylinder]] table): "; it belongs in [loads]"
// when it is a key of another table, else didYouMean among `known`.
std::string unknownKeyAdvice(std::string_view key, std::string_view table,
                             const std::vector<std::string_view>& known);

}  // namespace coax::study
