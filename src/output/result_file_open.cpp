#include "output/result_file_open.h"

#include <fcntl.h>

namespace coax {

int openResultFile(const char* name) { return ::open(name, O_WRONLY | O_CREAT, 0666); }

}  // namespace coax
