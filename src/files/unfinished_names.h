// What the outputs and the signal handling share: the lock under which names
// are created, given and removed, whether a set of outputs is taking its
// names, and the named temporaries that exist.
#pragma once

#include <mutex>
#include <string>

namespace coax::files::detail {

// Held while an output creates or removes its temporary name and while a set
// of outputs takes its names, so that a signal ends the program only between
// those steps.
std::unique_lock<std::mutex> namingLock();

// From here on a signal no longer ends the program: a set of outputs is
// taking its names. Called with namingLock() held.
void beginCommit();

// The named temporaries to remove when a signal ends the program; called
// with namingLock() held.
void keepUnfinished(const std::string& name);
void forgetUnfinished(const std::string& name);
// Removes every one of them; called with namingLock() held.
void removeUnfinished();

}  // namespace coax::files::detail
