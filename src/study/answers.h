// The answers that make the dialogue define a problem: what a user would type
// to reproduce one variant of a study with coaxstress.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "study/problem.h"

namespace coax::study {

// One answer a line, LF line ends, in the order the dialogue asks: points;
// the default system; the cylinders (radius, library or not, then the letter
// or the six constants); the three loads; last the prefix of the result
// files. Every number is typed as its written text.
std::string answersText(const Problem& problem, std::string_view prefix);

// What of a processed coating or tube the problem has, which the dialogue
// cannot express, as a user reads it: "a bore (bore_radius_um)"; nullopt
// for a problem the dialogue can define.
std::optional<std::string> beyondTheDialogue(const Problem& problem);

}  // namespace coax::study
