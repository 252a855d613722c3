// The parts of checkStudy, shared by its files: the problem's own numbers
// and materials (study_check.cpp), the varied keys and the goal seek
// (vary_check.cpp), and the rules over every variant, the radii and the
// processing's (variant_check.cpp). Each refusal is a StudyError that names
// its Subject.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "study/problem.h"
#include "study/study_file.h"

namespace coax::study {

[[noreturn]] void refuse(Subject subject, const std::string& message);

// The subjects of the problem's own keys, of [vary]'s and of [seek]'s.
Subject problemKey(std::string key, std::string part = "");
Subject varyKey(const std::string& key, std::string part = "", std::size_t element = 0);
Subject seekKey(std::string key = "", std::string part = "");

// "cylinder.2", or "cylinder.2.nu12" with a name.
std::string cylinderKey(std::size_t number, std::string_view name = "");

// The value of a number as the dialogue reads its text typed as one
// answer; refused at `subject`, the message naming it `name`.
void checkNumber(WrittenNumber& number, const Subject& subject, std::string_view name);
// A number of points, read as the dialogue reads a whole number; refused
// with `rule`.
void checkPoints(WrittenNumber& number, const Subject& subject, std::string_view rule);

// Of a cylinder's radial and hoop misfits, the first given beside its
// transverse one ("" when neither is), and the refusal of the two together.
std::string_view misfitBesideTransverse(const CylinderSpec& cylinder);
std::string misfitsApart(std::size_t number, std::string_view key);

// The refusal of an absolute temperature at or below 0 K: "loads.temperature_K
// (-10 K) must be greater than 0 K...", with "in every variant" for a value
// of a varied or sought key.
std::string absoluteTemperature(const std::string& name, const std::string& text, bool varied);

// [vary]'s keys, values and ranges, and the number of variants.
void checkVary(Study& study);
// [seek]'s key, ends, quantity and target.
void checkSeek(GoalSeek& goal, const Problem& base);

// Every variant's radii increase, and a bore lies within cylinder 1.
void checkRadii(const Study& study);
// The processing takes every variant: the rules on which numbers are given,
// a table's path in every variant, the exponents of nine constants.
void checkProcessedRules(const Study& study);

}  // namespace coax::study
