// The two requests every command answers: --help and --version. Any other
// argument is ignored, so scripts that pass some keep working.
#pragma once

#include <optional>

namespace coax {

// The exit code when the arguments ask for the usage or the version (which
// is then written to standard output); nothing when the run should go on.
std::optional<int> answerInformationRequest(int argc, const char* const* argv);

}  // namespace coax
