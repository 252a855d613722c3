// How a result file's name is opened: for writing, created when missing,
// not yet emptied (that waits for its lock). A descriptor, or -1 and errno.
// (The fuzz targets link a definition that keeps every name beneath a
// private directory.)
#pragma once

namespace coax {

int openResultFile(const char* name);

}  // namespace coax
