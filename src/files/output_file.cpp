#include "files/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "files/directory_locks.h"
#include "files/unfinished_names.h"

namespace coax::files {
namespace {

constexpr std::size_t flushSize = std::size_t{1} << 20;

std::string directoryOf(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// The mode an ordinary new file gets: read and write for all, less the umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Errors by which a kernel or a file system says it has no O_TMPFILE (a
// kernel before 3.11 takes the flag for O_DIRECTORY and says EISDIR).
bool refusesUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// An unnamed file takes a name through /proc, which any process may do; only
// without /proc is the descriptor linked directly, which needs a privilege.
int linkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return -1;
  return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
}

std::string randomLetters(std::size_t count) {
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::string text;
  for (std::size_t k = 0; k < count; ++k) text.push_back(letters[device() % (sizeof letters - 1)]);
  return text;
}

// Makes the names just given durable; a failure here changes nothing the
// program could still undo, so it is not reported.
void syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes every byte of the pieces, taking up after a short write; 0, or
// the error that stopped it (ENOSPC where the system wrote nothing).
int writeWhole(int fd, std::vector<iovec>& left) {
  std::size_t first = 0;  // the first piece not yet written whole
  while (first < left.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
    const ssize_t written = ::writev(fd, &left[first], count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : ENOSPC;
    auto done = static_cast<std::size_t>(written);
    for (; first < left.size() && done >= left[first].iov_len; ++first) {
      done -= left[first].iov_len;
    }
    if (done > 0) {
      left[first].iov_base = static_cast<char*>(left[first].iov_base) + done;
      left[first].iov_len -= done;
    }
  }
  return 0;
}

// The suite's hold between the names of a set (see CONTRIBUTING.md): with
// COAX_TEST_HOLD_NAMES naming a FIFO, the last name waits until a writer
// has opened the FIFO and closed it again. Unset, or naming anything but a
// FIFO, it does nothing.
void holdForTests(const char* fifo) {
  struct stat status {};
  if (fifo == nullptr || ::stat(fifo, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  const int fd = ::open(fifo, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char byte = 0;
  for (;;) {
    const ssize_t count = ::read(fd, &byte, 1);
    if (count == 0 || (count < 0 && errno != EINTR)) break;
  }
  ::close(fd);
}

}  // namespace

// Where a finished file is found under a name while its set takes names.
struct OutputFile::Staged {
  OutputFile* output = nullptr;
  std::string name;       // to be renamed to the target's; empty when atTarget
  bool atTarget = false;  // the target's name was free and has been given
};

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_ == standardOutputName) {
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
  // Mode 0666 less the umask, as any new file; an unnamed file that is
  // never linked vanishes with the program however it ends.
  fd_ = ::open(directoryOf(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) {
    kind_ = Kind::unnamed;
    return;
  }
  if (!refusesUnnamedFiles(errno)) fail(errno);
  std::unique_lock<std::mutex> lock = detail::namingLock();
  std::vector<char> name(path_.begin(), path_.end());
  const std::string_view suffix = ".tmp-XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) fail(errno);
  kind_ = Kind::temporary;
  temporary_ = name.data();
  detail::keepUnfinished(temporary_);
  ::fchmod(fd_, newFileMode());
}

OutputFile::~OutputFile() {
  if (fd_ >= 0 && path_ != standardOutputName) ::close(fd_);
  if (temporary_.empty()) return;
  std::unique_lock<std::mutex> lock = detail::namingLock();
  ::unlink(temporary_.c_str());
  detail::forgetUnfinished(temporary_);
}

void OutputFile::write(std::string_view bytes) {
  held_.append(bytes);
  if (held_.size() >= flushSize) flush();
}

void OutputFile::write(std::span<const std::string_view> pieces) {
  flush();
  std::vector<iovec> left;
  left.reserve(pieces.size());
  for (const std::string_view piece : pieces) {
    if (!piece.empty()) left.push_back({const_cast<char*>(piece.data()), piece.size()});
  }
  if (const int error = writeWhole(fd_, left)) fail(error);
}

void OutputFile::flush() {
  if (held_.empty()) return;
  std::vector<iovec> left{{held_.data(), held_.size()}};
  if (const int error = writeWhole(fd_, left)) fail(error);
  held_.clear();
}

void OutputFile::finish() {
  flush();
  if (kind_ != Kind::direct && ::fsync(fd_) != 0) fail(errno);
}

void OutputFile::stage(Staged& staged, bool mayTakeTarget) {
  staged.output = this;
  if (kind_ == Kind::temporary) {
    staged.name = temporary_;
    return;
  }
  if (mayTakeTarget) {
    if (linkUnnamed(fd_, path_) == 0) {
      staged.atTarget = true;
      return;
    }
    if (errno != EEXIST) fail(errno);
  }
  // The file takes a free name beside the target, and the rename that
  // follows gives it the target's name in one step.
  for (int attempt = 0;; ++attempt) {
    const std::string name = path_ + ".tmp-" + randomLetters(6);
    if (linkUnnamed(fd_, name) == 0) {
      staged.name = name;
      return;
    }
    if (errno != EEXIST || attempt == 100) fail(errno);
  }
}

void OutputFile::fail(int error) const {
  const std::string name = path_ == standardOutputName ? "standard output" : path_;
  if (error == EPIPE) throw ClosedPipe("cannot write " + name + ": " + std::strerror(error));
  throw OutputError("cannot write " + name + ": " + std::strerror(error));
}

std::vector<OutputFile::Staged> OutputFile::stageAll(const std::vector<OutputFile*>& named) {
  std::vector<Staged> staged;
  staged.reserve(named.size());
  try {
    bool renamesBefore = false;
    for (OutputFile* output : named) {
      // The last to take its name takes it by a rename after the others',
      // never at once where its target is free.
      const bool last = output == named.back();
      staged.emplace_back();
      output->stage(staged.back(), !(last && renamesBefore));
      renamesBefore = renamesBefore || !staged.back().atTarget;
    }
  } catch (...) {
    takeBackNames(staged, 0);
    throw;
  }
  return staged;
}

void OutputFile::takeBackNames(const std::vector<Staged>& staged, std::size_t first) {
  for (std::size_t k = first; k < staged.size(); ++k) {
    const Staged& step = staged[k];
    if (step.atTarget) {
      ::unlink(step.output->path_.c_str());
    } else if (step.output->kind_ == Kind::unnamed && !step.name.empty()) {
      ::unlink(step.name.c_str());
    }
  }
}

void OutputFile::giveNames(std::vector<Staged>& staged, const char* hold) {
  // Nothing but the renames between the first and the last: each step
  // between them widens the moment in which an end by SIGKILL leaves the
  // set half replaced. Renames within one directory: onto a name that
  // exists, a rename needs no new space and does not fail on a full device.
  for (std::size_t k = 0; k < staged.size(); ++k) {
    if (staged[k].atTarget) continue;
    if (k + 1 == staged.size() && k > 0) holdForTests(hold);
    if (::rename(staged[k].name.c_str(), staged[k].output->path_.c_str()) != 0) {
      const int error = errno;
      takeBackNames(staged, k);
      for (std::size_t done = 0; done < k; ++done) staged[done].output->settle();
      staged[k].output->fail(error);
    }
  }
  for (Staged& step : staged) step.output->settle();
}

void OutputFile::settle() {
  ::close(fd_);
  fd_ = -1;
  detail::forgetUnfinished(temporary_);
  temporary_.clear();
}

void commitAll(std::initializer_list<OutputFile*> list) {
  std::vector<OutputFile*> outputs;
  for (OutputFile* output : list) {
    if (output != nullptr) outputs.push_back(output);
  }
  // The files before standard output, so that what is still held for it is
  // not written when a file cannot be completed.
  std::vector<OutputFile*> named;
  for (OutputFile* output : outputs) {
    if (output->kind_ == OutputFile::Kind::direct) continue;
    output->finish();
    named.push_back(output);
  }
  for (OutputFile* output : outputs) {
    if (output->kind_ == OutputFile::Kind::direct) output->finish();
  }
  if (named.empty()) return;
  // The first listed (the table a script reads) takes its name last: while
  // it is an earlier run's, the others may be this run's, but once it is
  // this run's, so is every other.
  std::rotate(named.begin(), named.begin() + 1, named.end());
  std::vector<std::string> directories;
  for (const OutputFile* output : named) {
    const std::string directory = directoryOf(output->path_);
    if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
      directories.push_back(directory);
    }
  }
  const char* hold = std::getenv("COAX_TEST_HOLD_NAMES");
  // Another run giving names in these directories gives all of its own
  // first; a signal while this run waits for it still ends this one.
  const DirectoryLocks locks(directories);
  std::unique_lock<std::mutex> lock = detail::namingLock();
  detail::beginCommit();
  std::vector<OutputFile::Staged> staged = OutputFile::stageAll(named);
  OutputFile::giveNames(staged, hold);
  lock.unlock();
  for (const std::string& directory : directories) syncDirectory(directory);
}

void tellNamesGiven(std::string_view program, std::initializer_list<const OutputFile*> outputs) {
  if (::isatty(STDERR_FILENO) != 1) return;
  std::vector<std::string_view> names;
  for (const OutputFile* output : outputs) {
    if (output != nullptr && output->takesName()) names.emplace_back(output->path());
  }
  if (names.empty()) return;
  std::string line(program);
  line += ": wrote ";
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) line += k + 1 == names.size() ? " and " : ", ";
    line += names[k];
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool isSameFile(const std::string& a, const std::string& b) {
  if (a == standardOutputName || b == standardOutputName) return false;
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace coax::files
