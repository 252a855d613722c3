// Ending a program that writes outputs on SIGINT, SIGTERM and SIGHUP: what
// is unfinished goes, what is complete stays, and the program ends by the
// signal (a shell then reports 130, 143 and 129).
#pragma once

#include <functional>

namespace coax::files {

// From here on those of the three signals that are not ignored (a program
// started with SIGINT ignored, as a background job or under nohup, keeps
// ignoring it) are taken by a thread of their own: it runs `beforeEnd`
// (clearing a progress line, say), removes the named temporaries of
// unfinished outputs and ends the program by the same signal. Once a set of
// outputs has begun to take its names (commitAll), a signal no longer ends
// the program: it comes too late to stop the run, and the program ends as it
// would have without it. Call it before any other thread starts:
// the signals are blocked in the calling thread and in every thread it starts
// later. A second call does nothing.
void endOnSignals(std::function<void()> beforeEnd = {});

// Ends the program by SIGPIPE, as a program whose reader has gone ends by
// default (a shell reports 141), once the named temporaries of unfinished
// outputs are removed. For a ClosedPipe caught where no output is named.
[[noreturn]] void endByClosedPipe();

}  // namespace coax::files
