#include "example_answers.h"

#include <fstream>
#include <iterator>

namespace coax::bench {

std::string examplePath(const std::string& name) {
  return std::string(COAX_EXAMPLES_DIR) + "/" + name;
}

std::string readExample(const std::string& name) {
  std::ifstream file(examplePath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace coax::bench
