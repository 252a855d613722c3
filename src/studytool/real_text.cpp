#include "studytool/real_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace coax::study {
namespace {

__extension__ typedef unsigned __int128 Wide;

// The shortest digits of a value, and the power of ten of their last one.
struct Digits {
  Wide significand;
  int exponent;
};

// The rounding interval of x = M·2^E, scaled by 10^k so that it is at least
// one wide, as integers over 2^shift: the shortest digits are then the
// integer in it with the most trailing zeros, the nearest to x among those.
// Exact 128-bit arithmetic covers 1e-7 < |x| < 2^63, where studies' values
// lie; elsewhere, or when the interval holds no integer, this gives up and
// the standard library's general algorithm answers.
std::optional<Digits> shortestDigits(std::uint64_t m, int e) {
  if (e >= 0) return std::nullopt;
  const int k = ((-e) * 78913 >> 18) + 1;  // floor(-e·log10 2) + 1
  if (k > 26) return std::nullopt;
  const int shift = -e - k + 2;
  Wide power5 = 1;
  for (int i = 0; i < k; ++i) power5 *= 5;
  const Wide value = Wide{m} * power5 * 4;
  const Wide above = power5 * 2;
  const Wide below = m == std::uint64_t{1} << 63 ? power5 : power5 * 2;
  const bool closed = m % 2 == 0;  // a tie rounds to the even significand
  const Wide low = value - below;
  const Wide high = value + above;
  const Wide unit = Wide{1} << shift;
  Wide first = (low >> shift) + ((low & (unit - 1)) != 0 ? 1 : 0);
  if (!closed && (low & (unit - 1)) == 0) ++first;
  Wide last = high >> shift;
  if (!closed && (high & (unit - 1)) == 0) --last;
  if (first > last) return std::nullopt;
  int j = 0;
  Wide step = 1;
  while ((last / (step * 10)) * (step * 10) >= first) {
    step *= 10;
    ++j;
  }
  const Wide lowest = (first + step - 1) / step;
  const Wide highest = last / step;
  // The nearest to x: x·10^(k-j) = value / (2^shift · 10^j).
  const Wide whole = value >> shift;
  const Wide fraction = value & (unit - 1);
  Wide q = whole / step;
  const Wide rest = whole % step;
  bool up;
  bool half;
  if (j == 0) {
    up = fraction >= (unit >> 1);
    half = fraction == (unit >> 1);
  } else {
    up = 2 * rest >= step;
    half = 2 * rest == step && fraction == 0;
  }
  if (up && !(half && q % 2 == 0)) ++q;
  if (q < lowest) q = lowest;
  if (q > highest) q = highest;
  return Digits{q, j - k};
}

// The decimal digits of n into `digits` (no sign, no leading zeros); their
// count. The wide value is split once, so the digits come from 64-bit
// divisions.
int decimalDigits(Wide n, char (&digits)[48]) {
  constexpr std::uint64_t chunk = 10000000000000000000u;  // 10^19
  char reversed[48];
  int length = 0;
  auto emit = [&](std::uint64_t part, bool padded) {
    for (int i = 0; part != 0 || (padded && i < 19); ++i) {
      reversed[length++] = static_cast<char>('0' + part % 10);
      part /= 10;
    }
  };
  const auto low = static_cast<std::uint64_t>(n % chunk);
  const auto high = static_cast<std::uint64_t>(n / chunk);
  emit(low, high != 0);
  emit(high, false);
  if (length == 0) reversed[length++] = '0';
  for (int i = 0; i < length; ++i) digits[i] = reversed[length - 1 - i];
  return length;
}

// The shorter of the fixed and the scientific form of the digits, the fixed
// one on a tie, as the standard library's shortest form chooses.
void appendForm(std::string& out, bool negative, const Digits& digits) {
  char d[48];
  const int n = decimalDigits(digits.significand, d);
  const int e = digits.exponent;
  const int power = n - 1 + e;
  const int magnitude = power < 0 ? -power : power;
  const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (magnitude < 10 ? 2 : magnitude < 100 ? 2 : magnitude < 1000 ? 3 : 4);
  const int fixedLength = e >= 0 ? n + e : (n > -e ? n + 1 : 2 + (-e - n) + n);
  if (negative) out += '-';
  if (fixedLength <= scientificLength) {
    if (e >= 0) {
      out.append(d, static_cast<std::size_t>(n));
      out.append(static_cast<std::size_t>(e), '0');
    } else if (n > -e) {
      out.append(d, static_cast<std::size_t>(n + e));
      out += '.';
      out.append(d + n + e, static_cast<std::size_t>(-e));
    } else {
      out += "0.";
      out.append(static_cast<std::size_t>(-e - n), '0');
      out.append(d, static_cast<std::size_t>(n));
    }
    return;
  }
  out += d[0];
  if (n > 1) {
    out += '.';
    out.append(d + 1, static_cast<std::size_t>(n - 1));
  }
  out += power < 0 ? "e-" : "e+";
  if (magnitude < 10) out += '0';
  char exponent[8];
  const auto written = std::to_chars(exponent, exponent + sizeof exponent, magnitude);
  out.append(exponent, written.ptr);
}

// The two parts of the extended format: the 64-bit significand (its top
// bit explicit) and the sign with the 15-bit exponent field.
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
};

ExtendedBits bitsOf(Real value) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return bits;
}

bool appendFast(std::string& out, Real value) {
  const ExtendedBits bits = bitsOf(value);
  const int field = bits.signAndExponent & 0x7FFF;
  if (field == 0 || field == 0x7FFF || (bits.significand >> 63) == 0) return false;
  const auto digits = shortestDigits(bits.significand, field - 16383 - 63);
  if (!digits) return false;
  appendForm(out, (bits.signAndExponent & 0x8000) != 0, *digits);
  return true;
}

}  // namespace

// The standard library's shortest form is the shortest text that reads back
// as the same value under correct rounding, which is how the dialogue's
// reader rounds.
void appendShortestText(std::string& out, Real value) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  if (appendFast(out, value)) return;
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  out.append(text, written.ptr);
}

std::string shortestText(Real value) {
  std::string text;
  appendShortestText(text, value);
  return text;
}

void ShortestTextCache::append(std::string& out, Real value) {
  unsigned char key[10];
  std::memcpy(key, &value, sizeof key);
  const ExtendedBits bits = bitsOf(value);
  const std::uint64_t hash =
      (bits.significand ^ (bits.significand >> 29) ^ bits.signAndExponent) * 0x9E3779B97F4A7C15u;
  Entry& entry = entries_[hash >> 57];
  if (entry.length == 0 || std::memcmp(entry.key, key, sizeof key) != 0) {
    std::memcpy(entry.key, key, sizeof key);
    std::string text;
    appendShortestText(text, value);
    entry.length = static_cast<unsigned char>(text.size());
    std::memcpy(entry.text, text.data(), text.size());
  }
  out.append(entry.text, entry.length);
}

}  // namespace coax::study
