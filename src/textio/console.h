// The process console: standard output with its held text, standard input,
// and the guards a run needs (interrupts, broken pipes).
//
// Console text is held and delivered in one write whenever the program is
// about to wait for input, at every stop and at the end, so a prompt is
// always visible before its answer is awaited.
#pragma once

#include <cstddef>
#include <string_view>

#include "textio/text_stream.h"

namespace coax {

class ConsoleOutput final : public TextSink {
 public:
  static constexpr std::size_t capacity = 1 << 16;

  explicit ConsoleOutput(int fd);
  ~ConsoleOutput() override;
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  void put(std::string_view text) override;
  // Hands all held text to the operating system; a failure is fatal (101).
  void deliver();
};

class ConsoleInput final : public TextSource {
 public:
  ConsoleInput(int fd, ConsoleOutput& output);

 private:
  int peekByte() override;
  int nextByte() override;
  bool fill();

  int fd_;
  ConsoleOutput& output_;
  unsigned char buffer_[4096];
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

// For the life of a run: keeps a closed pipe or a file-size limit from
// killing the process (the write fails instead) and ends the run with 255 on
// Ctrl-C (unless the run started with interrupts ignored).
void installRunGuards();

// Ends the run with 255 when Ctrl-C was pressed outside console work; for
// the other waits of a run (creating a result file that blocks).
void endIfInterrupted();

// Delivery of the held console text that is safe in a signal handler and
// never ends the run; returns whether all of it was written.
bool deliverHeldConsoleText() noexcept;

}  // namespace coax
