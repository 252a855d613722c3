#include "textio/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "textio/fatal_stop.h"
#include "textio/text_writer.h"

extern "C" const char __executable_start[];

namespace coax {
namespace {

class Pipe {
 public:
  Pipe() {
    if (pipe2(fds_, O_NONBLOCK) != 0) ADD_FAILURE() << "pipe2";
  }
  ~Pipe() {
    closeReader();
    closeWriter();
  }
  int reader() const { return fds_[0]; }
  int writer() const { return fds_[1]; }
  void closeReader() {
    if (fds_[0] >= 0) close(fds_[0]);
    fds_[0] = -1;
  }
  void closeWriter() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }
  std::string drain() const {
    std::string text;
    char buffer[256];
    ssize_t count;
    while ((count = read(fds_[0], buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(count));
    return text;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(Console, HeldTextIsDeliveredBeforeInputIsAwaited) {
  Pipe output;
  Pipe input;
  ConsoleOutput out(output.writer());
  ConsoleInput in(input.reader(), out);
  writeText(out, "Enter a number ");
  EXPECT_EQ(output.drain(), "");  // held while the program works

  const std::string answer = "12\r\n";
  ASSERT_EQ(write(input.writer(), answer.data(), answer.size()), 4);
  input.closeWriter();
  EXPECT_EQ(in.next(), '1');
  EXPECT_EQ(output.drain(), "Enter a number ");
  EXPECT_EQ(in.next(), '2');
  EXPECT_EQ(in.next(), '\r');
  EXPECT_EQ(in.next(), '\n');
  EXPECT_EQ(in.peek(), TextSource::endOfInput);
  EXPECT_EQ(in.next(), TextSource::endOfInput);  // the end, once reached, stays
}

TEST(Console, TextLongerThanTheHoldIsDeliveredWhole) {
  char path[] = "/tmp/coaxconsole-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  {
    ConsoleOutput out(fd);
    const std::string line(1000, 'x');
    for (int i = 0; i < 200; ++i) writeText(out, line);
    out.deliver();
  }
  EXPECT_EQ(lseek(fd, 0, SEEK_END), 200000);
  close(fd);
  unlink(path);
}

TEST(Console, FailedReadCountsAsTheEndOfInput) {
  Pipe output;
  ConsoleOutput out(output.writer());
  const int directory = open("/", O_RDONLY | O_DIRECTORY);
  ConsoleInput in(directory, out);
  EXPECT_EQ(in.peek(), TextSource::endOfInput);
  close(directory);
}

TEST(Console, FailedDeliveryEndsTheRunWith101) {
  EXPECT_EXIT(
      {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        const int full = open("/dev/full", O_WRONLY);
        ConsoleOutput out(full);
        writeText(out, "text");
        out.deliver();
        _exit(0);
      },
      testing::ExitedWithCode(exitcode::diskWriteError), "");
}

TEST(FatalStop, AddressIsTheOffsetInTheProgramInHexadecimal) {
  const auto base = reinterpret_cast<std::uintptr_t>(__executable_start);
  char text[10];
  formatFaultAddress(base + 0x1A2B3C4Du, text);
  EXPECT_STREQ(text, "1A2B:3C4D");
  formatFaultAddress(base + 0x9Fu, text);
  EXPECT_STREQ(text, "0000:009F");
}

TEST(FatalStop, DeliversHeldTextThenTheMessage) {
  EXPECT_EXIT(
      {
        char path[] = "/tmp/coaxfatal-XXXXXX";
        const int fd = mkstemp(path);
        dup2(fd, STDOUT_FILENO);
        ConsoleOutput out(STDOUT_FILENO);
        writeText(out, "Enter ");
        char location[10];
        formatFaultAddress(reinterpret_cast<std::uintptr_t>(__executable_start) + 0x1234, location);
        // The child reports through its exit code whether the file holds
        // exactly the held text and the message.
        if (fork() == 0)
          runtimeErrorAt(3, reinterpret_cast<std::uintptr_t>(__executable_start) + 0x1234);
        int status = 0;
        wait(&status);
        char bytes[128] = {};
        const ssize_t count = pread(fd, bytes, sizeof bytes - 1, 0);
        unlink(path);
        const std::string expected =
            std::string("Enter Runtime error 003 at ") + location + ".\r\n";
        _exit(WEXITSTATUS(status) == 3 && count > 0 && std::string(bytes) == expected ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace coax
