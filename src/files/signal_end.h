// Ending a program that writes outputs on SIGINT, SIGTERM and SIGHUP: what
// is unfinished goes, what is complete stays, and the program ends by the
// signal (a shell then reports 130, 143 and 129).
#pragma once

#include <functional>

namespace coax::files {

// From here on those of the three signals that are not ignored (a program
// started with SIGINT ignored, as a background job or under nohup, keeps
// ignoring it) are taken by a thread of their own: it waits for a set of
// outputs that is taking its names, runs `beforeEnd` (clearing a progress
// line, say), removes the named temporaries of unfinished outputs and ends
// the program by the same signal. Call it before any other thread starts:
// the signals are blocked in the calling thread and in every thread it starts
// later. A second call does nothing.
void endOnSignals(std::function<void()> beforeEnd = {});

}  // namespace coax::files
