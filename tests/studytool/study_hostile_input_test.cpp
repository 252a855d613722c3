// Study files that once crashed coaxstudy (an uncaught exception, a stack
// overflow, undefined behaviour or an assertion in the TOML parser) are
// refused like any other mistake: one line "study.toml:LINE:COLUMN: ..." on
// standard error, exit code 1, nothing written, whether the study is run or
// its answers are asked for.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "study_fixture.h"

namespace coax {
namespace {

using testing::ScratchDirectory;

const std::string twoCylinders =
    "points = 5\n"
    "[[cylinder]]\nouter_radius_um = 7\nmaterial = \"G\"\n"
    "[[cylinder]]\nouter_radius_um = 20\nmaterial = \"A\"\n";

struct HostileInput {
  const char* what;
  std::string study;
  std::string message;  // standard error without its line end
};

void PrintTo(const HostileInput& input, std::ostream* out) { *out << input.what; }

void expectRefused(const HostileInput& input, const std::vector<std::string>& arguments) {
  ScratchDirectory directory;
  const auto result = testing::runStudy(directory, input.study, arguments);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorOutput, input.message + "\n");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(directory.files().size(), 1u);  // the study file alone
}

const HostileInput hostileInputs[] = {
    {"a negative cylinder number", twoCylinders + "[vary]\n\"cylinder.-1.nu12\" = [0.1, 0.2]\n",
     "study.toml:9:1: \"cylinder.-1.nu12\": a cylinder is numbered 1 to 2, without a sign or "
     "leading zeros"},
    {"cylinder minus zero", twoCylinders + "[vary]\n\"cylinder.-0.nu12\" = [0.1, 0.2]\n",
     "study.toml:9:1: \"cylinder.-0.nu12\": a cylinder is numbered 1 to 2, without a sign or "
     "leading zeros"},
    {"the most negative int as a cylinder",
     twoCylinders + "[vary]\n\"cylinder.-2147483648.nu12\" = [0.1, 0.2]\n",
     "study.toml:9:1: \"cylinder.-2147483648.nu12\": a cylinder is numbered 1 to 2, without a "
     "sign or leading zeros"},
    {"a goal seek on a negative cylinder",
     twoCylinders +
         "[seek]\nvary = \"cylinder.-1.nu12\"\nbetween = [0.1, 0.3]\nquantity = \"axial_strain\"\n"
         "target = 0\n",
     "study.toml:9:8: \"cylinder.-1.nu12\": a cylinder is numbered 1 to 2, without a sign or "
     "leading zeros"},
    // Nested tables of 100 000 levels overflowed the parser's stack.
    {"a key of 100 000 dotted parts",
     [] {
       std::string key = "a";
       for (int i = 1; i < 100000; ++i) key += ".a";
       return key + " = 1\n";
     }(),
     "study.toml:1:1: a dotted key of more than 8 parts; a study's keys have at most 3"},
    {"a table header of 100 000 parts",
     [] {
       std::string header = "points = 5\n[v";
       for (int i = 1; i < 100000; ++i) header += ".v";
       return header + "]\n";
     }(),
     "study.toml:2:2: a dotted key of more than 8 parts; a study's keys have at most 3"},
    // Characters from U+00A1 on reached undefined behaviour in the parser's
    // tables of blanks.
    {"a micro sign in a key",
     "points = 5\n[[cylinder]]\nouter_radius_\xC2\xB5m = 7\nmaterial = \"G\"\n",
     "study.toml:3:14: \"\xC2\xB5\" cannot be read here: write um for micrometres"},
    {"a micro sign after an escape in a string", "points = \"\"\"\\\xC2\xB5\"\"\"\n",
     "study.toml:1:14: \"\xC2\xB5\" cannot be read here: write um for micrometres"},
    {"a no-break space between values",
     twoCylinders + "[vary]\n\"cylinder.1.nu12\" = [0.1,\xC2\xA0 0.2]\n",
     "study.toml:9:26: a study file is ASCII outside its comments; this is U+00A0"},
    {"a byte that is not UTF-8", "points = 5\xFF\n",
     "study.toml:1:11: a study file is ASCII outside its comments; this is the byte 0xFF"},
    // The parser asserted that a name follows the brackets of a header, and
    // that a value follows the "[" or "," of a list.
    {"three brackets", "points = 5\n[[[\n", "study.toml:2:3: a table header is [name] or [[name]]"},
    {"a header opened and left", "points = 5\n[\n",
     "study.toml:2:2: a table header is [name] or [[name]]"},
    {"a list closed by a brace", "points = 5\n[vary]\n\"points\" = [2,\n}]\n",
     "study.toml:4:1: a list ends with \"]\", not \"}\""},
    // The parser's date and time readers asserted on a date, a blank and a
    // digit (the start of a date-time, it took it), and on a time whose
    // colon comes before its digits.
    {"a date and an hour", "points = 5\nx = 2024-01-01 7\n",
     "study.toml:2:5: a date is not a value of a study: its values are numbers, true or false, "
     "and text in quotes"},
    {"a date and a time with a colon too early", "p = 2024-01-22t:5sMP",
     "study.toml:1:5: a date is not a value of a study: its values are numbers, true or false, "
     "and text in quotes"},
    {"a date-like value in a cylinder's table", "points = 3\ncylinder = [{r = 2221-01-0= 1}]\n",
     "study.toml:2:18: a date is not a value of a study: its values are numbers, true or false, "
     "and text in quotes"},
    // Read as a string that closed at its first three quotes, the first line
    // left the header after it unchecked, on which the parser asserts.
    {"a multi-line string that ends in a quote of its own", "p='''''''#''''\n[%",
     "study.toml:2:2: a table header is [name] or [[name]]"},
    {"a multi-line basic string that ends in a quote of its own", "p=\"\"\"\"\"\"\"#\"\"\"\"\n[%",
     "study.toml:2:2: a table header is [name] or [[name]]"},
};

class HostileStudy : public ::testing::TestWithParam<HostileInput> {};

TEST_P(HostileStudy, IsRefusedWhenRun) { expectRefused(GetParam(), {"-o", "out.csv"}); }

TEST_P(HostileStudy, IsRefusedWhenItsAnswersAreAsked) {
  expectRefused(GetParam(), {"--answers", "1"});
}

std::string inputName(const ::testing::TestParamInfo<HostileInput>& param) {
  std::string name = param.param.what;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(FoundByFuzzing, HostileStudy, ::testing::ValuesIn(hostileInputs),
                         inputName);

}  // namespace
}  // namespace coax
