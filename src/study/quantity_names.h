// The names of the derived quantities of a complete analysis, as the summary
// columns and a goal seek's quantity name them.
#pragma once

#include <string>
#include <vector>

namespace coax::study {

// For cylinderCount cylinders, in column order: the axial strain and the
// outer displacement; six values for each interface k = 1 .. N-1; eight for
// each cylinder c = 1 .. N; the three effective properties.
std::vector<std::string> quantityNames(int cylinderCount);

}  // namespace coax::study
