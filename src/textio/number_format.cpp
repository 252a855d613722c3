// Scientific notation for writeReal. The 18 leading digits are the correctly
// rounded digits of the exact stored extended value (the C library's
// conversion of long double is exact); the cut to the printed digit count is
// then made on that 18-digit string, ties going upwards.
#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "textio/text_writer.h"

namespace coax {
namespace {

constexpr int leadingDigits = 18;

struct DecimalForm {
  std::array<char, leadingDigits> digits{};
  int exponent = 0;
};

// Writing a number must never raise an arithmetic fault, whatever traps the
// run has enabled, so the conversion runs with every exception held.
class HeldExceptions {
 public:
  HeldExceptions() { feholdexcept(&saved_); }
  ~HeldExceptions() { fesetenv(&saved_); }
  HeldExceptions(const HeldExceptions&) = delete;
  HeldExceptions& operator=(const HeldExceptions&) = delete;

 private:
  std::fenv_t saved_;
};

DecimalForm leadingDecimalForm(Real magnitude) {
  DecimalForm form;
  char text[48];
  // "d.ddddddddddddddddde+XXXX": 18 significant digits, rounded to nearest.
  std::snprintf(text, sizeof text, "%.*Le", leadingDigits - 1, magnitude);
  form.digits[0] = text[0];
  std::copy_n(text + 2, leadingDigits - 1, form.digits.begin() + 1);
  form.exponent = std::atoi(text + leadingDigits + 2);
  return form;
}

// Keeps `count` digits; a following digit of 5 or more rounds up, the carry
// running through nines and, past the first digit, raising the exponent.
void cutDigits(DecimalForm& form, int count) {
  if (count >= leadingDigits || form.digits[static_cast<std::size_t>(count)] < '5') return;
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

std::string compose(bool negative, const DecimalForm& form, int count) {
  std::string text;
  text.reserve(static_cast<std::size_t>(count) + 8);
  text.push_back(negative ? '-' : ' ');
  text.push_back(form.digits[0]);
  text.push_back('.');
  text.append(form.digits.begin() + 1, form.digits.begin() + count);
  text.push_back('E');
  text.push_back(form.exponent < 0 ? '-' : '+');
  // The extended range needs at most four exponent digits (4951).
  const int magnitude = std::abs(form.exponent);
  for (int scale = 1000; scale > 0; scale /= 10) {
    text.push_back(static_cast<char>('0' + magnitude / scale % 10));
  }
  return text;
}

// Values the program never produces (its arithmetic traps first), written
// in the same number of characters so that a column stays aligned.
std::string nonFinite(bool negative, bool isNan, int count) {
  std::string body = isNan ? "NAN" : (negative ? "-INF" : "+INF");
  return std::string(static_cast<std::size_t>(count) + 8 - body.size(), ' ') + body;
}

}  // namespace

std::string formatReal(Real value, int width) {
  const HeldExceptions held;
  const int count = std::clamp(width - 8, 2, leadingDigits);
  const bool negative = std::signbit(value);
  std::string text;
  switch (std::fpclassify(value)) {
    case FP_NAN:
    case FP_INFINITE:
      text = nonFinite(negative, std::isnan(value), count);
      break;
    case FP_ZERO: {
      DecimalForm zero;
      zero.digits.fill('0');
      text = compose(negative, zero, count);
      break;
    }
    default: {
      DecimalForm form = leadingDecimalForm(std::fabs(value));
      cutDigits(form, count);
      text = compose(negative, form, count);
    }
  }
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace coax
