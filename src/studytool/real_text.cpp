#include "studytool/real_text.h"

#include <charconv>
#include <cmath>

namespace coax::study {

// The standard library's shortest form is the shortest text that reads back
// as the same value under correct rounding, which is how the dialogue's
// reader rounds.
void appendShortestText(std::string& out, Real value) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  out.append(text, written.ptr);
}

std::string shortestText(Real value) {
  std::string text;
  appendShortestText(text, value);
  return text;
}

}  // namespace coax::study
