// The summary of a study's variant: its analysis with the unit load cases of
// the effective properties, kept from one variant to the next.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "analysis/analysis_steps.h"
#include "analysis/layered_analysis.h"
#include "analysis/stress_evaluation.h"
#include "model/cylinder_system.h"

namespace coax {

struct DerivedQuantity;

// Which columns a solved model has: the textbook problem's for its
// cylinders, and the processed problem's and the bore's when it has them.
struct QuantityColumns {
  int cylinderCount = 0;
  bool processed = false;
  bool bore = false;
  bool operator==(const QuantityColumns&) const = default;
};

// The unit load cases of the effective properties, kept from one call to the
// next: problems that differ only in their loads or points (most studies)
// share them, which saves two of a variant's three solutions. So do they
// share their matrix, whose elimination is kept beside them.
struct UnitLoadCases {
  CylinderSystem scratch;  // where they are solved
  bool known = false;      // whether scratch's cylinders gave `properties`
  std::array<Real, 3> properties{};
  bool matrixKept = false;  // whether `matrix` is kept whole from scratch's cylinders
  KeptMatrix matrix;
  // What layered problems keep for the next, theirs and their unit cases'
  // (see analyseLayered), whatever the cylinders.
  LayeredKept layered;
  // The columns of `listed` in order, as forEachQuantity visits them.
  QuantityColumns listed{-1};
  std::vector<std::pair<const DerivedQuantity*, int>> columns;
};

// The effective properties of the solved model's cylinders (the axial and
// the transverse expansivity, the axial modulus), from `cases` when its
// cylinders are the model's, and solved there otherwise; NaN where a unit
// load case does not solve.
const std::array<Real, 3>& propertiesOf(const CylinderSystem& solved, UnitLoadCases& cases);

// analyse(system) for a summary that takes its quantities with `cases`. When
// the cylinders are new to `cases`, the unit load cases are right-hand sides
// of the load case's matrix: they are eliminated beside it, once for the
// three, and kept in `cases`. The outcome, the solved model and the
// properties are those that analyse and derivedQuantities give on their own,
// bit for bit: should any of the three columns fault, the load case is
// solved again alone and the unit cases are left to derivedQuantities.
// When the cylinders are known to `cases` with their matrix kept, only the
// load case's right-hand side is formed and solved by the kept elimination
// (analyseKept), and should that fault, the load case is solved again alone.
// With `ends`, the stress tables are filled only where the summary takes
// them (see evaluateStressEnds), and `ends` says where that is; without it,
// at every point. A processed problem's tables are filled at every point,
// and its unit cases, when new, are eliminated beside it when they have its
// matrix (sharesUnitMatrix), on the same terms; there is no kept elimination.
AnalysisOutcome analyseForSummary(CylinderSystem& system, UnitLoadCases& cases,
                                  SampledEnds* ends = nullptr);

}  // namespace coax
