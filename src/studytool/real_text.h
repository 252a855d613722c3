// Reals as the study tables write them: the shortest decimal text that the
// dialogue's reader turns back into the same extended value.
#pragma once

#include <string>

#include "model/cylinder_system.h"

namespace coax::study {

// "7.1", "-800", "1.5e-07", "inf"; NaN gives "nan".
std::string shortestText(Real value);

// Appends the shortest text of `value` to `out`.
void appendShortestText(std::string& out, Real value);

}  // namespace coax::study
