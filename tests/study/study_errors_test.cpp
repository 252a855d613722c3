// A study the dialogue would not accept is refused before any analysis, with
// one line "FILE:LINE:COLUMN: what is wrong" that points at the key or value
// at fault.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "study/study_file.h"

namespace coax::study {
namespace {

// Lines 1 to 7; a case's own lines start at line 8.
const std::string twoCylinders =
    "points = 5\n"
    "[[cylinder]]\nouter_radius_um = 7\nmaterial = \"G\"\n"
    "[[cylinder]]\nouter_radius_um = 20\nmaterial = \"A\"\n";

// A cylinder table of lines 1 to 3 after "points = 5".
std::string cylinderWith(const std::string& lines) {
  return "points = 5\n[[cylinder]]\n" + lines +
         "[[cylinder]]\nouter_radius_um = 50\nmaterial = \"A\"\n";
}

const std::string typedIn =
    "axial_modulus_GPa = 30\ntransverse_modulus_GPa = 20\nnu12 = 0.25\nnu13 = 0.2\n"
    "axial_expansivity_per_MK = 1\n";  // the transverse expansivity left out

struct Refusal {
  const char* what;
  std::string file;
  std::string message;  // after "s.toml:"
};

// A case is named by what it refuses, not by its bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

std::string refusalName(const ::testing::TestParamInfo<Refusal>& param) {
  std::string name = param.param.what;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class StudyRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(StudyRefusal, IsOneLineAtTheFault) {
  const Refusal& c = GetParam();
  try {
    parseStudy(c.file, "s.toml");
    ADD_FAILURE() << "accepted";
  } catch (const StudyError& error) {
    EXPECT_EQ(error.what(), "s.toml:" + c.message);
  }
}

const std::string vary = twoCylinders + "[vary]\n";
const std::string seek =
    twoCylinders + "[seek]\nvary = \"loads.temperature_change_K\"\nbetween = [-10, 10]\n";

INSTANTIATE_TEST_SUITE_P(
    Syntax, StudyRefusal,
    ::testing::Values(
        // TOML's errors in the reader's words, where the parser puts them or
        // at the value they concern
        Refusal{"not TOML", "points = 5\nouter = [1,\n x]\n",
                "3:2: x is not a number, true or false: write text in quotes (\"x\")"},
        Refusal{"a value too large for a double",
                twoCylinders + "[loads]\naxial_stress_MPa = 2e308\n",
                "9:20: 2e308 is beyond the range of a double, which a study's numbers cannot pass"},
        Refusal{"an integer beyond 64 bits", "points = 99999999999999999999\n",
                "1:10: 99999999999999999999 is beyond a 64-bit integer; write it with a point, "
                "99999999999999999999.0"},
        Refusal{"an unquoted material", cylinderWith("outer_radius_um = 7\nmaterial = Ti\n"),
                "4:12: Ti is not a number, true or false: write text in quotes (\"Ti\")"},
        // The parser's own message quoted the line end and split in two lines.
        Refusal{"default neither true nor false", "points = 5\ndefault = t\n",
                "2:11: default must be true or false"},
        Refusal{"a decimal comma", cylinderWith("outer_radius_um = 7\nnu12 = 0,25\n"),
                "4:8: 0,25: the decimal point is \".\", as in 0.25"},
        Refusal{"a unit after the number",
                twoCylinders + "[loads]\ntemperature_change_K = -800 K\n",
                "9:24: -800 K: write the number alone; the key's name gives its unit"},
        Refusal{"a key given twice", "points = 5\npoints = 6\n",
                "2:1: points is given a second time"},
        Refusal{"a table given twice", "[loads]\n[loads]\n",
                "2:1: the table [loads] is given a second time"},
        Refusal{"one [cylinder] after [[cylinder]]", twoCylinders + "[cylinder]\n",
                "8:1: [cylinder] after [[cylinder]] tables: each of those tables starts with "
                "[[cylinder]]"},
        Refusal{"a string left open", "points = 5\ndefault = \"true\n",
                "2:16: the string is not closed on its line"},
        Refusal{"a list left open", "points = 5\n[vary]\n\"points\" = [2, 3\n",
                "3:18: the list is not closed with \"]\""},
        Refusal{"a key with a blank", "points = 5\nouter radius = 7\n",
                "2:7: \"outer radius\": a key has no blanks; join its words with _ or quote it"},
        Refusal{"a key without a value", "points\n",
                "1:7: points has no value: write points = "
                "and its value"},
        Refusal{"a comment not in UTF-8", "points = 5 # 5 \xB5m\n",
                "1:15: this comment is not UTF-8 text: write the file in UTF-8 (or ASCII)"},
        Refusal{"a date", "points = 5\ndefault = 2024-13-01\n",
                "2:11: a date is not a value of a study: its values are numbers, true or false, "
                "and text in quotes"},
        Refusal{"a header left open", "points = 5\n[loads\n",
                "2:7: a table header is [name] or [[name]], on a line of its own"},
        Refusal{"a hexadecimal real", "points = 0x1p3\n",
                "1:10: a hexadecimal real is not read; write the number in decimal"},
        Refusal{"leading zeros", "points = 007\n",
                "1:10: 007: write numbers without leading zeros"},
        Refusal{"a point with no digit before it", "points = .5\n",
                "1:10: .5: write a digit before the point, 0.5"},
        Refusal{"unknown key", "colour = 1\n" + twoCylinders, "1:1: unknown key \"colour\""},
        // After the last [[cylinder]] header a key belongs to that cylinder.
        Refusal{"unknown key after the cylinders", twoCylinders + "colour = 1\n",
                "8:1: unknown key \"colour\" in [[cylinder]]"},
        Refusal{"unknown key in a cylinder",
                cylinderWith("outer_radius_um = 7\nradius = 7\nmaterial = \"G\"\n"),
                "4:1: unknown key \"radius\" in [[cylinder]]; did you mean \"outer_radius_um\"?"},
        Refusal{"unknown key in loads", twoCylinders + "[loads]\ntemperature_change = 5\n",
                "9:1: unknown key \"temperature_change\" in [loads]; did you mean "
                "\"temperature_change_K\"?"},
        Refusal{"unknown key in a range",
                vary + "\"loads.axial_stress_MPa\" = { from = 1, to = 2, step = 1, count = 3 }\n",
                "9:48: unknown key \"step\" in a range"},
        Refusal{"unknown key in seek",
                seek + "quantity = \"axial_strain\"\ntarget = 0\ntolerance = 1\n",
                "13:1: unknown key \"tolerance\" in [seek]"}),
    refusalName);

INSTANTIATE_TEST_SUITE_P(
    Types, StudyRefusal,
    ::testing::Values(
        Refusal{"points a float", "points = 20.0\n",
                "1:10: points must be a whole number from 2 to 30"},
        Refusal{"radius a string", cylinderWith("outer_radius_um = \"7\"\nmaterial = \"G\"\n"),
                "3:19: outer_radius_um must be a number"},
        Refusal{"default not a boolean", "points = 5\ndefault = 1\n",
                "2:11: default must be true or false"},
        Refusal{"material not a string", cylinderWith("outer_radius_um = 7\nmaterial = 1\n"),
                "4:12: material must be a string"},
        Refusal{"loads not a table", "loads = 5\n" + twoCylinders, "1:9: loads must be a table"},
        Refusal{"one [cylinder] table", "points = 5\n[cylinder]\nouter_radius_um = 7\n",
                "2:1: cylinder must be [[cylinder]] tables"},
        Refusal{"a vary value neither list nor range", vary + "\"points\" = 5\n",
                "9:12: points must be a list of values or a range { from, to, count }"},
        Refusal{"a list of strings", vary + "\"loads.axial_stress_MPa\" = [\"1\"]\n",
                "9:29: loads.axial_stress_MPa must be a number"},
        Refusal{"count not whole",
                vary + "\"loads.axial_stress_MPa\" = { from = 1, to = 2, count = 3.0 }\n",
                "9:56: count must be a whole number from 2 to 1000000"},
        Refusal{
            "unknown scale",
            vary +
                "\"loads.axial_stress_MPa\" = { from = 1, to = 2, count = 3, scale = \"exp\" }\n",
            "9:67: scale must be \"linear\" or \"log\""},
        Refusal{"between not a pair",
                twoCylinders +
                    "[seek]\nvary = \"loads.temperature_change_K\"\nbetween = [1, 2, 3]\n"
                    "quantity = \"axial_strain\"\ntarget = 0\n",
                "10:11: between must be [low, high]"}),
    refusalName);

INSTANTIATE_TEST_SUITE_P(
    Numbers, StudyRefusal,
    ::testing::Values(
        Refusal{"inf", twoCylinders + "[loads]\ntemperature_change_K = -inf\n",
                "9:24: temperature_change_K must be a finite number, not -inf"},
        Refusal{"nan", vary + "\"loads.axial_stress_MPa\" = [1, nan]\n",
                "9:32: loads.axial_stress_MPa must be a finite number, not nan"},
        Refusal{"an exponent beyond the dialogue's",
                twoCylinders + "[loads]\ntemperature_change_K = 0.0e5000\n",
                "9:24: temperature_change_K 0.0e5000 is beyond the dialogue's range"},
        Refusal{"longer than an answer",
                twoCylinders + "[loads]\ntemperature_change_K = 1." + std::string(63, '0') + "\n",
                "9:24: temperature_change_K is longer than the 64 characters the dialogue reads"},
        Refusal{"points 31", "points = 31\n", "1:10: points must be a whole number from 2 to 30"},
        Refusal{"points missing", "[loads]\n",
                "1:1: points is missing: the number of points per cylinder, 2 to 30"},
        Refusal{"a varied points value", vary + "\"points\" = [2, 1]\n",
                "9:16: points must be a whole number from 2 to 30"},
        Refusal{"a points range off whole numbers",
                vary + "\"points\" = { from = 2, to = 3, count = 3 }\n",
                "9:12: points: the range gives 2.5, not a whole number from 2 to 30"},
        Refusal{"count below 2",
                vary + "\"loads.axial_stress_MPa\" = { from = 1, to = 2, count = 1 }\n",
                "9:56: count must be a whole number from 2 to 1000000"},
        Refusal{
            "a log range from 0",
            vary +
                "\"loads.axial_stress_MPa\" = { from = 0, to = 2, count = 3, scale = \"log\" }\n",
            "9:37: a log range needs from > 0"},
        Refusal{"a range step beyond the dialogue's exponents",
                vary + "\"loads.axial_stress_MPa\" = { from = 0, to = 1e-4998, count = 4 }\n",
                "9:28: loads.axial_stress_MPa: the range gives 3.33333333333333E-4999, beyond the "
                "dialogue's range"},
        Refusal{"an empty list", vary + "\"loads.axial_stress_MPa\" = []\n",
                "9:28: loads.axial_stress_MPa: the list is empty"},
        Refusal{"too many variants",
                vary + "\"points\" = { from = 2, to = 3, count = 2 }\n"
                       "\"loads.axial_stress_MPa\" = { from = 1, to = 2, count = 1000000 }\n"
                       "\"loads.radial_stress_MPa\" = { from = 1, to = 2, count = 1000 }\n",
                "11:1: the study would have more than 1000000000 variants"}),
    refusalName);

INSTANTIATE_TEST_SUITE_P(
    Cylinders, StudyRefusal,
    ::testing::Values(
        Refusal{"no outer radius", cylinderWith("material = \"G\"\n"),
                "2:1: cylinder 1 has no outer_radius_um"},
        Refusal{
            "unknown material", cylinderWith("outer_radius_um = 7\nmaterial = \"steel\"\n"),
            "4:12: unknown material \"steel\": a library letter A to L or SiC, Mg, Mg-Li, Al, Y, "
            "Ti, graphite, Ni, W, glass, epoxy, rubber"},
        Refusal{"a letter beyond the library",
                cylinderWith("outer_radius_um = 7\nmaterial = \"M\"\n"),
                "4:12: unknown material \"M\": a library letter A to L or SiC, Mg, Mg-Li, Al, Y, "
                "Ti, graphite, Ni, W, glass, epoxy, rubber"},
        Refusal{"no material", cylinderWith("outer_radius_um = 7\n"),
                "2:1: cylinder 1 has no material: material = \"A\" or the six constants of a "
                "typed-in material"},
        Refusal{"material and constants",
                cylinderWith("outer_radius_um = 7\nnu12 = 0.2\nmaterial = \"G\"\n"),
                "5:1: cylinder 1 has both a material and typed-in constants"},
        Refusal{
            "a constant missing", cylinderWith("outer_radius_um = 7\n" + typedIn),
            "2:1: cylinder 1 has no transverse_expansivity_per_MK: a typed-in material needs all "
            "six constants"},
        Refusal{"one cylinder", "points = 5\n[[cylinder]]\nouter_radius_um = 7\nmaterial = \"G\"\n",
                "2:1: a study needs 2 to 10 cylinders; this one has 1"},
        Refusal{"eleven cylinders",
                [] {
                  std::string file = "points = 5\n";
                  for (int i = 1; i <= 11; ++i) {
                    file += "[[cylinder]]\nouter_radius_um = " + std::to_string(i) +
                            "\nmaterial = \"A\"\n";
                  }
                  return file;
                }(),
                "32:1: a study has at most 10 cylinders; this is the 11th"},
        Refusal{"no cylinders", "points = 5\n",
                "1:1: no [[cylinder]] tables and no default = true"},
        Refusal{"default with cylinders",
                "points = 5\ndefault = true\n[[cylinder]]\nouter_radius_um = 7\n",
                "3:3: [[cylinder]] tables and default = true cannot go together"},
        Refusal{"default with an empty cylinder array",
                "points = 5\ndefault = true\ncylinder = []\n",
                "3:1: [[cylinder]] tables and default = true cannot go together"}),
    refusalName);

// The dialogue compares each radius, converted to metres, with the one inside
// it; a study is refused when any combination of its values would fail.
INSTANTIATE_TEST_SUITE_P(
    Radii, StudyRefusal,
    ::testing::Values(
        Refusal{
            "equal radii", cylinderWith("outer_radius_um = 50\nmaterial = \"G\"\n"),
            "6:19: the outer radius of cylinder 2 (50 um) must be greater than that of cylinder 1 "
            "(50 um)"},
        // 50 + 1e-22 reads as 50 in extended precision
        Refusal{
            "radii equal once read",
            cylinderWith("outer_radius_um = 49.9999999999999999999999\nmaterial = \"G\"\n"),
            "6:19: the outer radius of cylinder 2 (50 um) must be greater than that of cylinder 1 "
            "(49.9999999999999999999999 um)"},
        Refusal{"a first radius of 0", cylinderWith("outer_radius_um = 0\nmaterial = \"G\"\n"),
                "3:19: the outer radius of cylinder 1 (0 um) must be greater than 0"},
        Refusal{
            "an inner radius varied past the outer",
            vary + "\"cylinder.1.outer_radius_um\" = [5, 25, 10]\n",
            "9:1: the outer radius of cylinder 2 (20 um) must be greater than that of cylinder 1 "
            "(25 um) in every variant"},
        Refusal{
            "an outer radius varied below the inner",
            vary + "\"cylinder.2.outer_radius_um\" = { from = 7, to = 30, count = 3 }\n",
            "9:1: the outer radius of cylinder 2 (7 um) must be greater than that of cylinder 1 "
            "(7 um) in every variant"},
        Refusal{
            "a seek interval past the outer radius",
            twoCylinders + "[seek]\nvary = \"cylinder.1.outer_radius_um\"\nbetween = [1, 20]\n"
                           "quantity = \"axial_strain\"\ntarget = 0\n",
            "10:11: the outer radius of cylinder 2 (20 um) must be greater than that of cylinder 1 "
            "(20 um) in every variant"}),
    refusalName);

INSTANTIATE_TEST_SUITE_P(
    Keys, StudyRefusal,
    ::testing::Values(
        Refusal{"a cylinder beyond the count", vary + "\"cylinder.3.nu12\" = [0.2]\n",
                "9:1: \"cylinder.3.nu12\": the study has 2 cylinders"},
        Refusal{"an unknown constant", vary + "\"cylinder.1.modulus\" = [1]\n",
                "9:1: unknown parameter \"cylinder.1.modulus\": points, loads.<load>, "
                "cylinder.<K>.outer_radius_um or cylinder.<K>.<constant>, the whole key in quotes"},
        Refusal{"a cylinder number with a leading zero", vary + "\"cylinder.01.nu12\" = [1]\n",
                "9:1: \"cylinder.01.nu12\": a cylinder is numbered 1 to 2, without a sign or "
                "leading zeros"},
        // Signed numbers once passed the reader and stopped the run with an
        // uncaught exception when the variants were made.
        Refusal{"a negative cylinder number", vary + "\"cylinder.-1.nu12\" = [0.1, 0.2]\n",
                "9:1: \"cylinder.-1.nu12\": a cylinder is numbered 1 to 2, without a sign or "
                "leading zeros"},
        Refusal{"cylinder minus zero", vary + "\"cylinder.-0.outer_radius_um\" = [8, 9]\n",
                "9:1: \"cylinder.-0.outer_radius_um\": a cylinder is numbered 1 to 2, without a "
                "sign or leading zeros"},
        Refusal{"the most negative int as a cylinder",
                vary + "\"cylinder.-2147483648.nu12\" = [0.1, 0.2]\n",
                "9:1: \"cylinder.-2147483648.nu12\": a cylinder is numbered 1 to 2, without a "
                "sign or leading zeros"},
        Refusal{"a seek on a negative cylinder",
                twoCylinders + "[seek]\nvary = \"cylinder.-1.nu12\"\n",
                "9:8: \"cylinder.-1.nu12\": a cylinder is numbered 1 to 2, without a sign or "
                "leading zeros"},
        Refusal{"cylinder 0", vary + "\"cylinder.0.nu12\" = [0.2]\n",
                "9:1: \"cylinder.0.nu12\": cylinders count from 1 (the core) to 2"},
        Refusal{"a cylinder number beyond an int", vary + "\"cylinder.2147483648.nu12\" = [0.2]\n",
                "9:1: \"cylinder.2147483648.nu12\": the study has 2 cylinders"},
        // Unquoted, the dots make nested tables.
        Refusal{"a dotted key unquoted", vary + "loads.axial_stress_MPa = [1]\n",
                "9:1: unknown parameter \"loads\": points, loads.<load>, "
                "cylinder.<K>.outer_radius_um or cylinder.<K>.<constant>, the whole key in quotes"},
        Refusal{"a key varied twice", vary + "\"points\" = [2]\npoints = [3]\n",
                "10:1: points is given a second time"},
        Refusal{
            "a cylinder key with the default system",
            "points = 5\ndefault = true\n[vary]\n\"cylinder.1.outer_radius_um\" = [1]\n",
            "4:1: with default = true only points and loads can vary; write the two cylinders out "
            "(materials \"G\" and \"A\") to vary \"cylinder.1.outer_radius_um\""},
        Refusal{"vary and seek", vary + "\"points\" = [2]\n[seek]\n",
                "10:2: [seek] and [vary] cannot go together"},
        Refusal{"seek on points", twoCylinders + "[seek]\nvary = \"points\"\n",
                "9:8: a goal seek cannot vary points"},
        Refusal{"seek on an unknown key", twoCylinders + "[seek]\nvary = \"loads.pressure\"\n",
                "9:8: unknown parameter \"loads.pressure\": points, loads.<load>, "
                "cylinder.<K>.outer_radius_um or cylinder.<K>.<constant>, the whole key in quotes"},
        Refusal{"seek without between",
                twoCylinders + "[seek]\nvary = \"loads.temperature_change_K\"\n",
                "8:1: [seek] has no between = [low, high]"},
        Refusal{
            "seek interval reversed",
            twoCylinders + "[seek]\nvary = \"loads.temperature_change_K\"\nbetween = [10, -10]\n",
            "10:11: between must be [low, high] with low < high"},
        Refusal{"seek of an unknown quantity",
                seek + "quantity = \"interface_2_r_um\"\ntarget = 0\n",
                "11:12: unknown quantity \"interface_2_r_um\"; did you mean \"interface_1_r_um\"?"},
        Refusal{"seek without target", seek + "quantity = \"axial_strain\"\n",
                "8:1: [seek] has no target"}),
    refusalName);

// A name that is not known says which known one was probably meant, or
// where a key of another table belongs.
INSTANTIATE_TEST_SUITE_P(
    Advice, StudyRefusal,
    ::testing::Values(
        Refusal{"a load key misspelt", twoCylinders + "[loads]\ntemperature_chnage_K = -800\n",
                "9:1: unknown key \"temperature_chnage_K\" in [loads]; did you mean "
                "\"temperature_change_K\"?"},
        Refusal{"a load key at the top", "temperature_change_K = -800\n" + twoCylinders,
                "1:1: unknown key \"temperature_change_K\"; it belongs in [loads]"},
        Refusal{"a load key after the cylinders", twoCylinders + "axial_stress_MPa = 100\n",
                "8:1: unknown key \"axial_stress_MPa\" in [[cylinder]]; it belongs in [loads]"},
        Refusal{"a constant in loads", twoCylinders + "[loads]\nnu12 = 0.2\n",
                "9:1: unknown key \"nu12\" in [loads]; it belongs in a [[cylinder]] table"},
        Refusal{"points after the cylinders", twoCylinders + "default = false\n",
                "8:1: unknown key \"default\" in [[cylinder]]; it belongs at the top of the "
                "file, before any table"},
        Refusal{"a varied key outside vary", "\"cylinder.1.nu12\" = [0.2]\n" + twoCylinders,
                "1:1: unknown key \"cylinder.1.nu12\"; it belongs in [vary]"},
        Refusal{"a top key misspelt", "poitns = 5\n",
                "1:1: unknown key \"poitns\"; did you mean "
                "\"points\"?"},
        Refusal{"a top key in capitals", "Points = 5\n",
                "1:1: unknown key \"Points\"; did you "
                "mean \"points\"?"},
        Refusal{"a load key misspelt at the top", "temprature_change_K = 5\n" + twoCylinders,
                "1:1: unknown key \"temprature_change_K\"; did you mean \"temperature_change_K\" "
                "in [loads]?"},
        Refusal{"a material misspelt",
                cylinderWith("outer_radius_um = 7\nmaterial = \"graphit\"\n"),
                "4:12: unknown material \"graphit\"; did you mean \"graphite\"?"},
        Refusal{"a varied constant misspelt", vary + "\"cylinder.2.nu_12\" = [0.2]\n",
                "9:1: unknown parameter \"cylinder.2.nu_12\"; did you mean \"cylinder.2.nu12\"?"},
        Refusal{"a varied load cut short", vary + "\"loads.temperature_change\" = [1]\n",
                "9:1: unknown parameter \"loads.temperature_change\"; did you mean "
                "\"loads.temperature_change_K\"?"}),
    refusalName);

}  // namespace
}  // namespace coax::study
