#include "exact_value.h"

#include <cstring>

namespace coax::fuzzing {

BigNatural::BigNatural(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

void BigNatural::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

void BigNatural::multiplySmall(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : limbs_) {
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  trim();
}

void BigNatural::addSmall(std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (auto& limb : limbs_) {
    if (carry == 0) return;
    const std::uint64_t sum = static_cast<std::uint64_t>(limb) + carry;
    limb = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
}

void BigNatural::shiftLeft(unsigned bits) {
  if (isZero()) return;
  limbs_.insert(limbs_.begin(), bits / 32, 0u);
  const unsigned rest = bits % 32;
  if (rest == 0) return;
  std::uint32_t carry = 0;
  for (auto& limb : limbs_) {
    const std::uint32_t next = limb >> (32 - rest);
    limb = (limb << rest) | carry;
    carry = next;
  }
  if (carry != 0) limbs_.push_back(carry);
}

void BigNatural::multiplyByPowerOfTen(unsigned exponent) {
  while (exponent >= 9) {
    multiplySmall(1000000000u);
    exponent -= 9;
  }
  std::uint32_t factor = 1;
  while (exponent-- > 0) factor *= 10;
  multiplySmall(factor);
}

BigNatural& BigNatural::operator+=(const BigNatural& other) {
  if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0u);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint64_t sum = static_cast<std::uint64_t>(limbs_[i]) +
                              (i < other.limbs_.size() ? other.limbs_[i] : 0u) + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  return *this;
}

BigNatural& BigNatural::operator-=(const BigNatural& other) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t difference = static_cast<std::int64_t>(limbs_[i]) -
                              (i < other.limbs_.size() ? other.limbs_[i] : 0) - borrow;
    borrow = difference < 0 ? 1 : 0;
    if (difference < 0) difference += static_cast<std::int64_t>(1) << 32;
    limbs_[i] = static_cast<std::uint32_t>(difference);
  }
  trim();
  return *this;
}

int compare(const BigNatural& a, const BigNatural& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

void commonScale(const ExactValue& a, const ExactValue& b, BigNatural& na, BigNatural& nb) {
  const int twos = a.twos < b.twos ? a.twos : b.twos;
  const int tens = a.tens < b.tens ? a.tens : b.tens;
  na = a.n;
  nb = b.n;
  na.shiftLeft(static_cast<unsigned>(a.twos - twos));
  na.multiplyByPowerOfTen(static_cast<unsigned>(a.tens - tens));
  nb.shiftLeft(static_cast<unsigned>(b.twos - twos));
  nb.multiplyByPowerOfTen(static_cast<unsigned>(b.tens - tens));
}

int compare(const ExactValue& a, const ExactValue& b) {
  BigNatural na, nb;
  commonScale(a, b, na, nb);
  return compare(na, nb);
}

namespace {

void decompose(long double value, std::uint64_t& significand, int& biasedExponent) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  std::memcpy(&significand, bytes, 8);
  biasedExponent = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
}

}  // namespace

ExactValue exactMagnitude(long double value) {
  std::uint64_t significand = 0;
  int biasedExponent = 0;
  decompose(value, significand, biasedExponent);
  ExactValue exact;
  exact.n = BigNatural(significand);
  // value = significand x 2^(e - 16383 - 63), subnormals with e taken as 1.
  exact.twos = (biasedExponent == 0 ? 1 : biasedExponent) - 16383 - 63;
  return exact;
}

bool isCanonicalFinite(const unsigned char (&bytes)[10]) {
  const int biasedExponent = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
  const bool integerBit = (bytes[7] & 0x80) != 0;
  if (biasedExponent == 0x7FFF) return false;
  return biasedExponent == 0 ? !integerBit : integerBit;
}

}  // namespace coax::fuzzing
