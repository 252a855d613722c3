#include "files/directory_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

namespace coax::files {
namespace {

struct OpenDirectory {
  dev_t device = 0;
  ino_t inode = 0;
  int fd = -1;
};

bool before(const OpenDirectory& a, const OpenDirectory& b) {
  return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
}

bool same(const OpenDirectory& a, const OpenDirectory& b) {
  return a.device == b.device && a.inode == b.inode;
}

}  // namespace

DirectoryLocks::DirectoryLocks(const std::vector<std::string>& directories) {
  // Room made first, so that nothing can fail once a directory is open.
  std::vector<OpenDirectory> found;
  found.reserve(directories.size());
  held_.reserve(directories.size());
  for (const std::string& directory : directories) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0) continue;
    if (::fstat(fd, &status) != 0) {
      ::close(fd);
      continue;
    }
    found.push_back({status.st_dev, status.st_ino, fd});
  }
  std::sort(found.begin(), found.end(), before);
  for (std::size_t k = 0; k < found.size(); ++k) {
    const int fd = found[k].fd;
    if (k > 0 && same(found[k], found[k - 1])) {
      ::close(fd);
      continue;
    }
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    // A file system without flock (EOPNOTSUPP, ENOLCK; EBADF where a
    // network file system stands it in by a byte-range lock, which a
    // directory open for reading cannot take) leaves this one unlocked.
    if (locked != 0) {
      ::close(fd);
      continue;
    }
    held_.push_back(fd);
  }
}

DirectoryLocks::~DirectoryLocks() {
  // Closing the last descriptor of an open directory drops its lock.
  for (const int fd : held_) ::close(fd);
}

}  // namespace coax::files
