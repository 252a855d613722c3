// The values of a range in a study file, as decimal texts that the dialogue
// reads: each value is the text a variant types, so it is worked out from the
// decimal texts of the ends, never from binary approximations of them.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/cylinder_system.h"

namespace coax::study {

// The decimal texts taken here: an optional sign, digits with an optional
// point (at least one digit), an optional "E"/"e" and a decimal exponent.
// A malformed text, or a count below 2 or above 2^32 + 1, throws
// std::invalid_argument.
//
// Both ranges start with `from` and end with `to`, as written. The values
// between are rounded to 15 significant digits, ties to even, and written
// with no trailing zeros: plainly for a decimal exponent from -4 to 14
// ("7.2", "0.0001", "120000"), otherwise as digits and an "E" exponent
// ("1.5E-7", "2.5E20").

// One range's values, each worked out from its index alone, so that they
// are made where they are used, in any order, on any thread.
class DecimalRange {
 public:
  enum class Scale { linear, log };
  DecimalRange(std::string_view from, std::string_view to, std::size_t count, Scale scale);

  std::size_t count() const { return count_; }
  // Value `index` (from 0) of linearRange or logRange.
  std::string text(std::size_t index) const;
  // Every value but zero has its leading digit at a power of ten in
  // [leastPower, greatestPower].
  long leastPower() const { return leastPower_; }
  long greatestPower() const { return greatestPower_; }

 private:
  std::string linearText(std::size_t index) const;
  std::string logText(std::size_t index) const;

  std::string from_, to_;
  std::size_t count_;
  Scale scale_;
  long leastPower_ = 0, greatestPower_ = 0;
  // linear: value i is (start + i*step) / (count - 1) units of 10^exponent
  boost::multiprecision::cpp_int start_, step_;
  long exponent_ = 0;
  // log: the powers of ten of the ends' leading digits, the log of the low
  // end's mantissa and the span of the logs of the mantissas
  long lowPower_ = 0, highPower_ = 0;
  Real lowLog_ = 0, logSpan_ = 0;
};

// from + i*(to - from)/(count - 1), worked out exactly before the rounding.
std::vector<std::string> linearRange(std::string_view from, std::string_view to, std::size_t count);

// from * (to/from)^(i/(count - 1)); both ends must be greater than zero
// (std::domain_error otherwise).
std::vector<std::string> logRange(std::string_view from, std::string_view to, std::size_t count);

}  // namespace coax::study
