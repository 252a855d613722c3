#include "output/result_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "output/result_file_open.h"
#include "textio/console.h"
#include "textio/exit_codes.h"
#include "textio/fatal_stop.h"

namespace coax {
namespace {

// The fatal codes for what the system reports (an errno value) when a file
// cannot be created, or when its text cannot be written or closed.
int creationFailureCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return exitcode::pathNotFound;
    case EMFILE:
    case ENFILE:
      return exitcode::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EINVAL:
      return exitcode::accessDenied;
    case EROFS:
      return exitcode::writeProtected;
    case ENOSPC:
    case EDQUOT:
      return exitcode::diskWriteError;
    case EIO:
      return exitcode::writeFault;
    default:
      return exitcode::generalFailure;
  }
}

int writeFailureCode(int error) {
  switch (error) {
    case EIO:
      return exitcode::writeFault;
    default:
      return exitcode::diskWriteError;
  }
}

// Runs that write into one prefix at the same time take the files' locks in
// the same order, so each file ends up as the last locker's, and that is the
// same run for all three. A file system without locks is written without.
void lockExclusively(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return;
    endIfInterrupted();
  }
}

// Emptied only once it is locked, so a run still writing it is never cut
// short. Only a regular file with something in it is emptied: a FIFO or a
// device has no length, and truncating a file that is already empty (a new
// one) would only make ext4 start its write-back at close for nothing. A
// refusal counts as one to create the file.
void empty(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && (!S_ISREG(status.st_mode) || status.st_size == 0)) return;
  if (::ftruncate(fd, 0) != 0) runtimeError(creationFailureCode(errno));
}

// Hands the held bytes to the system; fatal when they cannot all be written.
void handOver(int fd, const char* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t written = ::write(fd, bytes + done, count - done);
    if (written < 0 && errno == EINTR) continue;
    // A write that makes no progress cannot be completed.
    if (written == 0) runtimeError(exitcode::diskWriteError);
    if (written < 0) runtimeError(writeFailureCode(errno));
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

ResultFile::~ResultFile() {
  if (fd_ >= 0) ::close(fd_);
}

void ResultFile::create(const std::string& name) {
  // A NUL would silently end the name early: such a prefix names no file.
  if (name.find('\0') != std::string::npos) runtimeError(exitcode::accessDenied);
  int fd;
  // Opening a FIFO waits for a reader; Ctrl-C ends that wait like any other.
  while ((fd = openResultFile(name.c_str())) < 0 && errno == EINTR) endIfInterrupted();
  if (fd < 0) runtimeError(creationFailureCode(errno));
  fd_ = fd;
  lockExclusively(fd);
  empty(fd);
}

void ResultFile::write(std::string_view bytes) { handOver(fd_, bytes.data(), bytes.size()); }

void ResultFile::close() {
  const int fd = fd_;
  fd_ = -1;
  // The descriptor is released even when close reports an error (EINTR
  // included), so it is never retried.
  if (::close(fd) != 0 && errno != EINTR) runtimeError(writeFailureCode(errno));
}

}  // namespace coax
