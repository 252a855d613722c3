// The documentation lists the derived quantities as their table has them:
// README.md and the manual page hold, between their markers, the very text
// that derived-quantity-list writes.
#include "quantity_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace coax::testing {
namespace {

std::string fileText(const std::string& relative) {
  std::ifstream file(std::string(COAX_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The lines after the line holding `begin`, up to the line holding `end`.
std::string between(const std::string& text, const std::string& begin, const std::string& end) {
  const std::size_t marker = text.find(begin);
  if (marker == std::string::npos) return "no marker " + begin;
  const std::size_t start = text.find('\n', marker) + 1;
  const std::size_t stop = text.find(end, start);
  if (stop == std::string::npos) return "no marker " + end;
  return text.substr(start, text.rfind('\n', stop) + 1 - start);
}

TEST(DerivedQuantityList, TheReadmeListsTheTable) {
  EXPECT_EQ(between(fileText("README.md"), "<!-- derived quantities", "<!-- end of derived"),
            quantityListMarkdown())
      << "rewrite the list with: derived-quantity-list markdown";
}

TEST(DerivedQuantityList, TheManualPageListsTheTable) {
  EXPECT_EQ(
      between(fileText("man/coaxstudy.1"), ".\\\" derived quantities", ".\\\" end of derived"),
      quantityListManPage())
      << "rewrite the list with: derived-quantity-list man";
}

}  // namespace
}  // namespace coax::testing
