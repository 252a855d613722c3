// The one small text-stream layer between the program and its console and
// files. Writers and readers talk to these interfaces only, so a test can
// drive them over memory or pipes exactly as the program drives a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace coax {

// Where text goes. A sink that cannot complete a write ends the run itself
// through the fatal stop, so callers never see a failure.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void put(std::string_view text) = 0;
};

// Where answers come from, one byte at a time. A source reports the end of
// input as endOfInput, and keeps reporting it once it has been reached.
class TextSource {
 public:
  static constexpr int endOfInput = -1;
  virtual ~TextSource() = default;

  int peek() {  // the next byte (0..255) without consuming it
    settleLineEnd();
    return peekByte();
  }
  int next() {  // the next byte, consumed
    settleLineEnd();
    return nextByte();
  }

  // A line has just ended at a CR. An LF right after it belongs to the same
  // line end, but looking for it now would wait for the user's next
  // keystroke, so it is skipped when the next byte is wanted.
  void lineEndedAtCarriageReturn() { lineFeedMayFollow_ = true; }

 protected:
  virtual int peekByte() = 0;
  virtual int nextByte() = 0;

 private:
  void settleLineEnd() {
    if (!lineFeedMayFollow_) return;
    lineFeedMayFollow_ = false;
    if (peekByte() == '\n') nextByte();
  }

  bool lineFeedMayFollow_ = false;
};

class MemorySink final : public TextSink {
 public:
  void put(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class MemorySource final : public TextSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  // The bytes not yet consumed (an LF that ends a CR line end included).
  std::string_view rest() const { return std::string_view(bytes_).substr(position_); }

 private:
  int peekByte() override;
  int nextByte() override;

  std::string bytes_;
  std::size_t position_ = 0;
};

// The console of a run: where prompts go and answers come from.
struct Console {
  TextSource& in;
  TextSink& out;
};

}  // namespace coax
