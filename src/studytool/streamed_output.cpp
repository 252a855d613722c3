#include "studytool/streamed_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace coax::study {

StreamedOutput::StreamedOutput(std::string path) : path_(std::move(path)) {
  if (path_ == "-") {
    fd_ = STDOUT_FILENO;
    return;
  }
  struct stat status {};
  if (::stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    // A device or a FIFO (/dev/null, a pipe to a reader) has no name to
    // replace: it is written directly.
    if (S_ISDIR(status.st_mode)) fail(EISDIR);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) fail(errno);
    return;
  }
  std::vector<char> name(path_.begin(), path_.end());
  const std::string_view suffix = ".tmp-XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) fail(errno);
  temporary_ = name.data();
  // As any new file would be: readable by others where the umask allows.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
}

StreamedOutput::~StreamedOutput() {
  if (temporary_.empty()) {
    if (fd_ > STDERR_FILENO) ::close(fd_);
    return;
  }
  ::close(fd_);
  ::unlink(temporary_.c_str());
}

namespace {

constexpr std::size_t flushSize = std::size_t{1} << 20;

}  // namespace

void StreamedOutput::write(std::string_view bytes) {
  held_.append(bytes);
  if (held_.size() >= flushSize) flush();
}

void StreamedOutput::flush() {
  std::string_view bytes = held_;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fail(written < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  held_.clear();
}

void StreamedOutput::commit() {
  flush();
  if (temporary_.empty()) return;  // standard output, a device or a FIFO
  if (::fsync(fd_) != 0) fail(errno);
  if (::close(fd_) != 0) {
    fd_ = -1;
    fail(errno);
  }
  fd_ = -1;
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) fail(errno);
  temporary_.clear();
}

void StreamedOutput::fail(int error) const {
  throw OutputError("cannot write " + path_ + ": " + std::strerror(error));
}

}  // namespace coax::study
