// coaxstudy's progress line while a long study runs and standard error is a
// terminal: shown after the first second, cleared at the end.
#pragma once

#include <chrono>
#include <cstddef>

namespace coax::study {

class Progress {
 public:
  explicit Progress(std::size_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void update(std::size_t done);

 private:
  double elapsed() const;

  std::size_t total_;
  bool shown_;
  double drawnAt_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The end by a signal clears the line and keeps standard error locked, so
// that no thread draws it again before the program has ended.
void clearProgressLineForGood();

}  // namespace coax::study
