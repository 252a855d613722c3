// Writes the documentation's list of the derived quantities from their
// table, to paste between the markers of README.md (markdown) or of
// man/coaxstudy.1 (man).
#include <cstdio>
#include <cstring>
#include <string>

#include "quantity_list.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "markdown") == 0) {
    std::fputs(coax::testing::quantityListMarkdown().c_str(), stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "man") == 0) {
    std::fputs(coax::testing::quantityListManPage().c_str(), stdout);
    return 0;
  }
  std::fputs("usage: derived-quantity-list markdown|man\n", stderr);
  return 2;
}
