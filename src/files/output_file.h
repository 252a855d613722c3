// Outputs that appear whole or not at all, and a set of them all or none.
//
// A file is written without a name (an O_TMPFILE file in its directory, or
// where the file system refuses that, a temporary name beside it that is
// removed on any ordinary end and on the signals endOnSignals() handles),
// synced, and only then given its name. Standard output ("-"), a device and
// a FIFO have no name to give: they are written as the bytes come.
#pragma once

#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace coax::files {

// The name that stands for standard output.
inline constexpr std::string_view standardOutputName = "-";

// what() is one line: "cannot write FILE: reason" ("standard output" for -).
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The reader of standard output or of a FIFO has gone (EPIPE): not a fault
// of the run to report, but the end a reader such as `head` asks for.
class ClosedPipe : public OutputError {
 public:
  using OutputError::OutputError;
};

class OutputFile {
 public:
  // Opens the output (a FIFO waits here for its reader). Refuses a
  // directory; a symbolic link is replaced, not written through.
  explicit OutputFile(std::string path);
  // An output that was not committed leaves no name behind.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Held and handed to the system a megabyte at a time.
  void write(std::string_view bytes);
  // What is held, then these, in order and without copying them: for
  // pieces made elsewhere of a size worth a call to the system.
  void write(std::span<const std::string_view> pieces);
  const std::string& path() const { return path_; }
  // A file that takes its name at commitAll: not standard output, a device
  // or a FIFO.
  bool takesName() const { return kind_ != Kind::direct; }

 private:
  enum class Kind { direct, unnamed, temporary };
  struct Staged;

  friend void commitAll(std::initializer_list<OutputFile*> outputs);
  void flush();
  void finish();
  // A name to be renamed from, or the target's own where it is free and
  // mayTakeTarget.
  void stage(Staged& staged, bool mayTakeTarget);
  // Each output a name to take the target's from, in order; all or none.
  static std::vector<Staged> stageAll(const std::vector<OutputFile*>& named);
  // The renames, back to back; on a failure the names not yet given are
  // taken back and OutputError is thrown.
  static void giveNames(std::vector<Staged>& staged, const char* hold);
  // Takes back the names that staged[first...] gave; a named temporary
  // stays for its output to remove.
  static void takeBackNames(const std::vector<Staged>& staged, std::size_t first);
  // Named: nothing is left for the destructor to close or remove.
  void settle();
  [[noreturn]] void fail(int error) const;

  std::string path_;
  Kind kind_ = Kind::direct;
  int fd_ = -1;
  std::string temporary_;  // the named temporary's name
  std::string held_;
};

// Writes out and syncs every output first, then gives each file its name,
// the renames back to back and the first output's last: while it is an
// earlier run's the others may be this run's, never the other way round.
// The names are given under DirectoryLocks on the outputs' directories, so
// that two runs writing the same files give theirs one set after the other;
// waiting for another run, the program still ends on a signal. From the
// moment the locks are held, a signal that endOnSignals() handles no longer
// ends the program (it ends as it would have). When anything fails before
// the names are given, no existing file has changed and OutputError is
// thrown; the outputs then leave nothing when destroyed. Null entries are
// skipped.
void commitAll(std::initializer_list<OutputFile*> outputs);

// Where standard error is a terminal, one line there for the outputs that
// took a file's name, in order: "PROGRAM: wrote A, B and C"; nothing where
// it is not (a script's log keeps to what went wrong) or where none did.
// Null entries are skipped.
void tellNamesGiven(std::string_view program, std::initializer_list<const OutputFile*> outputs);

// Whether both names exist and are one file (the same device and inode),
// however they are spelt: "./s.toml", a symbolic link or a hard link.
bool isSameFile(const std::string& a, const std::string& b);

}  // namespace coax::files
