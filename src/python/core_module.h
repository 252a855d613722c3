// What the files of the compiled module _core share: the registration of
// each topic, which core_module.cpp calls in turn, and the few helpers that
// more than one topic uses. Each topic's file says what it binds.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
// Every file sees the same casters for the record's lists and optionals.
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "analysis/outcome.h"
#include "model/cylinder_system.h"

namespace coax::python {

namespace py = pybind11;

static_assert(std::numeric_limits<long double>::digits == 64,
              "numpy.longdouble carries the analysis only where long double is the 80-bit type");

using RealArray = py::array_t<long double, py::array::c_style>;

// The topics, registered in this order (a class before the functions whose
// signatures name it): the refusals, the study record and its check, one
// problem solved, its Result, the studies, the values.
void registerErrors(py::module_& module);
void registerRecord(py::module_& module);
void registerSolve(py::module_& module);
void registerResults(py::module_& module);
void registerSummaries(py::module_& module);
void registerValues(py::module_& module);

// The outcomes as the package numbers them: a study's outcome column holds
// these codes, outcome_names their names.
inline constexpr Outcome outcomesInOrder[] = {Outcome::complete, Outcome::singular,
                                              Outcome::divisionByZero, Outcome::overflow,
                                              Outcome::invalidOperation};

inline std::uint8_t outcomeCode(Outcome outcome) {
  for (std::uint8_t code = 0; code < std::size(outcomesInOrder); ++code) {
    if (outcomesInOrder[code] == outcome) return code;
  }
  return 0;
}

inline RealArray vectorArray(const std::vector<Real>& values) {
  RealArray array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

// A C++ exception as the Python exception it stands for, set in the
// interpreter; for the functions that the interpreter calls straight.
// Called in a catch block only.
void setError();

[[noreturn]] void raiseMemoryError(const std::string& message);

// An allocation of Python objects; its failure the MemoryError `message`.
template <typename Make>
auto allocated(Make&& make, const std::string& message) {
  try {
    return make();
  } catch (py::error_already_set& error) {
    if (!error.matches(PyExc_MemoryError)) throw;
  } catch (const std::bad_alloc&) {
  }
  raiseMemoryError(message);
}

}  // namespace coax::python
