// Fuzz targets run many runs in one process, so there every end of a run
// hands its code back to the target instead of ending the process.
#pragma once

namespace coax {

struct RunStopped {
  int exitCode;
};

}  // namespace coax
