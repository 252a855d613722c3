// Processed coatings and tubes through coaxstudy as a script runs it: a
// pressurised tube's columns against the thick-tube closed form, a goal seek
// over the bore pressure, stress-free temperatures against the changes they
// make, the refusals of what has no solution, and --answers of a variant the
// dialogue cannot define.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "study/study_file.h"
#include "study_fixture.h"

namespace coax {
namespace {

using testing::CsvTable;
using testing::ScratchDirectory;

::testing::AssertionResult near(const std::string& text, Real expected, Real tolerance) {
  const Real value = testing::fieldValue(text);
  if (std::fabs(value - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << text << " is not within " << static_cast<double>(tolerance) << " of "
         << static_cast<double>(expected);
}

// A SiC tube from 4 to 10 um in two cylinders, the tables given after.
std::string tube(const std::string& loads, const std::string& tables) {
  return "points = 4\n"
         "bore_radius_um = 4\n"
         "[loads]\n" +
         loads +
         "[[cylinder]]\n"
         "outer_radius_um = 6\n"
         "material = \"A\"\n"
         "[[cylinder]]\n"
         "outer_radius_um = 10\n"
         "material = \"SiC\"\n" +
         tables;
}

// The same cylinders without a bore, these loads.
std::string solid(const std::string& loads) {
  const std::string text = tube(loads, "");
  return text.substr(0, text.find("bore_radius_um")) + text.substr(text.find("[loads]"));
}

// The study with `line` written in cylinder 1's table.
std::string inCore(std::string study, const std::string& line) {
  return study.replace(study.find("material = \"A\""), 0, line);
}

// sigma_theta(a) = p (b^2 + a^2) / (b^2 - a^2) and, with closed ends,
// sigma_z = p a^2 / (b^2 - a^2), for a = 4 and b = 10.
Real boreHoop(Real p) { return p * 116 / 84; }
Real closedAxial(Real p) { return p * 16 / 84; }

TEST(ProcessedStudy, PressurisedTubeGivesTheThickTubesStresses) {
  ScratchDirectory directory;
  const auto run = testing::runStudy(
      directory, tube("internal_pressure_MPa = 80\nclosed_ends = true\n",
                      "[vary]\n\"loads.internal_pressure_MPa\" = [40, 80, 250]\n"));
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const CsvTable table = testing::parseCsv(directory.files().at("study.csv"));
  const std::vector<std::string> tail(table.header.end() - 5, table.header.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"bore_r_um", "bore_displacement_um", "bore_sigma_theta_MPa",
                                      "bore_sigma_z_MPa", "mean_axial_stress_MPa"}));
  ASSERT_EQ(table.rows.size(), 3u);
  const Real pressures[] = {40, 80, 250};
  for (std::size_t row = 0; row < 3; ++row) {
    const auto& fields = table.rows[row];
    const Real p = pressures[row];
    EXPECT_EQ(fields[table.column("outcome")], "complete");
    EXPECT_EQ(testing::fieldValue(fields[table.column("bore_r_um")]), 4);
    EXPECT_TRUE(near(fields[table.column("bore_sigma_theta_MPa")], boreHoop(p), 1e-12L * p));
    EXPECT_TRUE(near(fields[table.column("bore_sigma_z_MPa")], closedAxial(p), 1e-12L * p));
    EXPECT_TRUE(near(fields[table.column("mean_axial_stress_MPa")], closedAxial(p), 1e-12L * p));
    EXPECT_TRUE(near(fields[table.column("cylinder_1_sigma_r_min_MPa")], -p, 1e-12L * p));
  }
}

TEST(ProcessedStudy, GoalSeekFindsTheBorePressureOfAHoopStress) {
  ScratchDirectory directory;
  const auto run = testing::runStudy(
      directory, tube("internal_pressure_MPa = 1\n",
                      "[seek]\nvary = \"loads.internal_pressure_MPa\"\nbetween = [1, 500]\n"
                      "quantity = \"bore_sigma_theta_MPa\"\ntarget = 290\n"));
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const CsvTable table = testing::parseCsv(directory.files().at("study.csv"));
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_TRUE(near(table.rows[0][table.column("loads.internal_pressure_MPa")], 210, 1e-9L));
}

// A coating deposited at its own temperature on a fibre in a matrix: the
// final and stress-free temperatures are the same problem as the changes
// between them, to the last digit of every column.
TEST(ProcessedStudy, StressFreeTemperaturesAreTheChangesTheyMake) {
  const std::string cylinders =
      "[[cylinder]]\nouter_radius_um = 7\nmaterial = \"A\"\n%1"
      "[[cylinder]]\nouter_radius_um = 8\nmaterial = \"K\"\nmisfit_strain_transverse = 1e-3\n"
      "misfit_strain_axial = -2e-4\n%2"
      "[[cylinder]]\nouter_radius_um = 20\nmaterial = \"F\"\n";
  auto with = [&](const std::string& loads, const std::string& first, const std::string& second) {
    std::string text = "points = 6\n[loads]\n" + loads + cylinders;
    text.replace(text.find("%1"), 2, first);
    text.replace(text.find("%2"), 2, second);
    return text;
  };
  const std::string absolute = with("temperature_K = 293\nstress_free_temperature_K = 1193\n", "",
                                    "stress_free_temperature_K = 1593\n");
  const std::string changes =
      with("temperature_change_K = -900\n", "", "temperature_change_K = -1300\n");
  ScratchDirectory directory;
  const auto one = testing::runStudy(directory, absolute, {"-o", "absolute.csv"});
  const auto two = testing::runStudy(directory, changes, {"-o", "changes.csv"});
  ASSERT_EQ(one.exitCode, 0) << one.errorOutput;
  ASSERT_EQ(two.exitCode, 0) << two.errorOutput;
  const auto files = directory.files();
  EXPECT_EQ(files.at("absolute.csv"), files.at("changes.csv"));
  const CsvTable table = testing::parseCsv(files.at("absolute.csv"));
  EXPECT_EQ(table.header.back(), "mean_axial_stress_MPa");
  EXPECT_TRUE(near(table.rows[0].back(), 0, 1e-9L));
}

TEST(ProcessedStudy, WhatHasNoSolutionIsRefusedAtItsKey) {
  struct Case {
    const char* name;
    std::string study;
    std::string message;
  };
  const Case cases[] = {
      {"pressure without a bore",
       "points = 4\n[loads]\ninternal_pressure_MPa = 5\n[[cylinder]]\nouter_radius_um = 6\n"
       "material = \"A\"\n[[cylinder]]\nouter_radius_um = 10\nmaterial = \"A\"\n",
       "s.toml:3:25: an internal pressure needs a bore: bore_radius_um"},
      {"bore as wide as the core",
       "points = 4\nbore_radius_um = 6\n" + tube("", "").substr(tube("", "").find("[loads]")),
       "s.toml:2:18: the bore radius (6 um) must be less than the outer radius of cylinder 1 (6 "
       "um)"},
      {"bore varied beyond the core", tube("", "[vary]\nbore_radius_um = [1, 7]\n"),
       "s.toml:11:1: the bore radius (7 um) must be less than the outer radius of cylinder 1 (6 "
       "um) in every variant"},
      {"closed ends with a prescribed strain", tube("closed_ends = true\naxial_strain = 0\n", ""),
       "s.toml:4:15: closed ends cannot go with loads.axial_strain: a prescribed axial strain "
       "takes the end caps' force"},
      {"prescribed strain beside an axial stress",
       tube("axial_strain = 0\naxial_stress_MPa = 10\n", ""),
       "s.toml:4:16: loads.axial_strain prescribes the axial strain and cannot go with "
       "loads.axial_stress_MPa"},
      {"final temperature beside a change",
       tube("temperature_K = 300\nstress_free_temperature_K = 900\ntemperature_change_K = -5\n",
            ""),
       "s.toml:6:24: loads.temperature_change_K cannot go with loads.temperature_K: give "
       "temperature changes, or a final temperature with stress-free ones"},
      {"stress-free temperature without a final one", tube("stress_free_temperature_K = 900\n", ""),
       "s.toml:4:29: a stress-free temperature needs the final temperature, loads.temperature_K"},
      {"a cylinder without a stress-free temperature",
       tube("temperature_K = 300\n", "")
           .replace(tube("temperature_K = 300\n", "").find("material = \"SiC\""), 0,
                    "stress_free_temperature_K = 900\n"),
       "s.toml:5:1: cylinder 1 has no stress_free_temperature_K, and [loads] gives none for "
       "every cylinder"},
      {"misfit that is not a number the dialogue reads",
       tube("", "").replace(tube("", "").find("material = \"A\""), 0,
                            "misfit_strain_axial = 1e-99999\n"),
       "s.toml:6:23: misfit_strain_axial 1e-99999 is beyond the dialogue's range"},
      // Two faults: the first in the order of the rules is told.
      {"the load's change before a cylinder's",
       inCore(
           tube("temperature_K = 300\nstress_free_temperature_K = 900\ntemperature_change_K = -5\n",
                ""),
           "temperature_change_K = -5\n"),
       "s.toml:6:24: loads.temperature_change_K cannot go with loads.temperature_K: give "
       "temperature changes, or a final temperature with stress-free ones"},
      {"a cylinder's temperatures before the ends",
       inCore(solid("temperature_K = 300\nclosed_ends = true\n"),
              "stress_free_temperature_K = 900\n"),
       "s.toml:9:1: cylinder 2 has no stress_free_temperature_K, and [loads] gives none for every "
       "cylinder"},
      {"the pressure before the axial stress",
       solid("internal_pressure_MPa = 5\naxial_strain = 0\naxial_stress_MPa = 10\n"),
       "s.toml:3:25: an internal pressure needs a bore: bore_radius_um"},
      {"the axial stress before the closed ends",
       solid("axial_strain = 0\naxial_stress_MPa = 10\nclosed_ends = true\n"),
       "s.toml:3:16: loads.axial_strain prescribes the axial strain and cannot go with "
       "loads.axial_stress_MPa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      study::parseStudy(c.study, "s.toml");
      ADD_FAILURE() << "not refused";
    } catch (const study::StudyError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(ProcessedStudy, AnswersOfAVariantTheDialogueCannotDefineAreRefused) {
  struct Case {
    std::string study;
    std::string message;
  };
  const Case cases[] = {
      {tube("", ""),
       "coaxstudy: --answers 1: the dialogue cannot express a bore (bore_radius_um)\n"},
      {testing::coatedFibre("").replace(testing::coatedFibre("").find("[[cylinder]]"), 0,
                                        "[[cylinder]]\nouter_radius_um = 2\nmaterial = \"G\"\n"
                                        "misfit_strain_transverse = 1e-3\n"),
       "coaxstudy: --answers 1: the dialogue cannot express a transverse misfit strain in "
       "cylinder 1 (cylinder.1.misfit_strain_transverse)\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory directory;
    const auto run = testing::runStudy(directory, c.study, {"--answers", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errorOutput, c.message);
  }
}

// A typed-in coating between a SiC fibre and a titanium matrix, deposited at
// 1200 K; `coating` is its constants (typed in, or a table).
std::string depositedCoating(const std::string& coating, const std::string& vary) {
  return "points = 5\n"
         "[loads]\n"
         "temperature_K = 293\n"
         "stress_free_temperature_K = 1200\n"
         "[[cylinder]]\nouter_radius_um = 7\nmaterial = \"A\"\n"
         "[[cylinder]]\nouter_radius_um = 8\n" +
         coating + "[[cylinder]]\nouter_radius_um = 20\nmaterial = \"F\"\n" + vary;
}

std::string typedCoating(const std::string& alphaT) {
  return "axial_modulus_GPa = 30\ntransverse_modulus_GPa = 20\nnu12 = 0.25\nnu13 = 0.2\n"
         "axial_expansivity_per_MK = 1\ntransverse_expansivity_per_MK = " +
         alphaT + "\n";
}

std::string tableRow(const std::string& temperature, const std::string& alphaT) {
  return "[[cylinder.table]]\ntemperature_K = " + temperature + "\n" + typedCoating(alphaT);
}

TEST(ProcessedStudy, ConstantTableIsTheTypedInMaterialToTheLastDigit) {
  const std::string vary = "[vary]\n\"loads.temperature_K\" = [293, 600, 1000]\n";
  ScratchDirectory directory;
  const auto typed =
      testing::runStudy(directory, depositedCoating(typedCoating("10"), vary), {"-o", "typed.csv"});
  const auto table = testing::runStudy(
      directory,
      depositedCoating(tableRow("250", "10") + tableRow("800", "10") + tableRow("1300", "10"),
                       vary),
      {"-o", "table.csv"});
  ASSERT_EQ(typed.exitCode, 0) << typed.errorOutput;
  ASSERT_EQ(table.exitCode, 0) << table.errorOutput;
  const auto files = directory.files();
  EXPECT_EQ(files.at("typed.csv"), files.at("table.csv"));
}

// The expansivity of a table is instantaneous: rising linearly from 8 to 12
// microstrain per K between 293 and 1200 K, its thermal strain over that
// path is that of the mean (secant) expansivity 10, while the assemblage's
// effective expansivity is the instantaneous one at the final temperature.
TEST(ProcessedStudy, LinearExpansivityStrainsAsItsMeanOverThePath) {
  ScratchDirectory directory;
  const auto secant =
      testing::runStudy(directory, depositedCoating(typedCoating("10"), ""), {"-o", "mean.csv"});
  const auto tangent = testing::runStudy(
      directory, depositedCoating(tableRow("293", "8") + tableRow("1200", "12"), ""),
      {"-o", "table.csv"});
  const auto low =
      testing::runStudy(directory, depositedCoating(typedCoating("8"), ""), {"-o", "low.csv"});
  ASSERT_EQ(secant.exitCode, 0) << secant.errorOutput;
  ASSERT_EQ(tangent.exitCode, 0) << tangent.errorOutput;
  const auto files = directory.files();
  const CsvTable mean = testing::parseCsv(files.at("mean.csv"));
  const CsvTable table = testing::parseCsv(files.at("table.csv"));
  const CsvTable final = testing::parseCsv(files.at("low.csv"));
  for (const char* column : {"interface_1_sigma_r_MPa", "interface_2_sigma_theta_outer_MPa",
                             "cylinder_2_sigma_z_max_MPa", "axial_strain"}) {
    SCOPED_TRACE(column);
    const Real expected = testing::fieldValue(mean.rows[0][mean.column(column)]);
    EXPECT_TRUE(near(table.rows[0][table.column(column)], expected, 1e-15L * std::fabs(expected)));
  }
  const std::string effective = "effective_transverse_expansivity_per_MK";
  EXPECT_EQ(table.rows[0][table.column(effective)], final.rows[0][final.column(effective)]);
}

TEST(ProcessedStudy, TablesThatCannotHoldThePathAreRefused) {
  struct Case {
    const char* name;
    std::string study;
    std::string message;
  };
  const std::string rows = tableRow("250", "10") + tableRow("1300", "10");
  const Case cases[] = {
      {"a varied final temperature below the table",
       depositedCoating(rows, "[vary]\n\"loads.temperature_K\" = [300, 200]\n"),
       "s.toml:30:1: cylinder 2: the path reaches 200 K, outside its table, which covers 250 K "
       "to 1300 K"},
      {"a table without a final temperature",
       depositedCoating(rows, "").replace(0,
                                          std::string("points = 5\n[loads]\ntemperature_K = 293\n"
                                                      "stress_free_temperature_K = 1200\n")
                                              .size(),
                                          "points = 5\n[loads]\ntemperature_change_K = -900\n"),
       "s.toml:9:12: cylinder 2's table over temperature needs the final temperature, "
       "loads.temperature_K"},
      {"a table beside a material", depositedCoating("material = \"K\"\n" + rows, ""),
       "s.toml:11:12: cylinder 2 has both a table over temperature and a material"},
      {"rows whose temperatures fall",
       depositedCoating(tableRow("1300", "10") + tableRow("250", "10"), ""),
       "s.toml:18:1: cylinder 2, table row 2: the rows' temperatures must increase"},
      {"a table's constant varied",
       depositedCoating(rows, "[vary]\n\"cylinder.2.nu12\" = [0.2, 0.3]\n"),
       "s.toml:30:1: \"cylinder.2.nu12\": cylinder 2's constants are a table over temperature, "
       "whose rows do not vary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      study::parseStudy(c.study, "s.toml");
      ADD_FAILURE() << "not refused";
    } catch (const study::StudyError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// A key given only in [vary] or [seek] has no place of its own elsewhere in
// the file: its refusal once pointed at the top of the file or at a table
// header.
TEST(ProcessedStudy, ARefusalOfAKeyGivenOnlyInVaryOrSeekPointsThere) {
  const std::string seek = "quantity = \"axial_strain\"\ntarget = 0\n";
  const std::string defaultSystem =
      "points = 4\ndefault = true\n[vary]\n\"loads.temperature_K\" = [300]\n";
  testing::expectRefused({
      {"a varied stress-free temperature without a final one",
       solid("") + "[vary]\n\"loads.stress_free_temperature_K\" = [900]\n",
       "study.toml:10:1: a stress-free temperature needs the final temperature, "
       "loads.temperature_K"},
      {"a sought stress-free temperature without a final one",
       solid("") + "[seek]\nvary = \"loads.stress_free_temperature_K\"\nbetween = [900, 1000]\n" +
           seek,
       "study.toml:10:8: a stress-free temperature needs the final temperature, "
       "loads.temperature_K"},
      {"a cylinder's varied stress-free temperature without a final one",
       solid("") + "[vary]\n\"cylinder.2.stress_free_temperature_K\" = [900]\n",
       "study.toml:10:1: cylinder 2: a stress-free temperature needs the final temperature, "
       "loads.temperature_K"},
      {"a varied pressure without a bore",
       solid("") + "[vary]\n\"loads.internal_pressure_MPa\" = [5, 10]\n",
       "study.toml:10:1: an internal pressure needs a bore: bore_radius_um"},
      {"the default system's varied final temperature without a stress-free one", defaultSystem,
       "study.toml:4:1: loads.temperature_K needs loads.stress_free_temperature_K"},
  });
}

// An absolute temperature is above 0 K, in every form it may be given.
TEST(ProcessedStudy, AbsoluteTemperaturesAtOrBelow0KAreRefused) {
  const std::string absolute = "temperature_K = 300\nstress_free_temperature_K = 900\n";
  const std::string every = " in every variant: it is an absolute temperature";
  testing::expectRefused({
      {"a final temperature below 0 K",
       solid("temperature_K = -10\nstress_free_temperature_K = 900\n"),
       "study.toml:3:17: loads.temperature_K (-10 K) must be greater than 0 K: it is an absolute "
       "temperature"},
      {"a final temperature of 0 K", solid("temperature_K = 0\nstress_free_temperature_K = 900\n"),
       "study.toml:3:17: loads.temperature_K (0 K) must be greater than 0 K: it is an absolute "
       "temperature"},
      {"a stress-free temperature below 0 K",
       solid("temperature_K = 300\nstress_free_temperature_K = -1\n"),
       "study.toml:4:29: loads.stress_free_temperature_K (-1 K) must be greater than 0 K: it is "
       "an absolute temperature"},
      {"a cylinder's own stress-free temperature of 0 K",
       inCore(solid(absolute), "stress_free_temperature_K = 0\n"),
       "study.toml:7:29: cylinder 1: stress_free_temperature_K (0 K) must be greater than 0 K: it "
       "is an absolute temperature"},
      {"a table row at -20 K", depositedCoating(tableRow("-20", "10") + tableRow("1300", "10"), ""),
       "study.toml:10:1: cylinder 2, table row 1: temperature_K (-20 K) must be greater than 0 K: "
       "it is an absolute temperature"},
      {"a varied final temperature below 0 K",
       solid(absolute) + "[vary]\n\"loads.temperature_K\" = [300, -5]\n",
       "study.toml:12:1: loads.temperature_K (-5 K) must be greater than 0 K" + every},
      {"a varied stress-free temperature from 0 K",
       solid(absolute) +
           "[vary]\n\"loads.stress_free_temperature_K\" = { from = 0, to = 900, count = 4 }\n",
       "study.toml:12:1: loads.stress_free_temperature_K (0 K) must be greater than 0 K" + every},
      {"a cylinder's varied stress-free temperature below 0 K",
       solid(absolute) + "[vary]\n\"cylinder.2.stress_free_temperature_K\" = [-300]\n",
       "study.toml:12:1: cylinder 2: stress_free_temperature_K (-300 K) must be greater than 0 K" +
           every},
      {"a sought final temperature from below 0 K",
       solid(absolute) + "[seek]\nvary = \"loads.temperature_K\"\nbetween = [-5, 300]\n"
                         "quantity = \"axial_strain\"\ntarget = 0\n",
       "study.toml:13:11: loads.temperature_K (-5 K) must be greater than 0 K" + every},
  });
}

}  // namespace
}  // namespace coax
