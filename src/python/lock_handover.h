// The interpreter lock released around an analysis of solve(), and taken
// back so that threads that each call solve() in a loop run at once.
#pragma once

#include <Python.h>

namespace coax::python {

// Releases the lock for the scope's life. Taking it back, a thread waits
// while another solving thread is between two analyses, spinning and then
// napping, rather than in the interpreter's own queue for the lock: one
// thread asleep there makes every thread that releases the lock wake it
// while the lock is still in hand, and the woken thread finds it taken
// again. Only solving threads wait so; after a millisecond a thread asks
// the interpreter as any other thread does, and which thread holds the lock
// is still the interpreter's to say.
class LockReleased {
 public:
  LockReleased();
  ~LockReleased();
  LockReleased(const LockReleased&) = delete;
  LockReleased& operator=(const LockReleased&) = delete;

 private:
  PyThreadState* state_;
};

}  // namespace coax::python
