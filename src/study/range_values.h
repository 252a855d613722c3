// The values of a range, worked out on first use from their index: no
// value waits for the ones before it, and each is worked out once however
// many variants and threads use it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "study/decimal_range.h"
#include "study/problem.h"

namespace coax::study {

class RangeValues {
 public:
  // Every value of `range` must read as a number in the dialogue.
  explicit RangeValues(DecimalRange range);
  ~RangeValues();
  RangeValues(const RangeValues&) = delete;
  RangeValues& operator=(const RangeValues&) = delete;

  std::size_t size() const { return range_.count(); }
  // Safe from any number of threads at once.
  const WrittenNumber& operator[](std::size_t index) const;

 private:
  enum State : std::uint8_t { absent, working, present };
  const WrittenNumber& workOut(std::size_t index) const;

  DecimalRange range_;
  std::unique_ptr<std::atomic<std::uint8_t>[]> states_;
  // Storage for size() values, each constructed when it is worked out.
  std::unique_ptr<unsigned char[]> storage_;
};

}  // namespace coax::study
