#include "textio/text_writer.h"

#include <charconv>
#include <string>

namespace coax {

void writeText(TextSink& sink, std::string_view text, int width) {
  if (static_cast<long>(text.size()) >= width) {
    sink.put(text);
    return;
  }
  std::string padded(static_cast<std::size_t>(width) - text.size(), ' ');
  padded.append(text);
  sink.put(padded);
}

void writeInteger(TextSink& sink, long value, int width) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  writeText(sink, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), width);
}

void writeReal(TextSink& sink, Real value, int width) {
  const RealText text = realText(value, width);
  if (static_cast<long>(text.length) < width) {
    writeText(sink, "", width - static_cast<int>(text.length));
  }
  sink.put(text.view());
}

void writeLineEnd(TextSink& sink) { sink.put(lineEnd); }

}  // namespace coax
