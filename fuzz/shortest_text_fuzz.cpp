// The study tables' shortest texts on arbitrary 80-bit patterns: the text is
// the standard library's shortest form character for character, and the
// dialogue's reader turns it back into the very value.
// NaN, infinity and non-canonical encodings are left out: the program's
// arithmetic traps before it could make one.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exact_value.h"
#include "numbers/number_syntax.h"
#include "study/real_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  unsigned char bytes[10];
  std::memcpy(bytes, data, 10);
  if (!coax::fuzzing::isCanonicalFinite(bytes)) return 0;
  long double value;
  std::memset(&value, 0, sizeof value);
  std::memcpy(&value, bytes, 10);

  const std::string text = coax::study::shortestText(value);
  char expected[64];
  const auto written = std::to_chars(expected, expected + sizeof expected, value);
  if (text != std::string(expected, written.ptr)) std::abort();
  const auto back = coax::parseRealNumber(text);
  if (!back || std::memcmp(&*back, &value, 10) != 0) std::abort();
  return 0;
}
