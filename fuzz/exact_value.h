// Exact arithmetic on numbers of the form n x 2^p x 10^q, for checking the
// program's conversions against a method that shares no code with them.
#pragma once

#include <cstdint>
#include <vector>

namespace coax::fuzzing {

class BigNatural {
 public:
  BigNatural() = default;
  explicit BigNatural(std::uint64_t value);

  bool isZero() const { return limbs_.empty(); }
  void multiplySmall(std::uint32_t factor);
  void addSmall(std::uint32_t addend);
  void shiftLeft(unsigned bits);
  void multiplyByPowerOfTen(unsigned exponent);
  BigNatural& operator+=(const BigNatural& other);
  BigNatural& operator-=(const BigNatural& other);  // requires *this >= other
  friend int compare(const BigNatural& a, const BigNatural& b);

 private:
  void trim();
  std::vector<std::uint32_t> limbs_;  // little-endian
};

// A non-negative exact value n x 2^twos x 10^tens.
struct ExactValue {
  BigNatural n;
  int twos = 0;
  int tens = 0;
};

// Brings both values to the same scale (the smaller exponents) and returns
// their integer numerators there.
void commonScale(const ExactValue& a, const ExactValue& b, BigNatural& na, BigNatural& nb);
int compare(const ExactValue& a, const ExactValue& b);

// The exact value of a finite, canonical extended real's magnitude.
ExactValue exactMagnitude(long double value);

// Whether the bit pattern is one the program's arithmetic can produce: not a
// NaN, not an infinity, and canonical (no unnormal or pseudo-denormal).
bool isCanonicalFinite(const unsigned char (&bytes)[10]);

}  // namespace coax::fuzzing
