#include "study/thread_data.h"

#include <cstddef>
#include <cstdlib>
#include <exception>

#include "analysis/checked_real.h"

namespace coax::study {
namespace {

// More than the data and the allocator's records of this thread (its cache
// of small blocks) take, a few pages, as a later small request maps a page
// of its own when the room had to be mapped; and below the size that the
// allocator maps apart.
constexpr std::size_t roomBytes = std::size_t{64} << 10;

}  // namespace

bool makeThreadData() {
  // The thread-local data of a library loaded after the program started
  // (the C++ runtime and this library, in a Python module) is allocated by
  // the loader on a thread's first use of it, and the loader ends the
  // process when that allocation fails: the thread's first throw, which
  // memory running out brings, would end it. So room for the data is had
  // first, where its failure can be told, and given back just before the
  // data is made; no other thread of the study allocates in between to take
  // it. (volatile: the allocation is made though nothing is written in it.)
  void* volatile room = std::malloc(roomBytes);
  if (room == nullptr) return false;
  std::free(room);
  [[maybe_unused]] const volatile int thrown = std::uncaught_exceptions();
  makeFaultRecord();
  return true;
}

}  // namespace coax::study
