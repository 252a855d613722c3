// Reading a study file: the problem it defines, the numbers exactly as their
// texts mean them to the dialogue, the variants in order, and the one-line
// refusal, with the position of what is wrong, of a study the dialogue
// would not accept.
#include "study/study_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "model/material_store.h"
#include "numbers/number_syntax.h"
#include "study/answers.h"
#include "support/process_runner.h"

namespace coax::study {
namespace {

using Texts = std::vector<std::string>;

const std::string exampleStudy = R"(points = 20                       # per cylinder, 2 to 30
# default = true                  # the default system instead of [[cylinder]] tables

[loads]                           # each 0 when absent
temperature_change_K = -800
axial_stress_MPa = 100
radial_stress_MPa = 0

[[cylinder]]                      # from the axis outwards
outer_radius_um = 7
material = "A"                    # a library letter or name ("SiC"), either case

[[cylinder]]
outer_radius_um = 8
axial_modulus_GPa = 30            # a typed-in material: all six constants
transverse_modulus_GPa = 20
nu12 = 0.25
nu13 = 0.2
axial_expansivity_per_MK = 1      # microstrain/K, as in the dialogue
transverse_expansivity_per_MK = 10

[[cylinder]]
outer_radius_um = 20
material = "Ti"

[vary]                            # every combination; the last key varies fastest
"cylinder.2.outer_radius_um" = { from = 7.1, to = 12, count = 50 }
"loads.temperature_change_K" = [-1000, -800, -600]
)";

// Two library cylinders, then whatever the case adds.
std::string twoCylinders(const std::string& rest) {
  return "points = 5\n"
         "[[cylinder]]\nouter_radius_um = 7\nmaterial = \"G\"\n"
         "[[cylinder]]\nouter_radius_um = 20\nmaterial = \"A\"\n" +
         rest;
}

Texts textsOf(const std::vector<WrittenNumber>& numbers) {
  Texts texts;
  for (const WrittenNumber& number : numbers) texts.push_back(number.text);
  return texts;
}

// Bit for bit: the value the dialogue's reader makes of `text`.
::testing::AssertionResult readsAs(const WrittenNumber& number, const std::string& text) {
  const auto expected = parseRealNumber(text);
  if (!expected) return ::testing::AssertionFailure() << text << " is not a dialogue number";
  if (number.text != text) return ::testing::AssertionFailure() << "text " << number.text;
  if (std::memcmp(&number.value, &*expected, 10) != 0) {
    return ::testing::AssertionFailure() << "value differs from the reading of " << text;
  }
  return ::testing::AssertionSuccess();
}

TEST(StudyFile, ReadsTheProblemOfTheExample) {
  const Study study = parseStudy(exampleStudy, "example.toml");
  EXPECT_EQ(study.fileName, "example.toml");
  const Problem& base = study.base;
  EXPECT_EQ(base.points, 20);
  EXPECT_FALSE(base.defaultSystem);
  EXPECT_TRUE(readsAs(base.temperatureChangeK, "-800"));
  EXPECT_TRUE(readsAs(base.axialStressMPa, "100"));
  EXPECT_TRUE(readsAs(base.radialStressMPa, "0"));
  ASSERT_EQ(base.cylinders.size(), 3u);
  EXPECT_EQ(base.cylinders[0].libraryLetter, 'A');
  EXPECT_TRUE(readsAs(base.cylinders[0].outerRadiusUm, "7"));
  EXPECT_FALSE(base.cylinders[1].libraryLetter.has_value());
  EXPECT_TRUE(readsAs(base.cylinders[1].outerRadiusUm, "8"));
  const Texts constants{"30", "20", "0.25", "0.2", "1", "10"};
  for (std::size_t i = 0; i < constants.size(); ++i) {
    EXPECT_TRUE(readsAs(base.cylinders[1].constants[i], constants[i])) << i;
  }
  EXPECT_EQ(base.cylinders[2].libraryLetter, 'F');
  EXPECT_FALSE(study.seek.has_value());
}

// The library's letters and stored names in either case, and the name the
// dialogue's menu and the README's table give row C.
TEST(StudyFile, NamesEveryLibraryRowAsTheMenuAndTheTableDo) {
  const auto letterOf = [](const std::string& name) {
    const Study study =
        parseStudy("points = 5\n[[cylinder]]\nouter_radius_um = 7\nmaterial = \"" + name +
                       "\"\n[[cylinder]]\nouter_radius_um = 9\n"
                       "material = \"A\"\n",
                   "s.toml");
    return study.base.cylinders[0].libraryLetter;
  };
  for (const LibraryMaterial& row : materialLibrary) {
    std::string name(row.storedName), upper = name, lower = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& written : {std::string(1, row.letter), name, upper, lower}) {
      EXPECT_EQ(letterOf(written), row.letter) << written;
    }
  }
  EXPECT_EQ(letterOf("Mg/10wt%Li"), 'C');
  EXPECT_EQ(letterOf("mg/10WT%li"), 'C');
}

TEST(StudyFile, VariesTheKeysOfTheExampleInFileOrder) {
  const Study study = parseStudy(exampleStudy, "example.toml");
  ASSERT_EQ(study.varied.size(), 2u);
  EXPECT_EQ(study.varied[0].key, "cylinder.2.outer_radius_um");
  EXPECT_EQ(study.varied[0].location.line, 27);
  EXPECT_EQ(study.varied[0].location.column, 1);
  ASSERT_EQ(valueCount(study.varied[0]), 50u);
  EXPECT_TRUE(readsAs(valueAt(study.varied[0], 1), "7.2"));
  EXPECT_TRUE(readsAs(valueAt(study.varied[0], 49), "12"));
  EXPECT_EQ(study.varied[1].key, "loads.temperature_change_K");
  EXPECT_EQ(textsOf(study.varied[1].values), (Texts{"-1000", "-800", "-600"}));

  EXPECT_EQ(variantCount(study), 150u);
  EXPECT_EQ(variantInputs(study, 0), (Texts{"7.1", "-1000"}));
  EXPECT_EQ(variantInputs(study, 1), (Texts{"7.1", "-800"}));
  EXPECT_EQ(variantInputs(study, 3), (Texts{"7.2", "-1000"}));
  EXPECT_EQ(variantInputs(study, 149), (Texts{"12", "-600"}));
  const Problem last = variantProblem(study, 149);
  EXPECT_TRUE(readsAs(last.cylinders[1].outerRadiusUm, "12"));
  EXPECT_TRUE(readsAs(last.temperatureChangeK, "-600"));
  EXPECT_TRUE(readsAs(last.axialStressMPa, "100"));
}

// Keys named out of alphabetical order: the file's order decides which
// varies fastest, not the order a table keeps its keys in.
TEST(StudyVariants, LastKeyOfTheFileVariesFastest) {
  const Study study = parseStudy(twoCylinders("[vary]\n"
                                              "\"points\" = [2, 3]\n"
                                              "\"loads.axial_stress_MPa\" = [10, 20, 30]\n"
                                              "\"cylinder.1.outer_radius_um\" = [5, 6]\n"),
                                 "order.toml");
  ASSERT_EQ(variantCount(study), 12u);
  std::size_t index = 0;
  for (const char* points : {"2", "3"}) {
    for (const char* stress : {"10", "20", "30"}) {
      for (const char* radius : {"5", "6"}) {
        EXPECT_EQ(variantInputs(study, index), (Texts{points, stress, radius})) << index;
        const Problem problem = variantProblem(study, index);
        EXPECT_EQ(problem.points, std::stoi(points));
        EXPECT_TRUE(readsAs(problem.axialStressMPa, stress));
        EXPECT_TRUE(readsAs(problem.cylinders[0].outerRadiusUm, radius));
        EXPECT_TRUE(readsAs(problem.cylinders[1].outerRadiusUm, "20"));
        ++index;
      }
    }
  }
  EXPECT_THROW(variantProblem(study, 12), std::out_of_range);
  EXPECT_THROW(variantInputs(study, 12), std::out_of_range);
}

TEST(StudyVariants, NoVaryTableIsOneVariantTheBaseProblem) {
  const Study study = parseStudy(twoCylinders(""), "one.toml");
  EXPECT_EQ(variantCount(study), 1u);
  EXPECT_TRUE(variantInputs(study, 0).empty());
  EXPECT_EQ(variantProblem(study, 0).cylinders[0].libraryLetter, 'G');
}

// Only the varied constant changes; the other five are the library's as
// its table lists them, and the unvaried study keeps the library row.
TEST(StudyVariants, LibraryMaterialWithAVariedConstantIsTypedIn) {
  const Study study = parseStudy(twoCylinders("[vary]\n"
                                              "\"cylinder.1.nu12\" = [0.4]\n"
                                              "\"cylinder.2.axial_expansivity_per_MK\" = [5]\n"),
                                 "library.toml");
  EXPECT_EQ(study.base.cylinders[0].libraryLetter, 'G');
  const Problem problem = variantProblem(study, 0);
  const CylinderSpec& graphite = problem.cylinders[0];
  const CylinderSpec& carbide = problem.cylinders[1];
  ASSERT_FALSE(graphite.libraryLetter.has_value());
  ASSERT_FALSE(carbide.libraryLetter.has_value());
  const Texts graphiteTexts{"226", "22", "0.4", "0.3", "-1.5", "27"};
  const Texts carbideTexts{"400", "400", "0.19", "0.19", "5", "4.34"};
  for (std::size_t i = 0; i < graphiteTexts.size(); ++i) {
    EXPECT_TRUE(readsAs(graphite.constants[i], graphiteTexts[i])) << i;
    EXPECT_TRUE(readsAs(carbide.constants[i], carbideTexts[i])) << i;
  }
  EXPECT_TRUE(readsAs(graphite.outerRadiusUm, "7"));
}

// A thread's problems, each made from the one before, are the variants'
// own in any order of visits: two constants of one library material, a
// radius, the points and a load, the fastest key first or last.
TEST(StudyVariants, ProblemsMadeOneFromTheNextAreTheVariantsOwn) {
  const Study study = parseStudy(twoCylinders("[vary]\n"
                                              "\"cylinder.1.nu12\" = [0.4, 0.35]\n"
                                              "\"points\" = [2, 17]\n"
                                              "\"cylinder.2.outer_radius_um\" = [20, 30.5]\n"
                                              "\"cylinder.1.nu13\" = [0.2, 0.25, 0.3]\n"
                                              "\"loads.axial_stress_MPa\" = [0, 5]\n"),
                                 "steps.toml");
  const std::size_t count = variantCount(study);
  ASSERT_EQ(count, 48u);
  std::vector<std::size_t> visits;
  for (std::size_t i = 0; i < count; ++i) visits.push_back(i);
  for (std::size_t i = count; i-- > 0;) visits.push_back(i);
  for (std::size_t i = 0; i < 3 * count; ++i) visits.push_back(i * 7 % count);
  VariantProblems problems(study);
  for (const std::size_t i : visits) {
    ASSERT_EQ(answersText(problems.at(i), "p"), answersText(variantProblem(study, i), "p")) << i;
  }
  for (std::size_t k = 0; k < study.varied.size(); ++k) {
    EXPECT_EQ(variantInput(study, 29, k).text, variantInputs(study, 29)[k]);
  }
}

TEST(StudyVariants, DefaultSystemVariesPointsAndLoads) {
  const Study study = parseStudy(
      "points = 10\ndefault = true\n"
      "[loads]\ntemperature_change_K = -1000\n"
      "[vary]\n\"points\" = { from = 2, to = 30, count = 3 }\n"
      "\"loads.radial_stress_MPa\" = [1, 2]\n",
      "default.toml");
  EXPECT_TRUE(study.base.defaultSystem);
  EXPECT_TRUE(study.base.cylinders.empty());
  EXPECT_EQ(textsOf(study.varied[0].values), (Texts{"2", "16", "30"}));
  const Problem problem = variantProblem(study, 5);
  EXPECT_TRUE(problem.defaultSystem);
  EXPECT_EQ(problem.points, 30);
  EXPECT_TRUE(readsAs(problem.radialStressMPa, "2"));
  EXPECT_TRUE(readsAs(problem.temperatureChangeK, "-1000"));
}

TEST(StudyVariants, WithValueSetsOneKey) {
  const Problem base = parseStudy(twoCylinders(""), "s.toml").base;
  const Problem changed = withValue(base, "cylinder.2.outer_radius_um", {"25.5", 25.5L});
  EXPECT_EQ(changed.cylinders[1].outerRadiusUm.text, "25.5");
  EXPECT_EQ(changed.cylinders[1].libraryLetter, 'A');
  EXPECT_EQ(withValue(base, "loads.temperature_change_K", {"-5", -5}).temperatureChangeK.text,
            "-5");
  EXPECT_THROW(withValue(base, "cylinder.3.nu12", {"1", 1}), std::invalid_argument);
  EXPECT_THROW(withValue(base, "loads.pressure", {"1", 1}), std::invalid_argument);
}

TEST(StudyFile, ReadsAGoalSeek) {
  const Study study = parseStudy(twoCylinders("[seek]\n"
                                              "vary = \"cylinder.1.outer_radius_um\"\n"
                                              "between = [7.1, 19]\n"
                                              "quantity = \"interface_1_sigma_r_MPa\"\n"
                                              "target = -1.5e2\n"),
                                 "seek.toml");
  ASSERT_TRUE(study.seek.has_value());
  EXPECT_EQ(study.seek->key, "cylinder.1.outer_radius_um");
  EXPECT_TRUE(readsAs(study.seek->low, "7.1"));
  EXPECT_TRUE(readsAs(study.seek->high, "19"));
  EXPECT_EQ(study.seek->quantity, "interface_1_sigma_r_MPa");
  EXPECT_TRUE(readsAs(study.seek->target, "-1.5e2"));
  EXPECT_EQ(study.seek->location.line, 8);
  EXPECT_TRUE(study.varied.empty());
  EXPECT_EQ(variantCount(study), 1u);
}

// Each number must mean what its text typed into the dialogue means. toml++
// reads floats as doubles, which for most decimals is another value.
struct ExactCase {
  const char* written;  // in the file
  const char* typed;    // what the dialogue is given
};

class ExactNumbers : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactNumbers, KeepTheirTextAndTheDialoguesValue) {
  const ExactCase& c = GetParam();
  const Study study =
      parseStudy(twoCylinders("[loads]\ntemperature_change_K = " + std::string(c.written) + "\n"),
                 "exact.toml");
  EXPECT_TRUE(readsAs(study.base.temperatureChangeK, c.typed));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactNumbers,
                         ::testing::Values(ExactCase{"0.1", "0.1"}, ExactCase{"1e-3", "1e-3"},
                                           ExactCase{"4.34", "4.34"}, ExactCase{"-800", "-800"},
                                           ExactCase{"+5", "+5"}, ExactCase{"1_000", "1000"},
                                           ExactCase{"1_0.2_5e1_0", "10.25e10"},
                                           ExactCase{"0x10", "16"}, ExactCase{"0o17", "15"},
                                           ExactCase{"0b101", "5"}, ExactCase{"-0.0", "-0.0"},
                                           ExactCase{"6.02E+23", "6.02E+23"},
                                           // below a double's range (toml++ reads 0),
                                           // within the dialogue's
                                           ExactCase{"1e-400", "1e-400"}));

// The cases above would pass for a double's value too if that were exact.
TEST(ExactNumbers, TheValuesDifferFromADoublesReading) {
  EXPECT_NE(*parseRealNumber("0.1"), static_cast<Real>(0.1));
  EXPECT_NE(*parseRealNumber("4.34"), static_cast<Real>(4.34));
  const Study study = parseStudy(twoCylinders("[vary]\n\"cylinder.2.nu13\" = [0.19]\n"), "e.toml");
  EXPECT_EQ(variantProblem(study, 0).cylinders[1].constants[3].value, 0.19L);
}

// A number's text is found from toml++'s line and column: a byte-order mark
// before the first line and CR LF line ends must not shift it.
TEST(ExactNumbers, AreFoundInFilesWithAByteOrderMarkAndCrLf) {
  std::string text = "\xEF\xBB\xBF" + exampleStudy;
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
    text.insert(at, 1, '\r');
  }
  const Study study = parseStudy(text, "crlf.toml");
  EXPECT_EQ(study.base.points, 20);
  EXPECT_TRUE(readsAs(study.base.temperatureChangeK, "-800"));
  EXPECT_TRUE(readsAs(study.base.cylinders[1].constants[2], "0.25"));
  EXPECT_EQ(textsOf(study.varied[1].values), (Texts{"-1000", "-800", "-600"}));
}

TEST(StudyFile, ReadsAFileAndNamesAFileItCannotRead) {
  const testing::ScratchDirectory directory;
  directory.writeFile("s.toml", twoCylinders(""));
  const std::string path = (directory.path() / "s.toml").string();
  EXPECT_EQ(readStudyFile(path).fileName, path);
  const std::string missing = (directory.path() / "none.toml").string();
  try {
    readStudyFile(missing);
    ADD_FAILURE() << "no error";
  } catch (const StudyError& error) {
    EXPECT_STREQ(error.what(), (missing + ": cannot read: No such file or directory").c_str());
  }
  try {
    readStudyFile(directory.path().string());
    ADD_FAILURE() << "no error";
  } catch (const StudyError& error) {
    EXPECT_STREQ(error.what(),
                 (directory.path().string() + ": cannot read: Is a directory").c_str());
  }
}

}  // namespace
}  // namespace coax::study
