// The processed coating or tube as its inputs give it, turned into the
// model's processed case: each cylinder's temperature change or stress-free
// temperature, its misfit strains and its table of constants over
// temperature; a bore with a pressure inside; the end condition.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "analysis/orthotropic_table.h"
#include "analysis/temperature_table.h"
#include "model/cylinder_system.h"

namespace coax {

struct CylinderProcessing {
  std::optional<Real> temperatureChange;      // K, in place of the load case's
  std::optional<Real> stressFreeTemperature;  // K, in place of Processing's
  Real misfitTransverse = 0;                  // stress-free strain beside the thermal one
  Real misfitAxial = 0;
  TemperatureTable table;  // empty: the layer's constants hold at every temperature
  // A cylindrically orthotropic cylinder: nine constants in place of the
  // layer's six, constant or (a table of rows of nine) over temperature.
  std::optional<OrthotropicMaterial> orthotropic;
  OrthotropicTable orthotropicTable;
  // The radial and the hoop misfit apart, each in place of misfitTransverse.
  // Where they differ a six-constant cylinder is solved as the nine-constant
  // one with equal radial and hoop constants (its r ln r term).
  std::optional<Real> misfitRadial, misfitHoop;
};

// Temperatures are given one way or the other: changes (the load case's and
// each cylinder's own), or a final temperature with stress-free ones.
struct Processing {
  std::vector<CylinderProcessing> cylinders;  // cylinder 1 first; missing ones have none
  std::optional<Real> finalTemperature;       // K
  std::optional<Real> stressFreeTemperature;  // K, of every cylinder without its own
  Real boreRadius = 0;                        // m; 0 is a solid core
  std::optional<Real> internalPressure;       // Pa, on the bore; none given is 0
  std::optional<Real> axialStrain;            // prescribed; free ends without it
  bool closedEnds = false;                    // end caps on the bore
};

// What has no solution of this form. Cylinder 0 is the problem as a whole
// (with noFinalTemperature, Processing's stress-free temperature).
enum class ProcessingFault {
  boreOutsideCore,          // a bore not within (0, cylinder 1's outer radius)
  mixedTemperatures,        // a temperature change beside a final temperature
  noFinalTemperature,       // a stress-free temperature, but no final one
  noStressFreeTemperature,  // a final temperature, but a cylinder without a stress-free one
  pressureWithoutBore,
  closedEndsWithoutBore,
  closedEndsWithStrain,     // end caps beside a prescribed axial strain
  tableWithoutTemperature,  // a table, but no final temperature
  tableNotRising,           // a table's temperatures do not rise strictly
  mixedConstants,           // six constants over temperature beside nine constants
  pathOutsideTable,         // the stress-free or the final temperature outside the table
  imaginaryExponent,        // nine constants whose C_tt / C_rr is negative
};

struct ProcessingRefusal {
  ProcessingFault fault;
  int cylinder = 0;  // 1..N, 0 for the problem as a whole
  // K, with pathOutsideTable: the path and the table's range
  Real from = 0, to = 0;
  Real tableLow = 0, tableHigh = 0;
};

// Fills the processed case of `system`, whose cylinders, layers and load case
// are in place: with a table, the layer's constants become those at the final
// temperature. A final temperature takes the place of the load case's
// temperature change, a prescribed axial strain that of its applied axial
// stress. Refuses, and changes nothing then, what has no solution of this
// form, the first fault in this order: the bore; then which numbers are
// given, by the rules of the temperatures (the problem's stress-free
// temperature without a final one, then each cylinder's: a change beside a
// final temperature, a stress-free temperature without one, no stress-free
// temperature beside one), of the ends (pressure, closed ends without a
// bore, closed ends with a prescribed strain) and of the tables (without a
// final temperature); last each cylinder's table, constants and path,
// cylinder 1 first. A study's check keeps this order for its messages.
std::optional<ProcessingRefusal> applyProcessing(const Processing& processing,
                                                 CylinderSystem& system);

// The nine constants of each cylinder last found to give a real exponent,
// kept by a caller that applies the processing of one problem after another
// on one thread (a study's workspace): a cylinder whose final constants have
// the same bits is not tested again. The test's answer is the constants'
// alone, worked out under masked faults whose flags it gives back as they
// were, so leaving it out changes nothing else.
struct AdmissibleKept {
  std::array<std::optional<OrthotropicMaterial>, cylinderSlots + 1> materials{};
};

// The same, taking and keeping in `kept`.
std::optional<ProcessingRefusal> applyProcessing(const Processing& processing,
                                                 CylinderSystem& system, AdmissibleKept* kept);

}  // namespace coax
