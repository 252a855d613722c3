#include <malloc.h>

#include <csignal>
#include <string>
#include <vector>

#include "studytool/study_program.h"

int main(int argc, char** argv) {
  // A file-size limit must end in a message, not a signal, and a closed
  // pipe only once the unfinished outputs are gone.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // The threads' chunk texts are hundreds of kilobytes each: made from the
  // heap and kept there, not mapped and unmapped one by one, which on many
  // threads waits for the address space that the others' page faults hold.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  return coax::study::runStudyProgram(std::vector<std::string>(argv + 1, argv + argc));
}
