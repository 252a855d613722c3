// The documentation's list of the derived quantities, written from their
// table: the README's and the manual page's.
#pragma once

#include <string>

namespace coax::testing {

std::string quantityListMarkdown();
std::string quantityListManPage();

}  // namespace coax::testing
