#include "study/problem_solver.h"

#include "analysis/quantity_table.h"
#include "study/system_builder.h"

namespace coax::study {

SolvedProblem solveProblem(const Problem& problem) {
  SolvedProblem solved;
  solved.system = std::make_unique<CylinderSystem>();
  Processing processing;
  buildSystem(problem, *solved.system, processing);
  solved.outcome = analyse(*solved.system).outcome;
  if (solved.outcome == Outcome::complete) solved.quantities = derivedQuantities(*solved.system);
  return solved;
}

Outcome solveProblemIn(const Problem& problem, Workspace& workspace,
                       std::vector<Real>& quantities) {
  buildSystem(problem, workspace.system, workspace.processing, &workspace.admissible,
              &workspace.tables);
  SampledEnds* ends = workspace.everyPoint ? nullptr : &workspace.ends;
  const Outcome outcome =
      analyseForSummary(workspace.system, workspace.unitLoadCases, ends).outcome;
  quantities.clear();
  if (outcome == Outcome::complete) {
    derivedQuantities(workspace.system, workspace.unitLoadCases, ends, quantities);
  }
  return outcome;
}

}  // namespace coax::study
