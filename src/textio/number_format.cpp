// Scientific notation for writeReal. The 18 leading digits are the correctly
// rounded digits of the exact stored extended value; the cut to the printed
// digit count is then made on that 18-digit string, ties going upwards.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textio/text_writer.h"
#include "textio/leading_digits.h"

namespace coax {
namespace {

// Keeps `count` digits; a following digit of 5 or more rounds up, the carry
// running through nines and, past the first digit, raising the exponent.
void cutDigits(DecimalForm& form, int count) {
  if (count >= leadingDigitCount || form.digits[static_cast<std::size_t>(count)] < '5') return;
  int position = count - 1;
  while (position >= 0 && form.digits[static_cast<std::size_t>(position)] == '9') {
    form.digits[static_cast<std::size_t>(position)] = '0';
    --position;
  }
  if (position >= 0) {
    ++form.digits[static_cast<std::size_t>(position)];
  } else {
    form.digits[0] = '1';
    ++form.exponent;
  }
}

RealText compose(bool negative, const DecimalForm& form, int count) {
  RealText text;
  auto put = [&text](char c) { text.chars[text.length++] = c; };
  put(negative ? '-' : ' ');
  put(form.digits[0]);
  put('.');
  for (int i = 1; i < count; ++i) put(form.digits[static_cast<std::size_t>(i)]);
  put('E');
  put(form.exponent < 0 ? '-' : '+');
  // The extended range needs at most four exponent digits (4951).
  const int magnitude = std::abs(form.exponent);
  for (int scale = 1000; scale > 0; scale /= 10) {
    put(static_cast<char>('0' + magnitude / scale % 10));
  }
  return text;
}

// Values the program never produces (its arithmetic traps first), written
// in the same number of characters so that a column stays aligned.
RealText nonFinite(bool negative, bool isNan, int count) {
  const std::string_view body = isNan ? "NAN" : (negative ? "-INF" : "+INF");
  RealText text;
  text.length = static_cast<std::size_t>(count) + 8;
  std::memset(text.chars.data(), ' ', text.length - body.size());
  std::memcpy(text.chars.data() + text.length - body.size(), body.data(), body.size());
  return text;
}

}  // namespace

RealText realText(Real value, int width) {
  // The value is taken apart by its bits: no arithmetic touches it, so
  // writing never raises a fault.
  const ExtendedBits bits = extendedBits(value);
  const int count = std::clamp(width - 8, 2, leadingDigitCount);
  if (bits.biasedExponent == 0x7FFF) {
    return nonFinite(bits.negative, (bits.significand << 1) != 0, count);
  }
  if (bits.significand == 0) {
    DecimalForm zero;
    zero.digits.fill('0');
    return compose(bits.negative, zero, count);
  }
  DecimalForm form = leadingDecimalForm(value);
  cutDigits(form, count);
  return compose(bits.negative, form, count);
}

std::string formatReal(Real value, int width) {
  MemorySink text;
  writeReal(text, value, width);
  return text.text();
}

}  // namespace coax
