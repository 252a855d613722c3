#include "input/acceptance_loop.h"

#include "textio/exit_codes.h"
#include "textio/fatal_stop.h"
#include "textio/text_writer.h"

namespace coax {

void stopAtEndedInput(TextSink& out) {
  writeLineEnd(out);
  writeText(out, inputEndedMessage);
  writeLineEnd(out);
  stopRun(exitcode::inputEnded);
}

bool isYes(char answer) { return answer == 'Y' || answer == 'y'; }

bool isYesOrNo(char answer) { return isYes(answer) || answer == 'N' || answer == 'n'; }

}  // namespace coax
