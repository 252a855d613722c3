// Whole numbers of any size, for working out range values exactly from their
// decimal texts: only what that needs (sums, and products and quotients by a
// factor below 2^32).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace coax::study {

// The magnitude in base 10^9, least significant limb first, with no high
// zero limbs (none at all for zero, which is never negative).
struct BigInteger {
  static constexpr std::uint32_t base = 1000000000;
  bool negative = false;
  std::vector<std::uint32_t> limbs;
};

// From decimal digits (leading zeros allowed) and a sign.
BigInteger fromDigits(bool negative, const std::string& digits);
// The decimal digits of the magnitude, "0" for zero.
std::string toDigits(const BigInteger& number);

BigInteger add(const BigInteger& a, const BigInteger& b);
BigInteger negated(BigInteger number);
void multiply(BigInteger& number, std::uint32_t factor);
// Divides the magnitude in place and returns the remainder.
std::uint32_t divide(BigInteger& number, std::uint32_t divisor);

}  // namespace coax::study
