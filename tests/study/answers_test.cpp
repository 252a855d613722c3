// The answers that reproduce a study's variant, typed into the real
// coaxstress: the dialogue takes every one of them and writes the three
// result files of the problem the study defines.
#include "study/answers.h"

#include <gtest/gtest.h>

#include <string>

#include "study/study_file.h"
#include "support/process_runner.h"

namespace coax::study {
namespace {

using testing::RunResult;
using testing::ScratchDirectory;

const std::string threeCylinders = R"(points = 20
[loads]
temperature_change_K = -800
axial_stress_MPa = 1_00
[[cylinder]]
outer_radius_um = 7
material = "sic"
[[cylinder]]
outer_radius_um = 8
axial_modulus_GPa = 30
transverse_modulus_GPa = 20
nu12 = 0.25
nu13 = 0.2
axial_expansivity_per_MK = 1
transverse_expansivity_per_MK = 10
[[cylinder]]
outer_radius_um = 20
material = "Ti"
[vary]
"cylinder.2.outer_radius_um" = { from = 7.1, to = 12, count = 50 }
"loads.temperature_change_K" = [-1000, -800, -600]
)";

RunResult runAnswers(const std::string& answers) {
  const ScratchDirectory directory;
  return testing::runProgram(directory, answers);
}

void expectThreeFiles(const RunResult& result, const std::string& prefix) {
  EXPECT_EQ(result.exitCode, 0) << result.output;
  ASSERT_EQ(result.files.size(), 3u) << result.output;
  for (const char* suffix : {".rad", ".hoo", ".axi"}) {
    EXPECT_TRUE(result.files.contains(prefix + suffix)) << suffix;
  }
}

TEST(Answers, TypeLibraryAndTypedInCylindersInTheDialoguesOrder) {
  const Study study = parseStudy(threeCylinders, "three.toml");
  const std::string answers = answersText(variantProblem(study, 1), "variant-2");
  EXPECT_EQ(answers,
            "20\nN\n3\n"
            "7\nY\nA\n"
            "7.1\nN\n30\n20\n0.25\n0.2\n1\n10\n"
            "20\nY\nF\n"
            "-800\n100\n0\n"
            "variant-2\n");
  expectThreeFiles(runAnswers(answers), "variant-2");
}

TEST(Answers, TypeTheDefaultSystem) {
  const Study study =
      parseStudy("points = 12\ndefault = true\n[loads]\nradial_stress_MPa = 2.5\n", "default.toml");
  const std::string answers = answersText(study.base, "d");
  EXPECT_EQ(answers, "12\nY\n0\n0\n2.5\nd\n");
  expectThreeFiles(runAnswers(answers), "d");
}

// A library material typed in with the library's own constants, as a varied
// constant makes it, is the very material the letter picks: the files agree
// to the last digit.
TEST(Answers, LibraryConstantsTypedInGiveTheLibraryMaterialsFiles) {
  const std::string study = R"(points = 6
[loads]
temperature_change_K = -1000
axial_stress_MPa = 50
[[cylinder]]
outer_radius_um = 15
material = "graphite"
[[cylinder]]
outer_radius_um = 75
material = "L"
[vary]
"cylinder.1.nu13" = [0.3]
"cylinder.2.transverse_modulus_GPa" = [0.01]
)";
  const Study parsed = parseStudy(study, "g.toml");
  const std::string typed = answersText(variantProblem(parsed, 0), "r");
  const std::string picked = answersText(parsed.base, "r");
  EXPECT_EQ(typed,
            "6\nN\n2\n15\nN\n226\n22\n0.42\n0.3\n-1.5\n27\n"
            "75\nN\n0.01\n0.01\n0.46\n0.46\n200\n200\n-1000\n50\n0\nr\n");
  EXPECT_EQ(picked, "6\nN\n2\n15\nY\nG\n75\nY\nL\n-1000\n50\n0\nr\n");
  const RunResult typedRun = runAnswers(typed);
  const RunResult pickedRun = runAnswers(picked);
  expectThreeFiles(typedRun, "r");
  expectThreeFiles(pickedRun, "r");
  EXPECT_EQ(typedRun.files, pickedRun.files);
}

}  // namespace
}  // namespace coax::study
