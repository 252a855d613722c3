// The coaxstudy command: a whole parameter study from one study file.
#pragma once

#include <string>
#include <vector>

namespace coax::study {

// Exit codes: 0 done, 1 a study, output or plot that cannot be done (one
// line on standard error), 2 a command line that cannot be followed.
int runStudyProgram(const std::vector<std::string>& arguments);

}  // namespace coax::study
