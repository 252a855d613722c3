#include "model/cylinder_system.h"

#include <algorithm>

namespace coax {

void ShortText::assign(std::string_view text) {
  length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), maxTextLength));
  chars.fill('\0');
  std::copy_n(text.data(), length, chars.data());
}

}  // namespace coax
