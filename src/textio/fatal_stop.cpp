#include "textio/fatal_stop.h"

extern "C" const char __executable_start[];

namespace coax {

void formatFaultAddress(std::uintptr_t address, char (&text)[10]) {
  static constexpr char hex[] = "0123456789ABCDEF";
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(__executable_start);
  const auto offset = static_cast<std::uint32_t>(address - base);
  for (int i = 0; i < 8; ++i) {
    const int position = i < 4 ? i : i + 1;
    text[position] = hex[(offset >> (28 - 4 * i)) & 0xFu];
  }
  text[4] = ':';
  text[9] = '\0';
}

FatalMessage fatalMessage(int code, std::uintptr_t address) noexcept {
  FatalMessage message{"Runtime error 000 at XXXX:XXXX.\r\n"};
  message.text[14] = static_cast<char>('0' + code / 100 % 10);
  message.text[15] = static_cast<char>('0' + code / 10 % 10);
  message.text[16] = static_cast<char>('0' + code % 10);
  char location[10];
  formatFaultAddress(address, location);
  for (int i = 0; i < 9; ++i) message.text[21 + i] = location[i];
  return message;
}

}  // namespace coax
