#include "study/big_integer.h"

#include <algorithm>

namespace coax::study {
namespace {

void trim(BigInteger& number) {
  while (!number.limbs.empty() && number.limbs.back() == 0) number.limbs.pop_back();
  if (number.limbs.empty()) number.negative = false;
}

int compareMagnitudes(const BigInteger& a, const BigInteger& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

// |larger| - |smaller|, with |larger| >= |smaller|.
std::vector<std::uint32_t> magnitudeDifference(const BigInteger& larger,
                                               const BigInteger& smaller) {
  std::vector<std::uint32_t> limbs = larger.limbs;
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs.size(); ++i) {
    std::int64_t limb = std::int64_t{limbs[i]} - borrow -
                        (i < smaller.limbs.size() ? std::int64_t{smaller.limbs[i]} : 0);
    borrow = limb < 0 ? 1 : 0;
    limbs[i] = static_cast<std::uint32_t>(limb + borrow * BigInteger::base);
  }
  return limbs;
}

}  // namespace

BigInteger fromDigits(bool negative, const std::string& digits) {
  BigInteger number{negative, {}};
  for (std::size_t end = digits.size(); end > 0; end -= std::min<std::size_t>(end, 9)) {
    const std::size_t begin = end - std::min<std::size_t>(end, 9);
    number.limbs.push_back(
        static_cast<std::uint32_t>(std::stoul(digits.substr(begin, end - begin))));
  }
  trim(number);
  return number;
}

std::string toDigits(const BigInteger& number) {
  if (number.limbs.empty()) return "0";
  std::string digits = std::to_string(number.limbs.back());
  for (std::size_t i = number.limbs.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(number.limbs[i]);
    digits += std::string(9 - limb.size(), '0') + limb;
  }
  return digits;
}

// Factors and divisors below 2^32 keep every step within 64 bits.
void multiply(BigInteger& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : number.limbs) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product % BigInteger::base);
    carry = product / BigInteger::base;
  }
  for (; carry != 0; carry /= BigInteger::base) {
    number.limbs.push_back(static_cast<std::uint32_t>(carry % BigInteger::base));
  }
  trim(number);
}

std::uint32_t divide(BigInteger& number, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = number.limbs.size(); i-- > 0;) {
    const std::uint64_t current = remainder * BigInteger::base + number.limbs[i];
    number.limbs[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  trim(number);
  return static_cast<std::uint32_t>(remainder);
}

BigInteger add(const BigInteger& a, const BigInteger& b) {
  BigInteger sum;
  if (a.negative == b.negative) {
    sum.negative = a.negative;
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.limbs.size(), b.limbs.size()) || carry != 0; ++i) {
      std::uint32_t limb = carry;
      if (i < a.limbs.size()) limb += a.limbs[i];
      if (i < b.limbs.size()) limb += b.limbs[i];
      carry = limb >= BigInteger::base ? 1 : 0;
      sum.limbs.push_back(limb - carry * BigInteger::base);
    }
  } else if (compareMagnitudes(a, b) >= 0) {
    sum = {a.negative, magnitudeDifference(a, b)};
  } else {
    sum = {b.negative, magnitudeDifference(b, a)};
  }
  trim(sum);
  return sum;
}

BigInteger negated(BigInteger number) {
  number.negative = !number.negative;
  trim(number);
  return number;
}

}  // namespace coax::study
