#include "textio/text_stream.h"

namespace coax {

int MemorySource::peekByte() {
  if (position_ >= bytes_.size()) return endOfInput;
  return static_cast<unsigned char>(bytes_[position_]);
}

int MemorySource::nextByte() {
  const int byte = peekByte();
  if (byte != endOfInput) ++position_;
  return byte;
}

}  // namespace coax
