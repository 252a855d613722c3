// The lock under which a set of outputs takes its names, so that two runs
// writing the same files give their names one set after the other.
#pragma once

#include <string>
#include <vector>

namespace coax::files {

// An exclusive flock(2) lock on each of the directories, taken in one order
// (by device and inode, each directory once however it is spelt) so that
// runs whose outputs share directories never wait for each other in a
// circle; held until destroyed. It waits while another run holds one. A
// directory that cannot be opened for reading, or whose file system has no
// such locks, is passed over: it is not locked. No file is made.
class DirectoryLocks {
 public:
  explicit DirectoryLocks(const std::vector<std::string>& directories);
  ~DirectoryLocks();
  DirectoryLocks(const DirectoryLocks&) = delete;
  DirectoryLocks& operator=(const DirectoryLocks&) = delete;

 private:
  std::vector<int> held_;
};

}  // namespace coax::files
