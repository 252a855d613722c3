// The acceptance loops of the dialogue: a question whose answer is read
// again, silently, until it is acceptable.
#pragma once

#include <string_view>

#include "textio/answer_reader.h"
#include "textio/text_stream.h"

namespace coax {

inline constexpr std::string_view inputEndedMessage =
    "Input ended before an acceptable answer was given - program stopped";

// Ends the run with exit code 2 when input has run out inside an acceptance
// loop: every further read would give the same rejected answer for ever.
[[noreturn]] void stopAtEndedInput(TextSink& out);

// Reads with `read` until `accepts` takes the answer, and returns it; stops
// the run if a rejected answer was read at the end of the input.
template <typename Read, typename Accepts>
auto readUntilAccepted(Console& console, Read read, Accepts accepts) {
  for (;;) {
    const auto answer = read(console.in);
    if (accepts(answer.value)) return answer.value;
    if (answer.inputExhausted) stopAtEndedInput(console.out);
  }
}

// One of the four letters a yes/no question accepts.
bool isYesOrNo(char answer);
bool isYes(char answer);

}  // namespace coax
