#include "textio/text_stream.h"

namespace coax {

int MemorySource::peek() {
  if (position_ >= bytes_.size()) return endOfInput;
  return static_cast<unsigned char>(bytes_[position_]);
}

int MemorySource::next() {
  const int byte = peek();
  if (byte != endOfInput) ++position_;
  return byte;
}

}  // namespace coax
