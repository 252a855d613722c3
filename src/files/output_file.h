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

namespace coax::files {

// The name that stands for standard output.
inline constexpr std::string_view standardOutputName = "-";

// what() is one line: "cannot write FILE: reason" ("standard output" for -).
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

 private:
  enum class Kind { direct, unnamed, temporary };
  struct Staged;

  friend void commitAll(std::initializer_list<OutputFile*> outputs);
  void flush();
  void finish();
  void stage(Staged& staged);
  [[noreturn]] void fail(int error) const;

  std::string path_;
  Kind kind_ = Kind::direct;
  int fd_ = -1;
  std::string temporary_;  // the named temporary's name
  std::string held_;
};

// Writes out and syncs every output first, then gives each file its name.
// When anything fails before the names are given, no existing file has
// changed and OutputError is thrown; the outputs then leave nothing when
// destroyed. A signal that endOnSignals() handles waits until the names are
// given. Null entries are skipped.
void commitAll(std::initializer_list<OutputFile*> outputs);

// Whether both names exist and are one file (the same device and inode),
// however they are spelt: "./s.toml", a symbolic link or a hard link.
bool isSameFile(const std::string& a, const std::string& b);

}  // namespace coax::files
