// The answer files in examples/, which the benchmarks feed to a run.
#pragma once

#include <string>

namespace coax::bench {

// The path of examples/<name>.
std::string examplePath(const std::string& name);

// The bytes of examples/<name>; empty when it cannot be read.
std::string readExample(const std::string& name);

}  // namespace coax::bench
