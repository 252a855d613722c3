// The rules every variant of an accepted study keeps, written again from the
// study file's documented rules and apart from the check that enforces them:
// a rule the check leaves out for some form of a study (a key written, varied
// or sought, a table row, a nine-constant material) shows as a variant that
// breaks it. Every failed rule ends the process, so that the fuzzer keeps the
// study.
#pragma once

#include <string_view>

#include "study/problem.h"

namespace coax::fuzzing {

void check(bool condition);

// The dialogue's reading of the number's own text, typed as one answer line.
void checkNumber(const study::WrittenNumber& number);

// Points, cylinders and radii, each cylinder's material (a library letter,
// six or nine typed-in constants, or a table of them over temperature) and
// its exponent, and every rule on which numbers of a processed coating or
// tube go together.
void checkStudyProblem(const study::Problem& problem);

// Whether the problem has anything the dialogue cannot type: a bore, a
// number of a processed coating or tube, closed ends, a table or nine
// constants.
bool isBeyondTheDialogue(const study::Problem& problem);

// That the number a study key names holds `value` (a constant of both sets
// in both of a cylinder's arrays).
void checkKeyHolds(const study::Problem& problem, std::string_view key,
                   const study::WrittenNumber& value);

// Every field of the two problems the same, numbers to the bit.
bool sameProblem(const study::Problem& a, const study::Problem& b);

}  // namespace coax::fuzzing
