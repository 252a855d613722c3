#include "support/started_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace coax::testing {

using Clock = std::chrono::steady_clock;

StartedProgram::StartedProgram(const ScratchDirectory& directory, const std::string& executable,
                               const std::vector<std::string>& arguments, bool interruptIgnored,
                               const std::vector<std::string>& environment) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  const std::string terminal = ptsname(master_);
  std::vector<std::string> strings{executable};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : strings) argv.push_back(text.data());
  argv.push_back(nullptr);
  // Made before fork, as the arguments are: the child allocates nothing.
  std::vector<std::string> variables = environment;
  for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
  std::vector<char*> envp;
  for (std::string& text : variables) envp.push_back(text.data());
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Its own session, so that the terminal's signals reach nobody else.
    setsid();
    const int slave = ::open(terminal.c_str(), O_RDWR);
    const int null = ::open("/dev/null", O_RDWR);
    if (slave < 0 || null < 0 || ::chdir(directory.path().c_str()) != 0) _exit(125);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
    if (interruptIgnored) ::signal(SIGINT, SIG_IGN);
    close_range(3, ~0u, 0);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

StartedProgram::~StartedProgram() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

void StartedProgram::readTerminal(std::chrono::milliseconds limit) {
  pollfd entry{master_, POLLIN, 0};
  if (poll(&entry, 1, static_cast<int>(limit.count())) <= 0) return;
  char buffer[512];
  const ssize_t count = ::read(master_, buffer, sizeof buffer);
  if (count > 0) shown_.append(buffer, static_cast<std::size_t>(count));
}

bool StartedProgram::running() {
  if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

bool StartedProgram::waitForTerminal(const std::string& text, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (shown_.find(text) == std::string::npos && Clock::now() < deadline && running()) {
    readTerminal(std::chrono::milliseconds(100));
  }
  return shown_.find(text) != std::string::npos;
}

void StartedProgram::signal(int number) const { ::kill(pid_, number); }

ProgramEnd StartedProgram::waitForEnd(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  ProgramEnd end;
  while (running()) {
    if (Clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      ended_ = true;
      end.timedOut = true;
      break;
    }
    readTerminal(std::chrono::milliseconds(20));
  }
  // What the program wrote last, now that no one writes any more.
  for (pollfd entry{master_, POLLIN, 0}; poll(&entry, 1, 0) > 0;) {
    char buffer[512];
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count <= 0) break;
    shown_.append(buffer, static_cast<std::size_t>(count));
  }
  if (WIFEXITED(status_)) end.exitCode = WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) end.signal = WTERMSIG(status_);
  return end;
}

}  // namespace coax::testing
