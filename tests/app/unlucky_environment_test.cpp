// Runs in the environments a parent process can leave behind: descriptors
// that do not block, several runs sharing a prefix, a result name that is a
// FIFO, a small stack, an interrupt the parent ignores; and the two requests
// every command answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process_runner.h"

extern char** environ;

namespace coax {
namespace {

using namespace std::chrono_literals;
using testing::RunOptions;
using testing::ScratchDirectory;

std::string defaultRun(int points, int temperatureChange, const std::string& prefix) {
  return std::to_string(points) + "\r\nY\r\n" + std::to_string(temperatureChange) +
         "\r\n0\r\n0\r\n" + prefix + "\r\n";
}

// Starts coaxstress in `directory` with the given descriptors as standard
// input and output; nothing else is inherited (every other descriptor of the
// test is close-on-exec or closed by the file actions).
pid_t spawnProgram(const std::filesystem::path& directory, int in, int out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  const std::string executable = testing::executablePath();
  char* argv[] = {const_cast<char*>(executable.c_str()), nullptr};
  pid_t pid = -1;
  const int error = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

int waitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// False once the reader is gone (the test ignores SIGPIPE for this).
bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

std::string readUntilEnd(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

// The ten-cylinder example: its transcript is longer than the smallest pipe.
std::string tenCylinderAnswers(const std::string& prefix) {
  std::string answers =
      testing::fileBytes(std::filesystem::path(COAX_SOURCE_DIR) / "examples/ten_cylinders.txt");
  const auto last = answers.find_last_of('\n', answers.size() - 2);
  return answers.substr(0, last + 1) + prefix + "\r\n";
}

TEST(UnluckyEnvironment, NonBlockingStandardInputAndOutputWaitInsteadOfEnding) {
  ScratchDirectory reference;
  const std::string answers = tenCylinderAnswers("ten");
  const auto expected = testing::runProgram(reference, answers);
  ASSERT_EQ(expected.exitCode, 0);
  ASSERT_GT(expected.output.size(), 4096u);

  ScratchDirectory directory;
  int input[2], output[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  // The program's ends do not block, and its output pipe holds one page.
  fcntl(input[0], F_SETFL, O_NONBLOCK);
  fcntl(output[1], F_SETFL, O_NONBLOCK);
  fcntl(output[1], F_SETPIPE_SZ, 4096);
  const pid_t pid = spawnProgram(directory.path(), input[0], output[1]);
  ::close(input[0]);
  ::close(output[1]);
  ASSERT_GT(pid, 0);
  // Answers come in pieces with pauses, and the output is left unread for a
  // while, so the program meets both "not yet" answers.
  std::this_thread::sleep_for(200ms);
  signal(SIGPIPE, SIG_IGN);
  std::thread typist([&] {
    for (std::size_t at = 0; at < answers.size(); at += 7) {
      if (!writeAll(input[1], answers.substr(at, 7))) break;
      std::this_thread::sleep_for(2ms);
    }
    ::close(input[1]);
  });
  const std::string transcript = readUntilEnd(output[0]);
  typist.join();
  ::close(output[0]);
  EXPECT_EQ(waitForExit(pid), 0);
  EXPECT_EQ(transcript, expected.output);
  EXPECT_EQ(directory.files(), expected.files);
}

// Every file is the table of the run that locked it last, and the three of a
// prefix are the same run's.
TEST(UnluckyEnvironment, ConcurrentRunsIntoOnePrefixLeaveOneRunsFiles) {
  constexpr int runs = 12;
  std::vector<std::map<std::string, std::string>> expected(runs);
  std::vector<std::string> answers(runs);
  for (int k = 0; k < runs; ++k) {
    // Different lengths, so that a table followed by another's tail shows.
    answers[k] = defaultRun(2 + 2 * k, -100 * (k + 1), "shared");
    ScratchDirectory alone;
    const auto result = testing::runProgram(alone, answers[k]);
    ASSERT_EQ(result.exitCode, 0);
    expected[k] = result.files;
  }
  for (int round = 0; round < 5; ++round) {
    ScratchDirectory directory;
    std::vector<pid_t> pids;
    for (int k = 0; k < runs; ++k) {
      const std::string name = "answers" + std::to_string(k);
      directory.writeFile(name, answers[k]);
      const int in = ::open((directory.path() / name).c_str(), O_RDONLY | O_CLOEXEC);
      const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      pids.push_back(spawnProgram(directory.path(), in, out));
      ::close(in);
      ::close(out);
    }
    for (pid_t pid : pids) EXPECT_EQ(waitForExit(pid), 0);
    std::map<std::string, std::string> left;
    for (const char* extension : {".rad", ".hoo", ".axi"}) {
      left[std::string("shared") + extension] =
          testing::fileBytes(directory.path() / ("shared" + std::string(extension)));
    }
    bool matched = false;
    for (int k = 0; k < runs && !matched; ++k) matched = left == expected[k];
    EXPECT_TRUE(matched) << "round " << round << ": the files are not one run's\n"
                         << left["shared.rad"];
  }
}

TEST(UnluckyEnvironment, CtrlCWhileCreatingAResultFileThatIsAFifoEndsWith255) {
  ScratchDirectory directory;
  ASSERT_EQ(mkfifo((directory.path() / "pipe.rad").c_str(), 0666), 0);
  testing::TerminalSession session(directory);
  ASSERT_TRUE(session.waitForOutputEnding("(2 to 30) "));
  session.type("10\r");
  ASSERT_TRUE(session.waitForOutputEnding("(Y/N)  "));
  session.type("Y\r-1000\r0\r0\r");
  ASSERT_TRUE(session.waitForOutputEnding("Enter prefix for these data files "));
  session.type("pipe\r");
  // The run now waits for a reader of the FIFO.
  std::this_thread::sleep_for(300ms);
  session.type("\x03");
  EXPECT_EQ(session.wait(), 255);
}

// The file stage used to hold its three 64 KiB buffers on the stack.
TEST(UnluckyEnvironment, ASmallStackIsEnough) {
  ScratchDirectory directory;
  RunOptions options;
  options.input = tenCylinderAnswers("small");
  options.executable = "/bin/sh";
  options.arguments = {"-c", "ulimit -s 200 && exec \"$0\"", testing::executablePath()};
  const auto result = testing::runProgram(directory, options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.files.size(), 3u);
}

// A background job of a non-interactive shell starts with SIGINT ignored; a
// Ctrl-C meant for the foreground must not end it.
TEST(UnluckyEnvironment, AnInterruptIgnoredAtStartStaysIgnored) {
  ScratchDirectory directory;
  RunOptions options;
  options.executable = "/bin/sh";
  options.arguments = {
      "-c",
      "trap '' INT\n"
      "{ printf '10\\r\\n'; sleep 0.6; printf 'Y\\r\\n-1000\\r\\n0\\r\\n0\\r\\nrun\\r\\n'; }"
      " | \"$0\" > transcript &\n"
      "sleep 0.3; kill -INT $!; wait $!",
      testing::executablePath()};
  const auto result = testing::runProgram(directory, options);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.files.count("run.rad"), 1u);
}

TEST(CommandLine, HelpAndVersionAnswerAndEndWithZero) {
  struct Case {
    std::vector<std::string> arguments;
    std::string start;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: coaxstress < ANSWERS\n"},
      {{"--version"}, "coaxstress 1.0.0\n"},
      {{"extra", "--version"}, "coaxstress 1.0.0\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory directory;
    RunOptions options;
    options.arguments = c.arguments;
    options.input = defaultRun(10, -1000, "run");
    const auto result = testing::runProgram(directory, options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.starts_with(c.start)) << result.output;
    EXPECT_TRUE(result.files.empty());
  }
  ScratchDirectory directory;
  const auto help = testing::runProgram(directory, [] {
    RunOptions o;
    o.arguments = {"--help"};
    return o;
  }());
  EXPECT_NE(help.output.find("standard input"), std::string::npos);
  EXPECT_NE(help.output.find("man coaxstress"), std::string::npos);
}

TEST(CommandLine, OtherArgumentsAreIgnored) {
  ScratchDirectory plain, withArguments;
  const auto expected = testing::runProgram(plain, defaultRun(10, -1000, "run"));
  RunOptions options;
  options.arguments = {"-v", "input.txt", "--helper"};
  options.input = defaultRun(10, -1000, "run");
  const auto result = testing::runProgram(withArguments, options);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, expected.output);
  EXPECT_EQ(result.files, expected.files);
}

}  // namespace
}  // namespace coax
