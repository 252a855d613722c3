// An output file written as the study runs that appears whole or not at
// all: the bytes go to a temporary file beside the target, which takes the
// target's name only once every byte is written and flushed to storage.
// "-" is standard output, written directly.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace coax::study {

// What() is one line: "cannot write FILE: reason".
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StreamedOutput {
 public:
  explicit StreamedOutput(std::string path);
  // Removes the temporary file unless commit() has put it in place.
  ~StreamedOutput();
  StreamedOutput(const StreamedOutput&) = delete;
  StreamedOutput& operator=(const StreamedOutput&) = delete;

  // Held and handed to the system a megabyte at a time.
  void write(std::string_view bytes);
  void commit();

 private:
  void flush();
  [[noreturn]] void fail(int error) const;

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  std::string held_;
};

}  // namespace coax::study
