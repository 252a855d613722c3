#include "study/real_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace coax::study {
namespace {

__extension__ typedef unsigned __int128 Wide;

// The shortest digits of a value, and the power of ten of their last one.
struct Digits {
  Wide significand;
  int exponent;
};

constexpr std::uint64_t powerOfFive(int k) {
  std::uint64_t power = 1;
  for (int i = 0; i < k; ++i) power *= 5;
  return power;
}

// 5^0 to 5^26: the largest whose product with a 64-bit significand, times
// four, stays below 2^128.
constexpr int largestFivePower = 26;
constexpr auto powersOfFive = [] {
  std::array<std::uint64_t, largestFivePower + 1> powers{};
  for (int k = 0; k <= largestFivePower; ++k) powers[static_cast<std::size_t>(k)] = powerOfFive(k);
  return powers;
}();

// n / 10 for n below 2^68, from 64-bit operations: n = 16a + r and
// a = 5b + c give n / 10 = 8b + (16c + r) / 10.
Wide tenth(Wide n) {
  const auto a = static_cast<std::uint64_t>(n >> 4);
  const auto r = static_cast<std::uint64_t>(n) & 15;
  return Wide{a / 5} * 8 + ((a % 5) * 16 + r) / 10;
}

// The rounding interval of x = M·2^E scaled by 10^k, with k the least power
// for which the interval is at least one wide: then it is less than ten
// wide, so it holds at most one multiple of ten, and its integers have the
// same number of digits (at least 19) but where a multiple of ten crosses a
// power of ten. The shortest digits are that multiple of ten when there is
// one, else the integer in the interval nearest to x (a tie to the even
// one). Everything is exact in 128 bits over 2^-23 <= |x| < 2^63, where
// studies' values lie; elsewhere, or when the narrower interval below a
// power of two holds no integer, this gives up and the standard library's
// general algorithm answers.
bool shortestDigits(std::uint64_t m, int e, Digits& digits) {
  if (e >= 0) return false;
  const int k = ((-e) * 78913 >> 18) + 1;  // floor(-e·log10 2) + 1
  if (k > largestFivePower) return false;
  const int shift = -e - k + 2;  // the scaled value in quarters of 2^-(e+k)
  const Wide power5 = powersOfFive[static_cast<std::size_t>(k)];
  const Wide value = Wide{m} * power5 * 4;
  const Wide above = power5 * 2;
  const Wide below = m == std::uint64_t{1} << 63 ? power5 : power5 * 2;
  const bool closed = m % 2 == 0;  // a tie rounds to the even significand
  const Wide low = value - below;
  const Wide high = value + above;
  const Wide fractionMask = (Wide{1} << shift) - 1;
  Wide first = (low >> shift) + ((low & fractionMask) != 0 ? 1 : 0);
  if (!closed && (low & fractionMask) == 0) ++first;
  Wide last = high >> shift;
  if (!closed && (high & fractionMask) == 0) --last;
  if (first > last) return false;
  const Wide tens = tenth(last);
  if (tens * 10 >= first) {
    digits = {tens, 1 - k};
    return true;
  }
  // The nearest integer, a tie to the even one, kept inside the interval.
  const Wide whole = value >> shift;
  const Wide fraction = value & fractionMask;
  const Wide half = Wide{1} << (shift - 1);
  Wide q = whole;
  if (fraction > half || (fraction == half && q % 2 == 1)) ++q;
  if (q < first) q = first;
  if (q > last) q = last;
  digits = {q, -k};
  return true;
}

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The `count` decimal digits of n, zeros in front, ending at `end`.
void writeDigits(std::uint32_t n, char* end, int count) {
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(n % 100) * 2;
    n /= 100;
    end -= 2;
    std::memcpy(end, digitPairs + pair, 2);
  }
  if (count == 1) *--end = static_cast<char>('0' + n % 10);
}

// The five digits of n below 10^5, zeros in front.
void writeFive(std::uint32_t n, char* out) {
  const std::uint32_t rest = n % 1000;
  std::memcpy(out, digitPairs + (n / 1000) * 2, 2);
  std::memcpy(out + 2, digitPairs + (rest / 10) * 2, 2);
  out[4] = static_cast<char>('0' + rest % 10);
}

// The decimal digits of n, from 10^17 up to 2^68 (the digits the search
// gives: 18 to 21), into `out`; their count. The digits come in
// groups of five worked out side by side: n is split once into two 64-bit
// parts of whole decimal digits, 2^64 = 1844674407·10^10 + 3709551616.
int decimalDigits(Wide n, char* out) {
  constexpr std::uint64_t tenTo10 = 10000000000u;
  constexpr std::uint32_t tenTo5 = 100000;
  const auto high = static_cast<std::uint64_t>(n >> 64);
  const auto low = static_cast<std::uint64_t>(n);
  std::uint64_t top = low / tenTo10;
  std::uint64_t bottom = low % tenTo10 + high * 3709551616u;
  top += high * 1844674407u + bottom / tenTo10;
  bottom %= tenTo10;
  // top is from 10^7 to 2.95·10^10: its head has three to six digits.
  const auto head = static_cast<std::uint32_t>(top / tenTo5);
  const int headDigits = head >= tenTo5 ? 6 : head >= 10000 ? 5 : head >= 1000 ? 4 : 3;
  writeDigits(head, out + headDigits, headDigits);
  writeFive(static_cast<std::uint32_t>(top % tenTo5), out + headDigits);
  writeFive(static_cast<std::uint32_t>(bottom / tenTo5), out + headDigits + 5);
  writeFive(static_cast<std::uint32_t>(bottom % tenTo5), out + headDigits + 10);
  return headDigits + 15;
}

// The shorter of the fixed and the scientific form of the digits, the fixed
// one on a tie, as the standard library's shortest form chooses; trailing
// zeros of the digits are dropped first. Returns the end of the text.
char* writeForm(char* out, bool negative, const Digits& digits) {
  char d[48];
  int n = decimalDigits(digits.significand, d);
  int e = digits.exponent;
  while (n > 1 && d[n - 1] == '0') {
    --n;
    ++e;
  }
  const int power = n - 1 + e;
  const int magnitude = power < 0 ? -power : power;
  const int exponentDigits = magnitude < 100 ? 2 : magnitude < 1000 ? 3 : 4;
  const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + exponentDigits;
  const int fixedLength = e >= 0 ? n + e : (n > -e ? n + 1 : 2 + (-e - n) + n);
  if (negative) *out++ = '-';
  const auto size = [](int count) { return static_cast<std::size_t>(count); };
  if (fixedLength <= scientificLength) {
    if (e >= 0) {
      std::memcpy(out, d, size(n));
      std::memset(out + n, '0', size(e));
      return out + n + e;
    }
    if (n > -e) {
      std::memcpy(out, d, size(n + e));
      out[n + e] = '.';
      std::memcpy(out + n + e + 1, d + n + e, size(-e));
      return out + n + 1;
    }
    out[0] = '0';
    out[1] = '.';
    std::memset(out + 2, '0', size(-e - n));
    std::memcpy(out + 2 + (-e - n), d, size(n));
    return out + 2 + (-e - n) + n;
  }
  *out++ = d[0];
  if (n > 1) {
    *out++ = '.';
    std::memcpy(out, d + 1, size(n - 1));
    out += n - 1;
  }
  *out++ = 'e';
  *out++ = power < 0 ? '-' : '+';
  writeDigits(static_cast<std::uint32_t>(magnitude), out + exponentDigits, exponentDigits);
  return out + exponentDigits;
}

// The two parts of the extended format: the 64-bit significand (its top
// bit explicit) and the sign with the 15-bit exponent field.
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
};

// The value is read where it lies: a copy would go through the x87 unit, and
// a 10-byte store that the next integer load reads stalls the processor.
ExtendedBits bitsOf(const Real& value) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return bits;
}

}  // namespace

char* writeShortestText(char* out, const Real& value) {
  const ExtendedBits bits = bitsOf(value);
  const int field = bits.signAndExponent & 0x7FFF;
  const bool negative = (bits.signAndExponent & 0x8000) != 0;
  if (field == 0 && bits.significand == 0) {
    if (negative) *out++ = '-';
    *out = '0';
    return out + 1;
  }
  Digits digits{};
  if (field != 0 && field != 0x7FFF && (bits.significand >> 63) != 0 &&
      shortestDigits(bits.significand, field - 16383 - 63, digits)) {
    return writeForm(out, negative, digits);
  }
  if (std::isnan(value)) {
    std::memcpy(out, "nan", 3);
    return out + 3;
  }
  return std::to_chars(out, out + shortestTextSize, value).ptr;
}

// The standard library's shortest form is the shortest text that reads back
// as the same value under correct rounding, which is how the dialogue's
// reader rounds.
void appendShortestText(std::string& out, Real value) {
  char text[shortestTextSize];
  out.append(text, writeShortestText(text, value));
}

std::string shortestText(Real value) {
  std::string text;
  appendShortestText(text, value);
  return text;
}

char* ShortestTextCache::write(char* out, const Real& value) {
  unsigned char key[10];
  std::memcpy(key, &value, sizeof key);
  const ExtendedBits bits = bitsOf(value);
  const std::uint64_t hash =
      (bits.significand ^ (bits.significand >> 29) ^ bits.signAndExponent) * 0x9E3779B97F4A7C15u;
  Entry& entry = entries_[hash >> 57];
  if (entry.length == 0 || std::memcmp(entry.key, key, sizeof key) != 0) {
    std::memcpy(entry.key, key, sizeof key);
    entry.length = static_cast<unsigned char>(writeShortestText(entry.text, value) - entry.text);
  }
  // The whole entry in one fixed copy, which costs less than one of the
  // text's own length.
  std::memcpy(out, entry.text, sizeof entry.text);
  return out + entry.length;
}

}  // namespace coax::study
