// The yardstick for what a run cannot do without: it reads its standard
// input to the end, writes the very transcript that coaxstress writes for
// one example answer file and creates the same three result files with the
// same bytes, one write each, and does nothing else. Built once for each
// example, with the bytes that coaxstress wrote at build time.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>

namespace {

struct ResultFile {
  const char* name;
  std::size_t size;
  const unsigned char* bytes;
};

#include EXAMPLE_RUN

bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main() {
  char buffer[65536];
  while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  if (!writeAll(STDOUT_FILENO, transcript, sizeof transcript)) return 1;
  for (const ResultFile& file : resultFiles) {
    const int fd = ::open(file.name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || !writeAll(fd, file.bytes, file.size) || ::close(fd) != 0) return 1;
  }
  return 0;
}
