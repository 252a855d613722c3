// What a thread of a study must have of its own before it is given work,
// made where a failure to make it can still be told.
#pragma once

namespace coax::study {

// Makes the calling thread's thread-local data: the C++ runtime's record of
// the exceptions the thread throws and catches, and the analysis's record of
// its first fault. False, with nothing made, when there is no memory for
// them; the thread must then throw nothing. Called while no other thread of
// the study allocates.
bool makeThreadData();

}  // namespace coax::study
