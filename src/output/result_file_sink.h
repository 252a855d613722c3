// A result file as a text sink: created with open(2) (replacing a file of the
// same name: locked exclusively, then emptied), its text held and handed to the system in blocks of
// 64 KiB and at close. Every failure ends the run through the fatal stop with the code that fits
// the system's error.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "textio/text_stream.h"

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

class ResultFileSink final : public TextSink {
 public:
  static constexpr std::size_t blockSize = std::size_t{1} << 16;

  ResultFileSink() = default;
  // A file still open here is abandoned: its held text is lost, as after a
  // fatal stop.
  ~ResultFileSink() override = default;
  ResultFileSink(const ResultFileSink&) = delete;
  ResultFileSink& operator=(const ResultFileSink&) = delete;

  // Creates the file empty; fatal (3, 4, 5, ...) when it cannot be created.
  void create(const std::string& name);
  void put(std::string_view text) override;
  // Hands over the held text and closes; fatal (101, ...) when that fails.
  void close();

 private:
  ResultFile file_;
  std::size_t held_ = 0;
  std::array<char, blockSize> bytes_;  // not cleared: only what was put is written
};

}  // namespace coax
