#include "support/fatal_message.h"

#include <cstdio>
#include <string>

namespace coax::testing {

bool endsWithFatalMessage(std::string_view text, std::string_view before, int code) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", code % 1000);
  const std::string lead = std::string(before) + "Runtime error " + number + " at ";
  const std::size_t tail = lead.size() + 12;  // "XXXX:XXXX.\r\n"
  if (text.size() < tail || text.substr(text.size() - tail, lead.size()) != lead) return false;
  const std::string_view address = text.substr(text.size() - 12);
  for (std::size_t k = 0; k < 9; ++k) {
    const char c = address[k];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (k == 4 ? c != ':' : !hex) return false;
  }
  return address.substr(9) == ".\r\n";
}

}  // namespace coax::testing
