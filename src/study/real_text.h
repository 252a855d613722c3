// Reals as the study tables write them: the shortest decimal text that the
// dialogue's reader turns back into the same extended value.
#pragma once

#include <array>
#include <string>

#include "model/cylinder_system.h"

namespace coax::study {

// The longest text: a sign, 21 digits, a point and "e-4951".
inline constexpr std::size_t shortestTextSize = 32;

// "7.1", "-800", "1.5e-07", "inf"; NaN gives "nan".
std::string shortestText(Real value);

// Appends the shortest text of `value` to `out`.
void appendShortestText(std::string& out, Real value);

// Writes the shortest text of `value` at `out`, which has room for
// shortestTextSize characters; its end.
char* writeShortestText(char* out, const Real& value);

// The texts of recently written values: a row of a study repeats many of
// its values (an interface's stress is also a cylinder's extreme), and the
// shortest text costs far more than a look-up.
class ShortestTextCache {
 public:
  // writeShortestText, which may write all of the room after the text.
  char* write(char* out, const Real& value);

 private:
  struct Entry {
    unsigned char key[10];
    unsigned char length = 0;  // 0: empty
    char text[shortestTextSize];
  };
  std::array<Entry, 128> entries_{};
};

}  // namespace coax::study
