// The one compiled copy of the toml++ parser (see CMakeLists.txt).
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
