// The goal seek: the input of one key at which a derived quantity meets its
// target, found by a bracketing root finder until the bracket's relative
// width is at most 1e-15.
#pragma once

#include "study/study_file.h"

namespace coax::study {

// The study as a plain study of the one variant found (no [seek], the key
// varied over that single value), so that it runs and prints like any other.
// The input found is an end of the bracket as written when the quantity
// meets the target there, otherwise the shortest text of the value found.
// Throws StudyError (located at the [seek] table) when the quantity does not
// change sign over the bracket or cannot be worked out.
Study resolveGoalSeek(const Study& study);

}  // namespace coax::study
