// Arithmetic that looks at the status flags after every operation: what an
// analysis that raised more than one kind of fault runs again, to find the
// one that came first. The analysis steps are written once over a number
// type, Real for the analysis itself and CheckedReal for the run again, so
// both perform the same operations on the same values.
//
// A formula of CheckedReal operands is evaluated when its value is taken
// (stored, or given to a CheckedReal), its operations in the order written:
// an operation's left operand before its right one, innermost first. That
// is the order in which g++ lays out the same formula of Reals, so the first
// fault seen here is the one coaxstress's trap stops at; the analysis tests
// compare the two on many faulting systems. (An eager wrapper would not do:
// the order of an overloaded operator's operands is the compiler's choice.)
// Negation and comparisons raise none of the three faults (comparisons are
// the quiet ones, which only a signalling NaN, never produced, would fault).
#pragma once

#include <optional>
#include <type_traits>

#include "analysis/outcome.h"
#include "model/cylinder_system.h"

namespace coax {

namespace checked {

// One operation, then a look at the flags: the first fault seen on this
// thread since firstFaultIn began is kept. Out of line, so that no other
// operation can be moved between an operation and its look.
Real sum(Real x, Real y);
Real difference(Real x, Real y);
Real product(Real x, Real y);
Real quotient(Real x, Real y);

template <typename T>
struct IsFormula : std::false_type {};

}  // namespace checked

template <typename T>
concept CheckedOperand = checked::IsFormula<T>::value;

// An operand of a checked formula: a checked value or formula, or a Real
// (a constant such as 1.0L, or a stored value already taken as CheckedReal).
template <typename T>
concept FormulaOperand = CheckedOperand<T> || std::is_same_v<T, Real>;

inline Real valueOf(Real value) { return value; }
template <CheckedOperand Formula>
Real valueOf(const Formula& formula) {
  return formula.evaluate();
}

class CheckedReal {
 public:
  CheckedReal() = default;
  CheckedReal(Real value) : value_(value) {}  // NOLINT(google-explicit-constructor)
  template <CheckedOperand Formula>
  CheckedReal(const Formula& formula) : value_(formula.evaluate()) {}  // NOLINT

  Real evaluate() const { return value_; }

 private:
  Real value_ = 0;
};

template <FormulaOperand Left, FormulaOperand Right, Real (*operation)(Real, Real)>
struct CheckedFormula {
  Left left;
  Right right;

  Real evaluate() const {
    const Real x = valueOf(left);  // sequenced: the left operand's faults come first
    const Real y = valueOf(right);
    return operation(x, y);
  }
};

template <CheckedOperand Operand>
struct CheckedNegation {
  Operand operand;

  Real evaluate() const { return -valueOf(operand); }
};

namespace checked {

template <>
struct IsFormula<CheckedReal> : std::true_type {};
template <typename Left, typename Right, Real (*operation)(Real, Real)>
struct IsFormula<CheckedFormula<Left, Right, operation>> : std::true_type {};
template <typename Operand>
struct IsFormula<CheckedNegation<Operand>> : std::true_type {};

template <typename Left, typename Right>
concept Operands = FormulaOperand<Left> && FormulaOperand<Right> &&
    (CheckedOperand<Left> || CheckedOperand<Right>);

}  // namespace checked

template <typename Left, typename Right>
requires checked::Operands<Left, Right> CheckedFormula<Left, Right, checked::sum>
operator+(const Left& left, const Right& right) { return {left, right}; }
template <typename Left, typename Right>
requires checked::Operands<Left, Right> CheckedFormula<Left, Right, checked::difference>
operator-(const Left& left, const Right& right) { return {left, right}; }
template <typename Left, typename Right>
requires checked::Operands<Left, Right> CheckedFormula<Left, Right, checked::product>
operator*(const Left& left, const Right& right) { return {left, right}; }
template <typename Left, typename Right>
requires checked::Operands<Left, Right> CheckedFormula<Left, Right, checked::quotient>
operator/(const Left& left, const Right& right) { return {left, right}; }
template <CheckedOperand Operand>
CheckedNegation<Operand> operator-(const Operand& operand) {
  return {operand};
}

// The first fault that work(context) raises in a CheckedReal operation, with
// the faults masked; the caller's floating-point environment is restored.
std::optional<Outcome> firstFaultIn(void (*work)(void*), void* context);

template <typename Work>
std::optional<Outcome> firstFaultIn(Work& work) {
  return firstFaultIn([](void* context) { (*static_cast<Work*>(context))(); }, &work);
}

// Whether a fault has been seen in the checked work running on this thread
// (the rest of the work can then be left undone).
bool faultSeen();

// Makes this thread's record of the first fault, which checked work keeps in
// thread-local data: in a dynamically loaded library (the Python module) the
// loader allocates that on the thread's first use and ends the process when
// it has no memory for it, so a thread that is to be given work calls this
// before, when the memory for it is known to be there.
void makeFaultRecord();

}  // namespace coax
