// A program left running while a test acts on it: started in a directory
// with standard input and output on /dev/null and standard error on a
// terminal of its own, so that the test can read what a terminal shows,
// send it signals and see how it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace coax::testing {

struct ProgramEnd {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;     // the signal that ended it, or 0
  bool timedOut = false;
};

class StartedProgram {
 public:
  // SIGINT, SIGTERM and SIGHUP start at their default actions, or SIGINT
  // ignored, as a background job of a shell starts. The environment is the
  // test's with `environment` ("NAME=value" each) added.
  StartedProgram(const ScratchDirectory& directory, const std::string& executable,
                 const std::vector<std::string>& arguments, bool interruptIgnored = false,
                 const std::vector<std::string>& environment = {});
  // Kills the program if it still runs.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Reads the terminal until `text` shows or the program ends.
  bool waitForTerminal(const std::string& text, std::chrono::milliseconds limit);
  const std::string& terminal() const { return shown_; }
  void signal(int number) const;
  // Waits for the end; a program still running after `limit` is killed.
  ProgramEnd waitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(20));
  bool running();
  pid_t pid() const { return pid_; }

 private:
  void readTerminal(std::chrono::milliseconds limit);

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string shown_;
};

}  // namespace coax::testing
