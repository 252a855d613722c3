// The acceptance loops of the dialogue: a question whose answer is read
// again, silently, until it is acceptable.
#pragma once

#include <functional>

#include "model/cylinder_system.h"
#include "textio/answer_reader.h"
#include "textio/text_stream.h"

namespace coax {

template <typename T>
using AnswerRead = std::function<Answer<T>(TextSource&)>;
template <typename T>
using Acceptance = std::function<bool(T)>;

// Reads with `read` until `accepts` takes the answer, and returns it. A
// rejected answer read at the end of the input ends the run with exit code
// 2: every further read would give the same rejected answer for ever.
char readUntilAccepted(Console& console, const AnswerRead<char>& read,
                       const Acceptance<char>& accepts);
Integer readUntilAccepted(Console& console, const AnswerRead<Integer>& read,
                          const Acceptance<Integer>& accepts);
Real readUntilAccepted(Console& console, const AnswerRead<Real>& read,
                       const Acceptance<Real>& accepts);

// One of the four letters a yes/no question accepts.
bool isYesOrNo(char answer);
bool isYes(char answer);

}  // namespace coax
