// Runs the real coaxstress executable as a user's script would: in a fresh
// directory, with given bytes on standard input, collecting the exact bytes
// it writes, its exit code and the files it leaves.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace coax::testing {

// A temporary directory that is removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Regular files below the directory, by relative path, with their bytes
  // (none from a directory the test cannot read).
  std::map<std::string, std::string> files() const;
  void writeFile(const std::string& relativePath, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

struct RunOptions {
  std::string input;                        // standard input bytes
  std::optional<std::string> stdinPath;     // or standard input opened from this path
  std::optional<std::string> stdoutPath;    // e.g. /dev/full instead of a pipe
  bool closeStdout = false;                 // standard output a pipe already closed
  std::optional<rlim_t> openFileLimit;      // RLIMIT_NOFILE
  std::optional<rlim_t> fileSizeLimit;      // RLIMIT_FSIZE, bytes
  std::optional<rlim_t> addressSpaceLimit;  // RLIMIT_AS, bytes
  bool unprivileged = false;                // drop root rights before the run
  std::chrono::milliseconds timeout{10000};
  std::string executable;              // empty: the coaxstress under test
  std::vector<std::string> arguments;  // command-line arguments
  bool captureStderr = false;          // standard error into errorOutput
};

struct RunResult {
  std::string output;       // standard output, byte for byte
  std::string errorOutput;  // standard error, when captured
  int exitCode = -1;        // -1 when ended by a signal
  int signal = 0;           // the signal that ended it, or 0
  bool timedOut = false;
  std::map<std::string, std::string> files;  // left in the directory
};

RunResult runProgram(const ScratchDirectory& directory, const RunOptions& options);
RunResult runProgram(const ScratchDirectory& directory, const std::string& input);

// The program under a pseudo-terminal, for what only a terminal shows:
// prompts delivered while the program waits, and Ctrl-C.
class TerminalSession {
 public:
  explicit TerminalSession(const ScratchDirectory& directory);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Reads the terminal until its text ends with `ending`; false on timeout.
  bool waitForOutputEnding(const std::string& ending,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10));
  void type(const std::string& bytes);
  // Waits for the program to end; returns the exit code, -1 if killed.
  int wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  const std::string& output() const { return output_; }

 private:
  bool readSome(std::chrono::milliseconds timeout);

  int master_ = -1;
  int pid_ = -1;
  std::string output_;
};

std::string executablePath();

// The bytes of a file; empty when it cannot be read.
std::string fileBytes(const std::filesystem::path& path);

}  // namespace coax::testing
