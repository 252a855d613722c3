// A result file: created with open(2) (replacing a file of the same name:
// locked exclusively, then emptied), its text handed to the system as its
// writer gives it. Every failure ends the run through the fatal stop with
// the code that fits the system's error.
#pragma once

#include <string>
#include <string_view>

namespace coax {

// The descriptor of a result file, for a writer that holds the text itself.
class ResultFile {
 public:
  ResultFile() = default;
  // A file still open here is closed as it is.
  ~ResultFile();
  ResultFile(const ResultFile&) = delete;
  ResultFile& operator=(const ResultFile&) = delete;

  // Creates the file empty; fatal (3, 4, 5, ...) when it cannot be created.
  void create(const std::string& name);
  // Hands the bytes to the system; fatal (101, ...) when they cannot all be
  // written.
  void write(std::string_view bytes);
  // Fatal (101, ...) when the system reports the close as failed.
  void close();

 private:
  int fd_ = -1;
};

}  // namespace coax
