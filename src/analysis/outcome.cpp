#include "analysis/outcome.h"

namespace coax {

std::string_view outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::complete:
      return "complete";
    case Outcome::singular:
      return "singular";
    case Outcome::divisionByZero:
      return "division_by_zero";
    case Outcome::overflow:
      return "overflow";
    case Outcome::invalidOperation:
      break;
  }
  return "invalid_operation";
}

}  // namespace coax
