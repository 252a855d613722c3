#include <csignal>
#include <string>
#include <vector>

#include "plot/plot_program.h"

int main(int argc, char** argv) {
  // A file-size limit must end in a message, not a signal, and a closed
  // pipe only once the unfinished outputs are gone.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return coax::plot::runPlot(std::vector<std::string>(argv + 1, argv + argc));
}
