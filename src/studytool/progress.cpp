#include "studytool/progress.h"

#include <unistd.h>

#include <cstdio>

namespace coax::study {
namespace {

// Whether the progress line stands on the terminal; read and written with
// standard error locked.
bool progressShown = false;

void clearProgressLine() {
  if (progressShown) std::fputs("\r\x1b[K", stderr);
  progressShown = false;
}

}  // namespace

Progress::Progress(std::size_t total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}

void Progress::update(std::size_t done) {
  if (!shown_) return;
  const double seconds = elapsed();
  // Chunks end thousands of times a second: the line is drawn anew at most
  // four times a second.
  if (seconds < 1.0 || done == total_ || seconds < drawnAt_ + 0.25) return;
  drawnAt_ = seconds;
  const double rate = static_cast<double>(done) / seconds;
  const double left = static_cast<double>(total_ - done) / rate;
  ::flockfile(stderr);
  std::fprintf(stderr, "\rcoaxstudy: %zu of %zu variants, %.0f/s, %.0f s left   ", done, total_,
               rate, left);
  progressShown = true;
  ::funlockfile(stderr);
}

Progress::~Progress() {
  ::flockfile(stderr);
  clearProgressLine();
  ::funlockfile(stderr);
}

double Progress::elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void clearProgressLineForGood() {
  ::flockfile(stderr);
  clearProgressLine();
}

}  // namespace coax::study
