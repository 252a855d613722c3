// One problem solved: its outcome and, when complete, the solved model and
// its derived quantities. Safe to call from many threads at once.
#pragma once

#include <memory>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/processing.h"
#include "analysis/quantity_table.h"
#include "model/cylinder_system.h"
#include "study/problem.h"
#include "study/real_text.h"
#include "study/system_builder.h"

namespace coax::study {

struct SolvedProblem {
  Outcome outcome = Outcome::complete;
  std::unique_ptr<CylinderSystem> system;  // the solved model (also when incomplete)
  std::vector<Real> quantities;            // derivedQuantities; empty unless complete
};

SolvedProblem solveProblem(const Problem& problem);

// The models one thread reuses from problem to problem, and its quantities;
// aligned so that no two threads' workspaces share a cache line.
struct alignas(64) Workspace {
  CylinderSystem system;        // the problem's own model
  bool everyPoint = false;      // its stress tables at every point (for profiles)
  UnitLoadCases unitLoadCases;  // of the effective properties
  Processing processing;        // reused by buildSystem, so variants allocate no tables
  AdmissibleKept admissible;    // the processing's test of each cylinder's constants
  KeptTables tables;            // the tables' rows that `processing` holds converted
  SampledEnds ends;             // where the tables hold only the ends
  std::vector<Real> quantities;
  ShortestTextCache texts;
};

// The same in a workspace: the solved model is left in workspace.system (its
// stress tables at every point only with workspace.everyPoint) and the
// quantities (empty unless complete) in `quantities`.
Outcome solveProblemIn(const Problem& problem, Workspace& workspace, std::vector<Real>& quantities);

}  // namespace coax::study
