#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "output/result_file_open.h"
#include "result_file_root.h"

namespace coax {
namespace {

int resultFileRoot = AT_FDCWD;

}  // namespace

void setResultFileRoot(int directory) { resultFileRoot = directory; }

int openResultFile(const char* name) {
  open_how how{};
  how.flags = O_WRONLY | O_CREAT;
  how.mode = 0666;
  how.resolve = RESOLVE_IN_ROOT;
  return static_cast<int>(syscall(SYS_openat2, resultFileRoot, name, &how, sizeof how));
}

}  // namespace coax
