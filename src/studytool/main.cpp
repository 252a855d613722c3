#include <csignal>
#include <string>
#include <vector>

#include "studytool/study_program.h"

int main(int argc, char** argv) {
  // A full pipe or a file-size limit must end in a message, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return coax::study::runStudyProgram(std::vector<std::string>(argv + 1, argv + argc));
}
