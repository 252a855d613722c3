#include "support/process_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace coax::testing {
namespace {

using Clock = std::chrono::steady_clock;

void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

void setLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  setrlimit(resource, &limit);
}

constexpr uid_t unprivilegedAccount = 65534;

void dropRootRights() {
  if (geteuid() != 0) return;
  if (setgroups(0, nullptr) != 0 || setgid(unprivilegedAccount) != 0 ||
      setuid(unprivilegedAccount) != 0) {
    _exit(126);
  }
}

// Root may run the suite from a build tree that the unprivileged account
// cannot enter (a clone below a 0700 home directory); a program started
// there after dropping root's rights could not even be executed. So such a
// run starts a copy of the program from a directory of root's own that every
// account can enter, made once per program and removed when the tests end.
class ReachableCopies {
 public:
  ~ReachableCopies() {
    // A forked test child that ends through exit() must not take the copies
    // away from its parent.
    if (directory_.empty() || getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::string copyOf(const std::string& program) {
    const std::lock_guard<std::mutex> hold(lock_);
    auto found = copies_.find(program);
    if (found != copies_.end()) return found->second;
    namespace fs = std::filesystem;
    if (directory_.empty())
      directory_ = reachableDirectory(fs::temp_directory_path() / "coaxstress-programs-XXXXXX");
    const fs::path slot = reachableDirectory(directory_ / "XXXXXX");
    const fs::path copy = slot / fs::path(program).filename();
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copies_.emplace(program, copy.string()).first->second;
  }

 private:
  static std::filesystem::path reachableDirectory(const std::filesystem::path& pattern) {
    std::string name = pattern.string();
    if (mkdtemp(name.data()) == nullptr) fail("mkdtemp");
    // Owned by root and not writable by others, so nobody can swap the copy.
    if (chmod(name.c_str(), 0755) != 0) fail("chmod");
    return name;
  }

  std::mutex lock_;
  const pid_t owner_ = getpid();
  std::filesystem::path directory_;
  std::map<std::string, std::string> copies_;
};

std::string programToStart(const RunOptions& options) {
  const std::string program = options.executable.empty() ? executablePath() : options.executable;
  if (!options.unprivileged || geteuid() != 0) return program;
  static ReachableCopies copies;
  return copies.copyOf(program);
}

// The argument vector is made before fork: a child of a process with other
// threads must not allocate before exec, or it may wait for ever on a lock
// some other thread held.
class ArgumentVector {
 public:
  ArgumentVector(const std::string& executable, const std::vector<std::string>& arguments)
      : strings_{executable} {
    strings_.insert(strings_.end(), arguments.begin(), arguments.end());
    for (std::string& text : strings_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
  }
  char* const* data() const { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// The program starts with standard input, output and error only, whatever
// descriptors the test process inherited, so limits count its own files.
[[noreturn]] void execProgram(const ArgumentVector& argv) {
  close_range(3, ~0u, 0);
  execv(argv.data()[0], argv.data());
  _exit(127);
}

std::string readAll(int fd) {
  std::string text;
  char buffer[65536];
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(count));
  return text;
}

void decodeStatus(int status, RunResult& result) {
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

std::string executablePath() { return COAXSTRESS_EXECUTABLE; }

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "coaxstress-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  path_ = pattern;
  // Open to every user, so that a run without root rights can work here.
  std::filesystem::permissions(path_, std::filesystem::perms::all);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Make everything removable again, whatever a test did to it.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> ScratchDirectory::files() const {
  std::map<std::string, std::string> found;
  // A directory a test made unreadable is passed over, not a failure.
  const auto options = std::filesystem::directory_options::skip_permission_denied;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, options)) {
    if (!entry.is_regular_file()) continue;
    found[std::filesystem::relative(entry.path(), path_).string()] = fileBytes(entry.path());
  }
  return found;
}

void ScratchDirectory::writeFile(const std::string& relativePath, const std::string& bytes) const {
  std::ofstream stream(path_ / relativePath, std::ios::binary | std::ios::trunc);
  stream << bytes;
}

RunResult runProgram(const ScratchDirectory& directory, const std::string& input) {
  RunOptions options;
  options.input = input;
  return runProgram(directory, options);
}

RunResult runProgram(const ScratchDirectory& directory, const RunOptions& options) {
  // Standard input comes from a file, so the program meets the real end of
  // input however much it reads ahead.
  const std::filesystem::path inputPath =
      directory.path().parent_path() / (directory.path().filename().string() + ".stdin");
  {
    std::ofstream stream(inputPath, std::ios::binary | std::ios::trunc);
    stream << options.input;
  }
  int outputPipe[2];
  if (pipe(outputPipe) != 0) fail("pipe");
  // Standard error goes to a file, so a chatty program can never block on it.
  const std::filesystem::path errorPath =
      directory.path().parent_path() / (directory.path().filename().string() + ".stderr");
  const ArgumentVector argv(programToStart(options), options.arguments);
  const pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    if (chdir(directory.path().c_str()) != 0) _exit(125);
    const int inputFd =
        open(options.stdinPath ? options.stdinPath->c_str() : inputPath.c_str(), O_RDONLY);
    dup2(inputFd, STDIN_FILENO);
    close(inputFd);
    if (options.stdoutPath) {
      const int fd = open(options.stdoutPath->c_str(), O_WRONLY);
      dup2(fd, STDOUT_FILENO);
      close(fd);
    } else {
      dup2(outputPipe[1], STDOUT_FILENO);
    }
    close(outputPipe[0]);
    close(outputPipe[1]);
    if (options.closeStdout) {
      // A pipe whose reader is gone: every write to it fails.
      int closed[2];
      if (pipe(closed) == 0) {
        close(closed[0]);
        dup2(closed[1], STDOUT_FILENO);
        close(closed[1]);
      }
    }
    if (options.captureStderr) {
      const int fd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
    signal(SIGPIPE, SIG_DFL);
    if (options.openFileLimit) setLimit(RLIMIT_NOFILE, *options.openFileLimit);
    if (options.fileSizeLimit) setLimit(RLIMIT_FSIZE, *options.fileSizeLimit);
    if (options.addressSpaceLimit) setLimit(RLIMIT_AS, *options.addressSpaceLimit);
    if (options.unprivileged) dropRootRights();
    execProgram(argv);
  }
  close(outputPipe[1]);

  RunResult result;
  const auto deadline = Clock::now() + options.timeout;
  char buffer[65536];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd watch{outputPipe[0], POLLIN, 0};
    if (poll(&watch, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t count = read(outputPipe[0], buffer, sizeof buffer);
    if (count <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(count));
  }
  close(outputPipe[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  decodeStatus(status, result);
  std::filesystem::remove(inputPath);
  if (options.captureStderr) {
    const int fd = open(errorPath.c_str(), O_RDONLY);
    if (fd >= 0) {
      result.errorOutput = readAll(fd);
      close(fd);
    }
    std::filesystem::remove(errorPath);
  }
  result.files = directory.files();
  return result;
}

TerminalSession::TerminalSession(const ScratchDirectory& directory) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("posix_openpt");
  const std::string slaveName = ptsname(master_);
  const ArgumentVector argv(executablePath(), {});
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0) _exit(125);
    // Bytes pass unchanged both ways, but Ctrl-C still interrupts.
    termios mode{};
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    mode.c_lflag |= ISIG;
    tcsetattr(slave, TCSANOW, &mode);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    if (slave > STDOUT_FILENO) close(slave);
    close(master_);
    if (chdir(directory.path().c_str()) != 0) _exit(125);
    signal(SIGINT, SIG_DFL);
    execProgram(argv);
  }
}

TerminalSession::~TerminalSession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool TerminalSession::readSome(std::chrono::milliseconds timeout) {
  pollfd watch{master_, POLLIN, 0};
  if (poll(&watch, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t count = read(master_, buffer, sizeof buffer);
  if (count <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(count));
  return true;
}

bool TerminalSession::waitForOutputEnding(const std::string& ending,
                                          std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!output_.ends_with(ending)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    readSome(left);
  }
  return true;
}

void TerminalSession::type(const std::string& bytes) {
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    fail("write");
}

int TerminalSession::wait(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (Clock::now() > deadline) return -2;
    readSome(std::chrono::milliseconds(20));
  }
  while (readSome(std::chrono::milliseconds(0))) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace coax::testing
