#include "app/information.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "textio/exit_codes.h"

namespace coax {
namespace {

constexpr std::string_view usage =
    "Usage: coaxstress < ANSWERS\n"
    "\n"
    "Computes the radial, hoop and axial stress in 2 to 10 coaxial cylinders of\n"
    "transversely isotropic materials, from a temperature change and applied axial\n"
    "and radial stress, and writes them to three result files (PREFIX.rad,\n"
    "PREFIX.hoo, PREFIX.axi).\n"
    "\n"
    "The program asks its questions on standard output and reads the answers, one\n"
    "per line, from standard input: type them, or feed an answers file.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The manual: man coaxstress\n";

constexpr std::string_view version = "coaxstress " COAXSTRESS_VERSION "\n";

int show(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return exitcode::diskWriteError;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return exitcode::success;
}

}  // namespace

std::optional<int> answerInformationRequest(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") return show(usage);
    if (argument == "--version") return show(version);
  }
  return std::nullopt;
}

}  // namespace coax
