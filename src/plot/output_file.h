// Output that appears whole or not at all: the bytes go to a temporary file
// in the target's directory, which replaces the target only once every byte
// has been written and flushed to the storage.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace coax::plot {

// An output that cannot be written; what() is one line of text.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The name that stands for standard output.
inline constexpr std::string_view standardOutputName = "-";

class PendingFile {
 public:
  // Writes the bytes to a temporary file beside `path`; for "-" keeps them
  // for standard output. Refuses a target that exists and is no regular file.
  PendingFile(std::string path, std::string bytes);
  // Removes the temporary file unless commit() has put it in place.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  void commit();

 private:
  std::string path_;
  std::string temporary_;
  std::string bytes_;  // held for standard output only
};

}  // namespace coax::plot
