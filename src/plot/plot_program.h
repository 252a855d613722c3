// The coaxplot program: reads the three result files of a run and writes its
// picture and, when asked, its CSV table.
#pragma once

#include <string>
#include <vector>

namespace coax::plot {

namespace exitcode {
inline constexpr int success = 0;
inline constexpr int failure = 1;  // unreadable results, unwritable output
inline constexpr int usage = 2;    // a command line that cannot be followed
}  // namespace exitcode

// The arguments after the program name; the result is the exit code.
// Messages go to standard error as one line each.
int runPlot(const std::vector<std::string>& arguments);

}  // namespace coax::plot
