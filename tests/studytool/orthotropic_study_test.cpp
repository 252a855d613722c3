// Cylindrically orthotropic cylinders through coaxstudy as a script runs it:
// the study's tables against the analysis library's own solution of the same
// system, nine constants that are six, the singular and the bounded axis of
// an orthotropic core, an extreme inside a layer, varied and sought nine
// constants, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/processing.h"
#include "analysis/quantity_table.h"
#include "analysis/stress_evaluation.h"
#include "model/material_store.h"
#include "model/stored_problem.h"
#include "plot/svg_reading.h"
#include "plot/xml_tree.h"
#include "study/real_text.h"
#include "study_fixture.h"
#include "support/random_problem.h"

namespace coax {
namespace {

using testing::CsvTable;
using testing::ScratchDirectory;

// The text of a quantity as the summary writes it: empty for NaN.
std::string tableText(Real value) { return std::isnan(value) ? "" : study::shortestText(value); }

// A SiC fibre, a hoop-wound layer of nine constants, a titanium matrix.
struct WoundLayer {
  std::string radial = "20", hoop = "90", axial = "140", nuRTheta = "0.3", nuZR = "0.02",
              nuZTheta = "0.25", alphaR = "30", alphaT = "-0.5", alphaZ = "2";
};

std::string nineKeys(const WoundLayer& m) {
  return "radial_modulus_GPa = " + m.radial + "\nhoop_modulus_GPa = " + m.hoop +
         "\naxial_modulus_GPa = " + m.axial + "\nnu_r_theta = " + m.nuRTheta +
         "\nnu_z_r = " + m.nuZR + "\nnu_z_theta = " + m.nuZTheta +
         "\nradial_expansivity_per_MK = " + m.alphaR + "\nhoop_expansivity_per_MK = " + m.alphaT +
         "\naxial_expansivity_per_MK = " + m.alphaZ + "\n";
}

std::string woundFibre(const std::string& layer, const std::string& tail = "") {
  return "points = 6\n[loads]\ntemperature_change_K = -500\naxial_stress_MPa = 100\n"
         "[[cylinder]]\nouter_radius_um = 7\nmaterial = \"SiC\"\n"
         "[[cylinder]]\nouter_radius_um = 11\n" +
         layer + "[[cylinder]]\nouter_radius_um = 20\nmaterial = \"Ti\"\n" + tail;
}

// The same system given to the analysis library directly, its numbers
// converted as the dialogue converts typed-in constants.
std::unique_ptr<CylinderSystem> librarySystem(const WoundLayer& m, Real misfitRadial,
                                              Real misfitHoop) {
  auto system = std::make_unique<CylinderSystem>();
  system->pointCount = 6;
  system->cylinderCount = 3;
  system->outerRadius[1] = radiusFromMicrons(7);
  system->outerRadius[2] = radiusFromMicrons(11);
  system->outerRadius[3] = radiusFromMicrons(20);
  storeLibraryMaterial(system->layers[1], materialLibrary[0]);
  storeLibraryMaterial(system->layers[3], materialLibrary[5]);
  system->loadCase = {-500, stressFromMegapascals(100), 0};
  Processing processing;
  processing.cylinders.resize(3);
  processing.cylinders[1].orthotropic = OrthotropicMaterial{
      testing::fieldValue(m.radial) * 1e9L,  testing::fieldValue(m.hoop) * 1e9L,
      testing::fieldValue(m.axial) * 1e9L,   testing::fieldValue(m.nuRTheta),
      testing::fieldValue(m.nuZR),           testing::fieldValue(m.nuZTheta),
      testing::fieldValue(m.alphaR) * 1e-6L, testing::fieldValue(m.alphaT) * 1e-6L,
      testing::fieldValue(m.alphaZ) * 1e-6L};
  processing.cylinders[1].misfitRadial = misfitRadial;
  processing.cylinders[1].misfitHoop = misfitHoop;
  EXPECT_FALSE(applyProcessing(processing, *system).has_value());
  EXPECT_EQ(analyse(*system).outcome, Outcome::complete);
  return system;
}

TEST(OrthotropicStudy, TablesAreTheLibrarysAnalysisOfTheSameSystem) {
  const WoundLayer layer;
  ScratchDirectory directory;
  const auto run = testing::runStudy(
      directory,
      woundFibre(nineKeys(layer) + "misfit_strain_radial = 1e-3\nmisfit_strain_hoop = -2e-3\n"),
      {"-o", "s.csv", "--profiles", "p.csv"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(run.errorOutput, "");
  const auto system =
      librarySystem(layer, testing::fieldValue("1e-3"), testing::fieldValue("-2e-3"));
  const auto files = directory.files();
  const CsvTable profiles = testing::parseCsv(files.at("p.csv"));
  ASSERT_EQ(profiles.rows.size(), 21u);
  for (const auto& row : profiles.rows) {
    const auto c = static_cast<std::size_t>(std::stoi(row[1]));
    const auto d = static_cast<std::size_t>(std::stoi(row[2]));
    EXPECT_EQ(row[4], study::shortestText(inMegapascals(system->stresses.sigmar[c][d])));
    EXPECT_EQ(row[5], study::shortestText(inMegapascals(system->stresses.sigmah[c][d])));
    EXPECT_EQ(row[6], study::shortestText(inMegapascals(system->stresses.sigmaz[c][d])));
  }
  const CsvTable summary = testing::parseCsv(files.at("s.csv"));
  const std::vector<Real> quantities = derivedQuantities(*system);
  ASSERT_EQ(summary.header.size(), quantities.size() + 2);
  for (std::size_t q = 0; q < quantities.size(); ++q) {
    SCOPED_TRACE(summary.header[q + 2]);
    EXPECT_EQ(summary.rows[0][q + 2], tableText(quantities[q]));
  }
  // The hoop-wound layer is stiff around: its hoop stress differs from the
  // six-constant layer's of its radial modulus.
  EXPECT_EQ(summary.header.back(), "mean_axial_stress_MPa");
}

// Random transversely isotropic coatings written as six constants and as
// nine with radial = hoop: every column of the textbook problem agrees
// within a few units in the last place of its scale (the stresses' largest).
TEST(OrthotropicStudy, NineConstantsOfATransverselyIsotropicLayerAreItsSix) {
  testing::BasicDraws<std::mt19937> random(18);
  auto pick = [&random](double low, double high) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(random.real(low, high)));
    return std::string(text);
  };
  ScratchDirectory directory;
  for (int trial = 0; trial < 12; ++trial) {
    SCOPED_TRACE(trial);
    std::string ea, et, nu12, nu13;
    do {
      ea = pick(20, 400), et = pick(5, 200), nu12 = pick(-0.3, 0.45), nu13 = pick(0, 0.4);
    } while (!(1 - testing::fieldValue(nu12) -
                   2 * testing::fieldValue(nu13) * testing::fieldValue(nu13) *
                       testing::fieldValue(et) / testing::fieldValue(ea) >
               0));
    const std::string aa = pick(-2, 20), at = pick(-2, 40);
    const std::string six = "axial_modulus_GPa = " + ea + "\ntransverse_modulus_GPa = " + et +
                            "\nnu12 = " + nu12 + "\nnu13 = " + nu13 +
                            "\naxial_expansivity_per_MK = " + aa +
                            "\ntransverse_expansivity_per_MK = " + at + "\n";
    const WoundLayer nine{et, et, ea, nu12, nu13, nu13, at, at, aa};
    const std::string change = pick(-1000, 500), stress = pick(-300, 300), radius = pick(7.5, 19);
    auto study = [&](const std::string& layer) {
      std::string text = woundFibre(layer);
      text.replace(text.find("-500"), 4, change);
      text.replace(text.find("= 100"), 5, "= " + stress);
      text.replace(text.find("= 11"), 4, "= " + radius);
      return text;
    };
    const auto sixRun = testing::runStudy(directory, study(six), {"-o", "six.csv"});
    const auto nineRun = testing::runStudy(directory, study(nineKeys(nine)), {"-o", "nine.csv"});
    ASSERT_EQ(sixRun.exitCode, 0) << sixRun.errorOutput;
    ASSERT_EQ(nineRun.exitCode, 0) << nineRun.errorOutput;
    const auto files = directory.files();
    const CsvTable a = testing::parseCsv(files.at("six.csv"));
    const CsvTable b = testing::parseCsv(files.at("nine.csv"));
    Real scale = 0;
    for (std::size_t q = 0; q < a.header.size(); ++q) {
      if (a.header[q].ends_with("_MPa"))
        scale = std::max(scale, std::fabs(testing::fieldValue(a.rows[0][q])));
    }
    // The strains' scale: the stresses' over the least modulus (in MPa).
    const Real strains =
        scale / (1e3L * std::min({testing::fieldValue(ea), testing::fieldValue(et), 120.2L}));
    for (std::size_t q = 2; q < a.header.size(); ++q) {
      const std::string& name = a.header[q];
      SCOPED_TRACE(name);
      const Real x = testing::fieldValue(a.rows[0][q]);
      const Real y = testing::fieldValue(b.rows[0][b.column(name)]);
      const Real own = name.ends_with("_MPa")            ? scale
                       : name == "axial_strain"          ? std::max(std::fabs(x), strains)
                       : name == "outer_displacement_um" ? std::max(std::fabs(x), 20 * strains)
                                                         : std::fabs(x);
      EXPECT_LE(std::fabs(x - y), 16 * std::numeric_limits<Real>::epsilon() * own)
          << a.rows[0][q] << " against " << b.rows[0][b.column(a.header[q])];
    }
  }
}

// A solid core of nine constants cooled inside a titanium sheath: radially
// stiffer (lambda = 1/2) its stresses are infinite at the axis, around
// stiffer (lambda = 2) they are bounded there.
std::string orthotropicCore(const std::string& radial, const std::string& hoop) {
  return "points = 4\n[loads]\ntemperature_change_K = -1000\n[[cylinder]]\nouter_radius_um = 5\n" +
         nineKeys(WoundLayer{radial, hoop, "300", "0.3", "0.2", "0.2", "10", "2", "-1"}) +
         "[[cylinder]]\nouter_radius_um = 9\nmaterial = \"Ti\"\n";
}

TEST(OrthotropicStudy, ASingularAxisIsInfiniteAndABoundedOneFinite) {
  ScratchDirectory directory;
  const auto singular = testing::runStudy(directory, orthotropicCore("40", "10"),
                                          {"-o", "singular.csv", "--profiles", "singular_p.csv"});
  const auto bounded = testing::runStudy(directory, orthotropicCore("10", "40"),
                                         {"-o", "bounded.csv", "--profiles", "bounded_p.csv"});
  ASSERT_EQ(singular.exitCode, 0) << singular.errorOutput;
  ASSERT_EQ(bounded.exitCode, 0) << bounded.errorOutput;
  const auto files = directory.files();
  const CsvTable axis = testing::parseCsv(files.at("singular_p.csv"));
  const CsvTable summary = testing::parseCsv(files.at("singular.csv"));
  // At the axis each stress is the infinity of its sign, written as such.
  for (std::size_t column = 4; column <= 6; ++column) {
    const std::string& text = axis.rows[0][column];
    EXPECT_TRUE(text == "inf" || text == "-inf") << text;
    const std::string component = axis.header[column].substr(0, axis.header[column].size() - 4);
    const std::string extreme = "cylinder_1_" + component + (text == "inf" ? "_max" : "_min");
    EXPECT_EQ(summary.rows[0][summary.column(extreme + "_MPa")], text);
  }
  EXPECT_EQ(summary.rows[0][summary.column("cylinder_1_von_mises_max_MPa")], "inf");
  EXPECT_EQ(summary.rows[0][summary.column("cylinder_1_tresca_max_MPa")], "inf");
  // Everything else is a number: the other points, the interface, the
  // sheath, the axial strain and force, the effective properties.
  for (std::size_t row = 1; row < axis.rows.size(); ++row) {
    for (std::size_t column = 3; column <= 6; ++column) {
      EXPECT_TRUE(std::isfinite(testing::fieldValue(axis.rows[row][column])))
          << row << " " << column;
    }
  }
  for (std::size_t q = 2; q < summary.header.size(); ++q) {
    if (summary.header[q].starts_with("cylinder_1_")) continue;
    EXPECT_TRUE(std::isfinite(testing::fieldValue(summary.rows[0][q]))) << summary.header[q];
  }
  const CsvTable centre = testing::parseCsv(files.at("bounded_p.csv"));
  for (std::size_t column = 4; column <= 6; ++column) {
    EXPECT_TRUE(std::isfinite(testing::fieldValue(centre.rows[0][column])))
        << centre.header[column];
  }
  // The radial and hoop strains are equal at a bounded centre, and so are
  // the stresses of a material whose radial and hoop laws are the same
  // there (nu_z_r = nu_z_theta): sigma_r = sigma_theta.
  const Real radial = testing::fieldValue(centre.rows[0][4]),
             hoop = testing::fieldValue(centre.rows[0][5]);
  EXPECT_NEAR(static_cast<double>(radial - hoop), 0,
              1e-15 * std::fabs(static_cast<double>(radial)));
}

// A chart of a column that is infinite in some variants cannot place those
// points: it draws the others and says which column lost how many.
TEST(OrthotropicStudy, AChartSaysWhichInfiniteValuesItLeavesOut) {
  ScratchDirectory directory;
  const std::string study =
      orthotropicCore("40", "10") + "[vary]\n\"cylinder.1.hoop_modulus_GPa\" = [10, 20, 80, 160]\n";
  const auto result = testing::runStudy(
      directory, study,
      {"--plot", "chart.svg", "--y", "cylinder_1_von_mises_max_MPa,cylinder_2_von_mises_max_MPa"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.errorOutput,
            "coaxstudy: warning: --plot: cylinder_1_von_mises_max_MPa is infinite in 2 of 4 "
            "variants, which the chart leaves out\n");
  const testing::XmlElement svg = testing::parseXml(directory.files().at("chart.svg"));
  const auto pointsOf = [&](const char* id) {
    std::size_t count = 0;
    for (const auto* line : svg.byId(id).descendants("polyline"))
      count += testing::polylinePoints(*line).size();
    return count;
  };
  EXPECT_EQ(pointsOf("curve-1"), 2u);
  EXPECT_EQ(pointsOf("curve-2"), 4u);
}

// A hoop-stiff tube between a fibre and a thin sheath whose radial stress
// peaks inside its wall: the study's extreme is that interior point's, not
// an end's.
TEST(OrthotropicStudy, AnExtremeInsideALayerIsFound) {
  const std::string layer =
      nineKeys(WoundLayer{"5", "100", "50", "0.3", "0.2", "0.25", "10", "10", "3"});
  std::string text = woundFibre(layer);
  text.replace(text.find("points = 6"), 10, "points = 8");
  text.replace(text.find("axial_stress_MPa = 100\n"), 23, "");
  text.replace(text.find("= 11"), 4, "= 15");
  text.replace(text.find("= 20"), 4, "= 16");
  text.replace(text.find("\"SiC\""), 5, "\"A\"");
  ScratchDirectory directory;
  const auto run = testing::runStudy(directory, text, {"-o", "s.csv", "--profiles", "p.csv"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const auto files = directory.files();
  const CsvTable profiles = testing::parseCsv(files.at("p.csv"));
  const CsvTable summary = testing::parseCsv(files.at("s.csv"));
  std::vector<Real> radial;
  std::vector<std::string> texts;
  for (const auto& row : profiles.rows) {
    if (row[1] != "2") continue;
    radial.push_back(testing::fieldValue(row[4]));
    texts.push_back(row[4]);
  }
  const auto greatest = std::max_element(radial.begin(), radial.end()) - radial.begin();
  ASSERT_GT(greatest, 0);
  ASSERT_LT(greatest, static_cast<long>(radial.size()) - 1);
  EXPECT_GT(radial[static_cast<std::size_t>(greatest)], std::max(radial.front(), radial.back()));
  EXPECT_EQ(summary.rows[0][summary.column("cylinder_2_sigma_r_max_MPa")],
            texts[static_cast<std::size_t>(greatest)]);
}

TEST(OrthotropicStudy, VariedNineConstantsAreThoseWrittenAndCanBeSought) {
  ScratchDirectory directory;
  const WoundLayer layer;
  // The axial modulus is a key of the six too.
  const auto varied =
      testing::runStudy(directory,
                        woundFibre(nineKeys(layer),
                                   "[vary]\n\"cylinder.2.hoop_modulus_GPa\" = [30, 90]\n"
                                   "\"cylinder.2.nu_z_r\" = [0.02, 0.1]\n"
                                   "\"cylinder.2.axial_modulus_GPa\" = [140, 100]\n"),
                        {"-o", "varied.csv"});
  ASSERT_EQ(varied.exitCode, 0) << varied.errorOutput;
  const CsvTable table = testing::parseCsv(directory.files().at("varied.csv"));
  ASSERT_EQ(table.rows.size(), 8u);
  for (std::size_t row = 0; row < 8; ++row) {
    WoundLayer written = layer;
    written.hoop = row < 4 ? "30" : "90";
    written.nuZR = row % 4 < 2 ? "0.02" : "0.1";
    written.axial = row % 2 == 0 ? "140" : "100";
    const auto one = testing::runStudy(directory, woundFibre(nineKeys(written)), {"-o", "one.csv"});
    ASSERT_EQ(one.exitCode, 0) << one.errorOutput;
    const CsvTable alone = testing::parseCsv(directory.files().at("one.csv"));
    const std::vector<std::string> expected(alone.rows[0].begin() + 1, alone.rows[0].end());
    const std::vector<std::string> got(table.rows[row].begin() + 4, table.rows[row].end());
    EXPECT_EQ(got, expected) << row;
  }
  // The hoop modulus at which the matrix's greatest hoop stress is that of
  // the layer of 60 GPa.
  WoundLayer sixty = layer;
  sixty.hoop = "60";
  ASSERT_EQ(testing::runStudy(directory, woundFibre(nineKeys(sixty)), {"-o", "60.csv"}).exitCode,
            0);
  const CsvTable at60 = testing::parseCsv(directory.files().at("60.csv"));
  const std::string target = at60.rows[0][at60.column("cylinder_3_sigma_theta_max_MPa")];
  const auto sought = testing::runStudy(
      directory,
      woundFibre(nineKeys(layer),
                 "[seek]\nvary = \"cylinder.2.hoop_modulus_GPa\"\n"
                 "between = [20, 150]\nquantity = \"cylinder_3_sigma_theta_max_MPa\"\n"
                 "target = " +
                     target + "\n"),
      {"-o", "sought.csv"});
  ASSERT_EQ(sought.exitCode, 0) << sought.errorOutput;
  const CsvTable found = testing::parseCsv(directory.files().at("sought.csv"));
  EXPECT_NEAR(static_cast<double>(testing::fieldValue(found.rows[0][1])), 60, 1e-9);
}

TEST(OrthotropicStudy, MisfitsApartThatAreEqualAreTheTransverseMisfit) {
  ScratchDirectory directory;
  const auto misfit = [&](const std::string& layer, const std::string& keys,
                          const std::string& name) {
    const auto run = testing::runStudy(directory, woundFibre(layer + keys), {"-o", name});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    return directory.files().at(name);
  };
  const std::string six =
      "axial_modulus_GPa = 30\ntransverse_modulus_GPa = 20\nnu12 = 0.25\nnu13 = 0.2\n"
      "axial_expansivity_per_MK = 1\ntransverse_expansivity_per_MK = 10\n";
  for (const std::string& layer : {six, nineKeys(WoundLayer{})}) {
    EXPECT_EQ(misfit(layer, "misfit_strain_transverse = 2e-3\n", "t.csv"),
              misfit(layer, "misfit_strain_radial = 2e-3\nmisfit_strain_hoop = 2e-3\n", "rh.csv"));
  }
}

TEST(OrthotropicStudy, WhatHasNoSolutionOrIsMixedIsRefusedAtItsPlace) {
  const std::string nine = nineKeys(WoundLayer{});
  auto without = [&nine](const std::string& key) {
    std::string text = nine;
    const std::size_t at = text.find(key + " = ");
    return text.erase(at, text.find('\n', at) + 1 - at);
  };
  testing::expectRefused({
      {"a key of six beside the nine", woundFibre(nine + "nu12 = 0.2\n"),
       "study.toml:19:1: cylinder 2 has nu12, a constant of six, beside radial_modulus_GPa, a "
       "constant of nine: a typed-in material has the six constants of a transversely isotropic "
       "one or the nine of a cylindrically orthotropic one"},
      {"a row of six among rows of nine",
       woundFibre("[[cylinder.table]]\ntemperature_K = 200\n" + nine +
                      "[[cylinder.table]]\ntemperature_K = 900\ntransverse_modulus_GPa = 9\n",
                  ""),
       "study.toml:21:1: cylinder 2, table row 2 has transverse_modulus_GPa, a constant of six, "
       "beside radial_modulus_GPa, a constant of nine: a typed-in material has the six "
       "constants of a transversely isotropic one or the nine of a cylindrically orthotropic "
       "one"},
      // The row that brings the other set in is the one named, not the first.
      {"a row of nine after a row of six",
       woundFibre("[[cylinder.table]]\ntemperature_K = 200\naxial_modulus_GPa = 30\n"
                  "transverse_modulus_GPa = 20\nnu12 = 0.25\nnu13 = 0.2\n"
                  "axial_expansivity_per_MK = 1\ntransverse_expansivity_per_MK = 10\n"
                  "[[cylinder.table]]\ntemperature_K = 900\n" +
                      nine,
                  ""),
       "study.toml:18:1: cylinder 2, table row 2 has transverse_modulus_GPa, a constant of six, "
       "beside radial_modulus_GPa, a constant of nine: a typed-in material has the six "
       "constants of a transversely isotropic one or the nine of a cylindrically orthotropic "
       "one"},
      {"one of the nine missing", woundFibre(without("nu_z_theta")),
       "study.toml:8:1: cylinder 2 has no nu_z_theta: a cylindrically orthotropic material needs "
       "all "
       "nine constants"},
      {"a misspelt key of the nine", woundFibre(nine + "nu_z_thta = 0.2\n"),
       "study.toml:19:1: unknown key \"nu_z_thta\" in [[cylinder]]; did you mean \"nu_z_theta\"?"},
      {"a misspelt varied key", woundFibre(nine, "[vary]\n\"cylinder.2.hoop_modulus_Gpa\" = [1]\n"),
       "study.toml:23:1: unknown parameter \"cylinder.2.hoop_modulus_Gpa\"; did you mean "
       "\"cylinder.2.hoop_modulus_GPa\"?"},
      {"a key of the nine varied in a library material",
       woundFibre(nine, "[vary]\n\"cylinder.1.hoop_modulus_GPa\" = [1]\n"),
       "study.toml:23:1: \"cylinder.1.hoop_modulus_GPa\": cylinder 1 has the six constants of a "
       "transversely isotropic material; give it the nine of a cylindrically orthotropic one to "
       "vary hoop_modulus_GPa"},
      {"a key of the six varied in the nine",
       woundFibre(nine, "[vary]\n\"cylinder.2.nu13\" = [0.1]\n"),
       "study.toml:23:1: \"cylinder.2.nu13\": cylinder 2 has the nine constants of a cylindrically "
       "orthotropic material, among which nu13 is not"},
      {"an imaginary exponent as written",
       woundFibre(nineKeys(WoundLayer{"20", "20", "30", "0.25", "3", "0.2", "10", "10", "1"})),
       "study.toml:8:1: cylinder 2: its constants give a negative ratio of hoop to radial "
       "stiffness "
       "C_tt/C_rr, an imaginary exponent lambda = sqrt(C_tt/C_rr), for which the layer has no "
       "solution u = A r^lambda + B r^-lambda + K r"},
      {"an imaginary exponent in a variant",
       woundFibre(nine,
                  "[vary]\n\"cylinder.2.axial_modulus_GPa\" = [140, 2]\n"
                  "\"cylinder.2.nu_z_r\" = [0.02, 0.3, 3]\n"),
       "study.toml:23:1: cylinder 2: its constants give a negative ratio of hoop to radial "
       "stiffness "
       "C_tt/C_rr, an imaginary exponent lambda = sqrt(C_tt/C_rr), for which the layer has no "
       "solution u = A r^lambda + B r^-lambda + K r (with cylinder.2.axial_modulus_GPa = 140, "
       "cylinder.2.nu_z_r = 3)"},
      {"an imaginary exponent at the end of a seek",
       woundFibre(nine,
                  "[seek]\nvary = \"cylinder.2.nu_z_r\"\nbetween = [0.02, 5]\n"
                  "quantity = \"axial_strain\"\ntarget = 0\n"),
       "study.toml:24:18: cylinder 2: its constants give a negative ratio of hoop to radial "
       "stiffness C_tt/C_rr, an imaginary exponent lambda = sqrt(C_tt/C_rr), for which the layer "
       "has no solution u = A r^lambda + B r^-lambda + K r (with cylinder.2.nu_z_r = 5)"},
      {"an imaginary exponent between the ends of a seek",
       woundFibre(nineKeys(WoundLayer{"20", "20", "600", "0.25", "3", "0.2", "10", "10", "1"}),
                  "[seek]\nvary = \"cylinder.2.axial_modulus_GPa\"\nbetween = [0.5, 400]\n"
                  "quantity = \"axial_strain\"\ntarget = -0.0028\n"),
       "study.toml:22:1: axial_strain cannot be worked out at cylinder.2.axial_modulus_GPa = "
       "20.177638922646256074: cylinder 2's constants there give a negative C_tt/C_rr, an "
       "imaginary exponent"},
      {"an imaginary exponent of a table at a varied final temperature",
       "points = 4\n[loads]\ntemperature_K = 300\nstress_free_temperature_K = 450\n"
       "[[cylinder]]\nouter_radius_um = 4\nmaterial = \"A\"\n[[cylinder]]\nouter_radius_um = 6\n"
       "[[cylinder.table]]\ntemperature_K = 250\n" +
           nineKeys(WoundLayer{"20", "20", "30", "0.25", "0.2", "0.2", "10", "10", "1"}) +
           "[[cylinder.table]]\ntemperature_K = 500\n" +
           nineKeys(WoundLayer{"20", "20", "30", "0.25", "3", "0.2", "10", "10", "1"}) +
           "[[cylinder]]\nouter_radius_um = 9\nmaterial = \"F\"\n"
           "[vary]\n\"loads.temperature_K\" = [300, 490]\n",
       "study.toml:36:1: cylinder 2: its constants give a negative ratio of hoop to radial "
       "stiffness C_tt/C_rr, an imaginary exponent lambda = sqrt(C_tt/C_rr), for which the layer "
       "has no solution u = A r^lambda + B r^-lambda + K r (with loads.temperature_K = 490)"},
      {"misfits apart beside the transverse one",
       woundFibre(nine + "misfit_strain_transverse = 1e-3\nmisfit_strain_hoop = 2e-3\n"),
       "study.toml:20:1: cylinder 2: misfit_strain_hoop cannot go with misfit_strain_transverse: "
       "give the transverse misfit, or the radial and the hoop misfit apart"},
  });
}

// The number a seek varies is the seek's in every variant: as written it
// may be one that has no solution.
TEST(OrthotropicStudy, ASoughtConstantIsCheckedOnlyWhereItIsSought) {
  ScratchDirectory directory;
  const auto run = testing::runStudy(
      directory,
      woundFibre(nineKeys(WoundLayer{"20", "20", "30", "0.25", "3", "0.2", "10", "10", "1"}),
                 "[seek]\nvary = \"cylinder.2.axial_modulus_GPa\"\nbetween = [500, 5000]\n"
                 "quantity = \"axial_strain\"\ntarget = -0.001\n"),
      {"-o", "s.csv"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const CsvTable table = testing::parseCsv(directory.files().at("s.csv"));
  EXPECT_EQ(table.rows[0][2], "complete");
  EXPECT_GT(testing::fieldValue(table.rows[0][1]), 500);
}

TEST(OrthotropicStudy, AMaterialThatCannotExistIsWarnedOfAndSolved) {
  ScratchDirectory directory;
  const auto run = testing::runStudy(
      directory,
      woundFibre(nineKeys(WoundLayer{"20", "90", "140", "0.7", "0.02", "0.25", "30", "-0.5", "2"})),
      {"-o", "s.csv"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errorOutput,
            "coaxstudy: warning: variant 1, cylinder 2: its compliance matrix is not positive "
            "definite (1 - nu_r_theta^2 E_theta/E_r is -1.2, not above 0), so no material has "
            "these constants; solved as given\n");
  const CsvTable table = testing::parseCsv(directory.files().at("s.csv"));
  EXPECT_EQ(table.rows[0][1], "complete");
  // Varied into such constants: the first variant that has them.
  const auto varied = testing::runStudy(
      directory,
      woundFibre(nineKeys(WoundLayer{}), "[vary]\n\"cylinder.2.nu_r_theta\" = [0.3, 0.7]\n"),
      {"-o", "v.csv"});
  EXPECT_EQ(varied.exitCode, 0);
  EXPECT_EQ(varied.errorOutput,
            "coaxstudy: warning: variant 2, cylinder 2: its compliance matrix is not positive "
            "definite (1 - nu_r_theta^2 E_theta/E_r is -1.2, not above 0), so no material has "
            "these constants; solved as given\n");
}

TEST(OrthotropicStudy, AnswersOfANineConstantVariantAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {woundFibre(nineKeys(WoundLayer{})),
       "a cylindrically orthotropic material (nine constants) in cylinder 2 "
       "(cylinder.2.hoop_modulus_GPa)"},
      {woundFibre("material = \"K\"\nmisfit_strain_radial = 1e-3\n"),
       "a radial misfit strain in cylinder 2 (cylinder.2.misfit_strain_radial)"},
  };
  for (const auto& [study, feature] : cases) {
    ScratchDirectory directory;
    const auto run = testing::runStudy(directory, study, {"--answers", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errorOutput,
              "coaxstudy: --answers 1: the dialogue cannot express " + feature + "\n");
  }
}

}  // namespace
}  // namespace coax
