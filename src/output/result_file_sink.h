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

class ResultFileSink final : public TextSink {
 public:
  static constexpr std::size_t blockSize = std::size_t{1} << 16;

  ResultFileSink() = default;
  // A file still open here is abandoned: its held text is lost, as after a
  // fatal stop.
  ~ResultFileSink() override;
  ResultFileSink(const ResultFileSink&) = delete;
  ResultFileSink& operator=(const ResultFileSink&) = delete;

  // Creates the file empty; fatal (3, 4, 5, ...) when it cannot be created.
  void create(const std::string& name);
  void put(std::string_view text) override;
  // Hands over the held text and closes; fatal (101, ...) when that fails.
  void close();

 private:
  int fd_ = -1;
  std::size_t held_ = 0;
  std::array<char, blockSize> bytes_;  // not cleared: only what was put is written
};

}  // namespace coax
