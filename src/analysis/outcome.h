// How an analysis ends, in the analysis's own words. What a program makes of
// an outcome (coaxstress's exit codes, a study's table) is the program's.
#pragma once

#include <string_view>

namespace coax {

enum class Outcome { complete, singular, divisionByZero, overflow, invalidOperation };

// The outcome's name in tables: "complete", "singular", "division_by_zero",
// "overflow", "invalid_operation".
std::string_view outcomeName(Outcome outcome);

}  // namespace coax
