#include "plot/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace coax::plot {
namespace {

[[noreturn]] void fail(const std::string& what, int error) {
  throw OutputError(what + ": " + std::strerror(error));
}

// The mode an ordinary new file gets: read and write for all, less the umask.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

void refuseOddTarget(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    throw OutputError("cannot write " + path + ": it exists and is not a regular file");
  }
}

std::string temporaryPattern(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string name = "." + target.filename().string() + ".XXXXXX";
  return (target.parent_path() / name).string();
}

}  // namespace

PendingFile::PendingFile(std::string path, std::string bytes) : path_(std::move(path)) {
  if (path_ == standardOutputName) {
    bytes_ = std::move(bytes);
    return;
  }
  refuseOddTarget(path_);
  std::string pattern = temporaryPattern(path_);
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) fail("cannot write " + path_, errno);
  const bool written = fchmod(fd, newFileMode()) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
  int error = errno;
  const bool closed = close(fd) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed) {
    // A constructor that throws gets no destructor call: clean up here.
    unlink(pattern.c_str());
    fail("cannot write " + path_, error);
  }
  temporary_ = pattern;
}

PendingFile::~PendingFile() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

void PendingFile::commit() {
  if (path_ == standardOutputName) {
    if (!writeAll(STDOUT_FILENO, bytes_)) fail("cannot write standard output", errno);
    return;
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) fail("cannot write " + path_, errno);
  temporary_.clear();
}

}  // namespace coax::plot
