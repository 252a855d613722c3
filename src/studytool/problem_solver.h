// One problem solved: its outcome and, when complete, the solved model and
// its derived quantities. Safe to call from many threads at once.
#pragma once

#include <memory>
#include <vector>

#include "analysis/analysis.h"
#include "model/cylinder_system.h"
#include "study/problem.h"

namespace coax::study {

struct SolvedProblem {
  Outcome outcome = Outcome::complete;
  std::unique_ptr<CylinderSystem> system;  // the solved model (also when incomplete)
  std::vector<Real> quantities;            // derivedQuantities; empty unless complete
};

SolvedProblem solveProblem(const Problem& problem);

}  // namespace coax::study
