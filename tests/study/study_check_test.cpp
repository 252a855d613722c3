// The one check of a study record, built as a front end without a file
// builds it: each number's value is the dialogue's reading of its text typed
// as an answer, and every refusal names what it concerns instead of a place.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "numbers/number_syntax.h"
#include "study/study_file.h"

namespace coax::study {
namespace {

WrittenNumber text(const std::string& written) { return {written, 0}; }

CylinderSpec library(const std::string& radius, const std::string& material) {
  CylinderSpec cylinder;
  cylinder.outerRadiusUm = text(radius);
  cylinder.material = material;
  return cylinder;
}

CylinderSpec typedIn(const std::string& radius) {
  CylinderSpec cylinder;
  cylinder.outerRadiusUm = text(radius);
  cylinder.constants = {text("30"), text("20"), text("0.25"), text("0.2"), text("1"), text("10")};
  return cylinder;
}

Study coatedFibre() {
  Study study;
  study.base.points = 5;
  study.base.cylinders = {library("7", "sic"), typedIn("8"), library("20", "Ti")};
  study.base.temperatureChangeK = text("-800");
  return study;
}

bool sameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(StudyCheck, WorksOutWhatTheTextsMeanToTheDialogue) {
  Study study = coatedFibre();
  study.base.cylinders[1].constants[2] = text("  0.19");
  study.base.cylinders[1].constants[3] = text("0.19 ");
  study.base.axialStressMPa = text("1e4931");  // beyond a double, within the extended type
  study.base.radialStressMPa = text("5 MPa");  // the dialogue ignores the rest of the line
  study.varied = {
      {"cylinder.2.outer_radius_um", {}, {}, ValueRange{text(" 75E-1"), text("8E$0"), 3, "linear"}},
      {"points", {text("2"), text(" $A")}, {}, std::nullopt}};
  checkStudy(study);
  const Problem& base = study.base;
  EXPECT_EQ(base.cylinders[0].libraryLetter, 'A');
  EXPECT_EQ(base.cylinders[2].libraryLetter, 'F');
  EXPECT_FALSE(base.cylinders[1].libraryLetter.has_value());
  EXPECT_TRUE(sameBits(base.cylinders[1].constants[2].value, *parseRealNumber("0.19")));
  EXPECT_TRUE(sameBits(base.cylinders[1].constants[3].value, *parseRealNumber("0.19")));
  EXPECT_TRUE(sameBits(base.axialStressMPa.value, *parseRealNumber("1e4931")));
  EXPECT_TRUE(sameBits(base.radialStressMPa.value, 5));
  EXPECT_EQ(base.cylinders[1].constants[2].text, "  0.19");  // typed again as written
  ASSERT_EQ(valueCount(study.varied[0]), 3u);
  EXPECT_EQ(valueAt(study.varied[0], 0).text, "75E-1");
  EXPECT_EQ(valueAt(study.varied[0], 1).text, "7.75");
  EXPECT_EQ(valueAt(study.varied[0], 2).text, "8E0");
  EXPECT_TRUE(sameBits(valueAt(study.varied[0], 1).value, *parseRealNumber("7.75")));
  EXPECT_EQ(variantCount(study), 6u);
  EXPECT_EQ(variantProblem(study, 5).points, 10);
}

struct Refusal {
  const char* what;
  std::function<void(Study&)> change;
  Subject subject;
  std::string message;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

class CheckRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CheckRefusal, NamesItsSubject) {
  const Refusal& c = GetParam();
  Study study = coatedFibre();
  c.change(study);
  try {
    checkStudy(study);
    ADD_FAILURE() << "accepted";
  } catch (const StudyError& error) {
    EXPECT_EQ(error.message(), c.message);
    EXPECT_STREQ(error.what(), c.message.c_str());
    EXPECT_EQ(error.subject().table, c.subject.table);
    EXPECT_EQ(error.subject().key, c.subject.key);
    EXPECT_EQ(error.subject().part, c.subject.part);
    EXPECT_EQ(error.subject().element, c.subject.element);
    EXPECT_FALSE(error.location().has_value());
    EXPECT_TRUE(error.fileName().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Record, CheckRefusal,
    ::testing::Values(
        Refusal{"points",
                [](Study& s) { s.base.points = 31; },
                {"", "points", "", 0},
                "points must be a whole number from 2 to 30"},
        Refusal{"a text no number",
                [](Study& s) { s.base.temperatureChangeK = text("7abc"); },
                {"", "loads.temperature_change_K", "", 0},
                "temperature_change_K \"7abc\" is not a number the dialogue reads"},
        Refusal{"a blank text",
                [](Study& s) { s.base.axialStressMPa = text("  "); },
                {"", "loads.axial_stress_MPa", "", 0},
                "axial_stress_MPa \"  \" is not a number the dialogue reads"},
        Refusal{"two lines",
                [](Study& s) { s.base.axialStressMPa = text("1\n2"); },
                {"", "loads.axial_stress_MPa", "", 0},
                "axial_stress_MPa must be one line of text"},
        Refusal{"beyond the extended type",
                [](Study& s) { s.base.cylinders[1].constants[0] = text(" 1e5000"); },
                {"", "cylinder.2.axial_modulus_GPa", "", 0},
                "axial_modulus_GPa 1e5000 is beyond the dialogue's range"},
        Refusal{"a missing constant",
                [](Study& s) { s.base.cylinders[1].constants[3] = {}; },
                {"", "cylinder.2", "", 0},
                "cylinder 2 has no nu13: a typed-in material needs all six constants"},
        Refusal{"an unknown material",
                [](Study& s) { s.base.cylinders[2].material = "steel"; },
                {"", "cylinder.3.material", "", 0},
                "unknown material \"steel\": a library letter A to L or SiC, Mg, Mg-Li, Al, Y, "
                "Ti, graphite, Ni, W, glass, epoxy, rubber"},
        Refusal{"radii out of order",
                [](Study& s) { s.base.cylinders[2].outerRadiusUm = text("8"); },
                {"", "cylinder.3.outer_radius_um", "", 0},
                "the outer radius of cylinder 3 (8 um) must be greater than that of cylinder 2 "
                "(8 um)"},
        Refusal{"no cylinders",
                [](Study& s) { s.base.cylinders.clear(); },
                {"", "cylinder", "", 0},
                "no [[cylinder]] tables and no default = true"},
        Refusal{"a list element",
                [](Study& s) {
                  s.varied = {{"points", {text("5"), text("5.5")}, {}, std::nullopt}};
                },
                {"vary", "points", "", 2},
                "points must be a whole number from 2 to 30"},
        Refusal{"a range without a count",
                [](Study& s) {
                  s.varied = {{"loads.axial_stress_MPa",
                               {},
                               {},
                               ValueRange{text("1"), text("2"), std::nullopt, ""}}};
                },
                {"vary", "loads.axial_stress_MPa", "", 0},
                "loads.axial_stress_MPa: the range has no count"},
        // A range's values between its ends are worked out where they are
        // used; where one might not read, every value is worked out and
        // checked here, as this one between two that read.
        Refusal{"a range value beyond the reader between ends within it",
                [](Study& s) {
                  s.varied = {{"loads.axial_stress_MPa",
                               {},
                               {},
                               ValueRange{text("0.001E-4998"), text("0.003E-4998"), 3, ""}}};
                },
                {"vary", "loads.axial_stress_MPa", "", 0},
                "loads.axial_stress_MPa: the range gives 2E-5001, beyond the dialogue's range"},
        // Rounded to 15 digits, the values between the ends fall below both.
        Refusal{"a radius range whose steps round below its ends",
                [](Study& s) {
                  s.varied = {{"cylinder.2.outer_radius_um",
                               {},
                               {},
                               ValueRange{text("7.0000000000000001"), text("7.0000000000000009"), 5,
                                          "linear"}}};
                },
                {"vary", "cylinder.2.outer_radius_um", "key", 0},
                "the outer radius of cylinder 2 (7 um) must be greater than that of cylinder 1 "
                "(7 um) in every variant"},
        Refusal{"a log radius range whose steps round below its ends",
                [](Study& s) {
                  s.varied = {{"cylinder.2.outer_radius_um",
                               {},
                               {},
                               ValueRange{text("7.0000000000000001"), text("7.0000000000000009"), 5,
                                          "log"}}};
                },
                {"vary", "cylinder.2.outer_radius_um", "key", 0},
                "the outer radius of cylinder 2 (7 um) must be greater than that of cylinder 1 "
                "(7 um) in every variant"},
        Refusal{"a goal seek's target",
                [](Study& s) {
                  s.seek = GoalSeek{"cylinder.2.outer_radius_um",
                                    text("7.1"),
                                    text("19"),
                                    "axial_strain",
                                    text("x"),
                                    {}};
                },
                {"seek", "target", "", 0},
                "target \"x\" is not a number the dialogue reads"}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
      std::string name = param.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// The study-file front end places the same refusal in its file.
TEST(StudyCheck, AFilesRefusalHasItsPlaceAsFields) {
  try {
    parseStudy(
        "points = 5\n[[cylinder]]\nouter_radius_um = 7\nmaterial = \"G\"\n"
        "[[cylinder]]\nouter_radius_um = 20\nmaterial = \"steel\"\n",
        "s.toml");
    ADD_FAILURE() << "accepted";
  } catch (const StudyError& error) {
    EXPECT_EQ(error.fileName(), "s.toml");
    ASSERT_TRUE(error.location().has_value());
    EXPECT_EQ(error.location()->line, 7);
    EXPECT_EQ(error.location()->column, 12);
    EXPECT_EQ(error.subject().key, "cylinder.2.material");
    EXPECT_EQ(error.message().substr(0, 26), "unknown material \"steel\": ");
    EXPECT_EQ(std::string(error.what()), "s.toml:7:12: " + error.message());
  }
}

}  // namespace
}  // namespace coax::study
