// The names of the derived quantities of a complete analysis, as the summary
// columns, the package's keys and a goal seek's quantity name them.
#pragma once

#include <string>
#include <vector>

#include "study/problem.h"

namespace coax::study {

// For cylinderCount cylinders, in column order (derivedQuantityTable's).
std::vector<std::string> quantityNames(int cylinderCount);

// For the problem: with a processed coating or tube, the columns it adds.
std::vector<std::string> quantityNames(const Problem& problem);

struct Study;
// For the study's variants, which all have the same columns.
std::vector<std::string> quantityNames(const Study& study);

}  // namespace coax::study
