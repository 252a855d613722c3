// Result files for the coaxplot tests, written in the writer's own layout,
// and the runs of the two real programs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "output/result_file_layout.h"
#include "support/process_runner.h"

namespace coax::testing {

// One data line's values: radius in microns and the three stresses in MPa.
struct FixturePoint {
  Real radius;
  std::array<Real, 3> stress;
};

// The bytes of one result file holding the points' stresses of that table.
std::string resultFileBytes(resultfile::Table table, const std::vector<FixturePoint>& points);

// A small run of two cylinders with two intervals each: radii 0, 7.5, 15 and
// 15, 45, 75 microns, compressive hoop stresses outside.
std::vector<FixturePoint> smallRun();

// prefix.rad, prefix.hoo and prefix.axi of the points.
void writeResultFiles(const ScratchDirectory& directory, const std::string& prefix,
                      const std::vector<FixturePoint>& points);

// coaxplot with these arguments in the directory, standard error captured.
RunResult runPlot(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                  RunOptions options = {});

// The answers of a coaxstress run: the default system cooled by 1000 K, and
// ten library cylinders of 30 intervals each, with the prefix given.
std::string defaultRunAnswers(const std::string& prefix);
std::string tenCylinderAnswers(const std::string& prefix);

// A committed file, by its path in the source tree.
std::string sourceFile(const std::string& relativePath);
// The committed files of tests/plot/golden.
std::string goldenFile(const std::string& name);

}  // namespace coax::testing
