#include "study/range_values.h"

#include <new>
#include <stdexcept>

#include "numbers/number_syntax.h"

namespace coax::study {

RangeValues::RangeValues(DecimalRange range)
    : range_(std::move(range)),
      states_(new std::atomic<std::uint8_t>[range_.count()]),
      // Left untouched until used: the pages of a large range are only
      // handed out for the values worked out.
      storage_(new unsigned char[range_.count() * sizeof(WrittenNumber)]) {
  for (std::size_t i = 0; i < range_.count(); ++i) {
    states_[i].store(absent, std::memory_order_relaxed);
  }
}

RangeValues::~RangeValues() {
  auto* values = reinterpret_cast<WrittenNumber*>(storage_.get());
  for (std::size_t i = 0; i < range_.count(); ++i) {
    if (states_[i].load(std::memory_order_relaxed) == present) values[i].~WrittenNumber();
  }
}

const WrittenNumber& RangeValues::operator[](std::size_t index) const {
  if (index >= range_.count()) throw std::out_of_range("no such range value");
  if (states_[index].load(std::memory_order_acquire) == present) {
    return reinterpret_cast<const WrittenNumber*>(storage_.get())[index];
  }
  return workOut(index);
}

const WrittenNumber& RangeValues::workOut(std::size_t index) const {
  auto* slot = reinterpret_cast<WrittenNumber*>(storage_.get()) + index;
  std::atomic<std::uint8_t>& state = states_[index];
  std::uint8_t expected = absent;
  if (state.compare_exchange_strong(expected, working, std::memory_order_acquire)) {
    try {
      std::string text = range_.text(index);
      const auto value = parseRealNumber(text);
      if (!value) throw std::logic_error("a range value the dialogue does not read: " + text);
      new (slot) WrittenNumber{std::move(text), *value};
    } catch (...) {
      // Whoever waits works it out again (and fails the same way).
      state.store(absent, std::memory_order_release);
      state.notify_all();
      throw;
    }
    state.store(present, std::memory_order_release);
    state.notify_all();
    return *slot;
  }
  // Another thread is working it out, which takes about a microsecond:
  // less than going to sleep and being woken. Threads that run variants in
  // step (chunks of whole runs of a fast key) meet here at every value, so
  // they look again for a while before they sleep.
  constexpr int looks = 4000;
  std::uint8_t now = expected;
  for (int look = 0; look < looks && now == working; ++look) {
    now = state.load(std::memory_order_acquire);
  }
  for (; now != present; now = state.load(std::memory_order_acquire)) {
    if (now == absent) return workOut(index);
    state.wait(now, std::memory_order_acquire);
  }
  return *slot;
}

}  // namespace coax::study
