#include "studytool/problem_solver.h"

#include "analysis/derived_quantities.h"
#include "studytool/system_builder.h"

namespace coax::study {

SolvedProblem solveProblem(const Problem& problem) {
  SolvedProblem solved;
  solved.system = std::make_unique<CylinderSystem>();
  buildSystem(problem, *solved.system);
  solved.outcome = analyse(*solved.system).outcome;
  if (solved.outcome == Outcome::complete) solved.quantities = derivedQuantities(*solved.system);
  return solved;
}

}  // namespace coax::study
