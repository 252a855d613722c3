#include "input/acceptance_loop.h"

#include <string_view>

#include "textio/exit_codes.h"
#include "textio/fatal_stop.h"
#include "textio/text_writer.h"

namespace coax {
namespace {

constexpr std::string_view inputEndedMessage =
    "Input ended before an acceptable answer was given - program stopped";

[[noreturn]] void stopAtEndedInput(TextSink& out) {
  writeLineEnd(out);
  writeText(out, inputEndedMessage);
  writeLineEnd(out);
  stopRun(exitcode::inputEnded);
}

template <typename T>
T untilAccepted(Console& console, const AnswerRead<T>& read, const Acceptance<T>& accepts) {
  for (;;) {
    const Answer<T> answer = read(console.in);
    if (accepts(answer.value)) return answer.value;
    if (answer.inputExhausted) stopAtEndedInput(console.out);
  }
}

}  // namespace

char readUntilAccepted(Console& console, const AnswerRead<char>& read,
                       const Acceptance<char>& accepts) {
  return untilAccepted(console, read, accepts);
}

Integer readUntilAccepted(Console& console, const AnswerRead<Integer>& read,
                          const Acceptance<Integer>& accepts) {
  return untilAccepted(console, read, accepts);
}

Real readUntilAccepted(Console& console, const AnswerRead<Real>& read,
                       const Acceptance<Real>& accepts) {
  return untilAccepted(console, read, accepts);
}

bool isYes(char answer) { return answer == 'Y' || answer == 'y'; }

bool isYesOrNo(char answer) { return isYes(answer) || answer == 'N' || answer == 'n'; }

}  // namespace coax
