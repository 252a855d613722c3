// One problem solved: the base problem of a study, as a Result of the
// package's class, called straight from the interpreter; the quantities a
// model has; and the package's classes given at import.
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "analysis/quantity_table.h"
#include "analysis/stress_evaluation.h"
#include "python/attribute_slot.h"
#include "python/core_module.h"
#include "python/lock_handover.h"
#include "python/pybind_internals.h"
#include "python/results.h"
#include "study/material_check.h"
#include "study/problem_solver.h"
#include "study/study_file.h"

namespace coax::python {
namespace {

using coax::study::Problem;
using coax::study::Study;

// How many derived quantities a model of c cylinders has, for c up to the
// most cylinders, textbook or processed, with a bore or without; counted
// once, so that a solve allocates its arrays at once.
using QuantityCounts = std::array<std::array<std::size_t, cylinderSlots + 1>, 3>;

QuantityCounts quantityCounts() {
  QuantityCounts counts{};
  for (int kind = 0; kind < 3; ++kind) {
    for (int c = 1; c <= cylinderSlots; ++c) {
      const QuantityColumns columns{c, kind > 0, kind > 1};
      forEachQuantity(columns, [&](const DerivedQuantity&, int) {
        ++counts[static_cast<std::size_t>(kind)][static_cast<std::size_t>(c)];
      });
    }
  }
  return counts;
}

std::size_t quantityCount(const QuantityColumns& columns) {
  static const QuantityCounts counts = quantityCounts();
  const std::size_t kind = columns.bore ? 2 : columns.processed ? 1 : 0;
  return counts.at(kind).at(static_cast<std::size_t>(columns.cylinderCount));
}

// The columns of a problem: a processed coating or tube adds its own.
QuantityColumns columnsOf(const Problem& problem) {
  return {coax::study::cylinderCountOf(problem), coax::study::isProcessed(problem),
          !problem.boreRadiusUm.text.empty()};
}

std::vector<std::string> namesOf(int cylinders, bool processed, bool bore) {
  if (cylinders < 1 || cylinders > cylinderSlots)
    throw py::value_error("cylinder_count must be from 1 to " + std::to_string(cylinderSlots));
  std::vector<std::string> names;
  forEachQuantity(QuantityColumns{cylinders, processed || bore, bore},
                  [&names](const DerivedQuantity& quantity, int number) {
                    names.push_back(columnName(quantity, number));
                  });
  return names;
}

void fillProfiles(const CylinderSystem& system, const Cells& layout, char* start) {
  const StressTables& tables = system.stresses;
  char* const radius = start + layout.tableOffset(0);
  char* const sigmaR = start + layout.tableOffset(1);
  char* const sigmaTheta = start + layout.tableOffset(2);
  char* const sigmaZ = start + layout.tableOffset(3);
  std::size_t at = 0;
  for (int c = 1; c <= system.cylinderCount; ++c) {
    const auto i = static_cast<std::size_t>(c);
    for (int d = 0; d <= system.pointCount; ++d, at += sizeof(Real)) {
      const auto p = static_cast<std::size_t>(d);
      putReal(radius + at, sampleRadiusMicrons(system, c, d));
      putReal(sigmaR + at, inMegapascals(tables.sigmar[i][p]));
      putReal(sigmaTheta + at, inMegapascals(tables.sigmah[i][p]));
      putReal(sigmaZ + at, inMegapascals(tables.sigmaz[i][p]));
    }
  }
}

// The package's Result and MaterialWarning, given once at import: solve()
// makes its results without calling the class's __init__ and warns of a
// material that cannot exist itself. Held for as long as solve can run.
py::handle resultClass, materialWarning;

// A new Result, as its class's __new__ makes one, its fields set as its
// __init__ sets them.
class NewResult {
 public:
  NewResult()
      : made_(py::reinterpret_steal<py::object>(
            type()->tp_new(type(), resultNames().noArguments, nullptr))) {
    if (!made_) throw py::error_already_set();
  }

  void set(PyObject* name, py::handle value) {
    if (PyObject_GenericSetAttr(made_.ptr(), name, value.ptr()) != 0) throw py::error_already_set();
  }

  py::object made() && { return std::move(made_); }

 private:
  static PyTypeObject* type() { return reinterpret_cast<PyTypeObject*>(resultClass.ptr()); }
  py::object made_;
};

// What the analysis of a problem gives, its values written without the lock
// into the bytes at `start`, laid out as `layout`: the outcome, and for a
// complete analysis why a material cannot exist, if one cannot.
struct Solved {
  Outcome outcome;
  std::optional<std::string> impossible;
};

Solved solveInto(const Problem& problem, const Cells& layout, char* start, std::size_t count) {
  const LockReleased released;
  const coax::study::SolvedProblem solved = coax::study::solveProblem(problem);
  if (solved.outcome != Outcome::complete) return {solved.outcome, std::nullopt};
  if (solved.quantities.size() != count)
    throw std::logic_error("the quantities are not those of quantityNames");
  fillProfiles(*solved.system, layout, start);
  char* const quantities = start + layout.quantityOffset();
  for (std::size_t k = 0; k < count; ++k)
    putReal(quantities + k * sizeof(Real), solved.quantities[k]);
  return {solved.outcome, coax::study::impossibleMaterial(problem)};
}

// The base problem of a study solved, as a Result; a MaterialWarning, for
// the caller of the package's solve, when a material cannot exist and the
// analysis is complete. The result holds its outcome, the quantities' names
// (`names`; none for an incomplete analysis) and the bytes of every value
// (see Cells), for its attribute look-up to make its arrays and its
// quantities when they are first read: a thread that loops over solve makes
// three Python objects with the lock and frees them again, where it made
// five arrays and bytes. An incomplete analysis gives arrays with no rows
// and no quantities.
py::object solve(const Study& study, const py::tuple& names) {
  const ResultNames& fields = resultNames();
  const auto cylinders = static_cast<std::size_t>(coax::study::cylinderCountOf(study.base));
  const auto points = static_cast<std::size_t>(study.base.points + 1);
  const std::size_t count = quantityCount(columnsOf(study.base));
  if (static_cast<std::size_t>(names.size()) != count)
    throw std::logic_error("the quantities are not those of quantityNames");
  const Cells layout(cylinders, points, count);
  const py::bytes values = layout.made();
  const Solved solved = solveInto(study.base, layout, PyBytes_AS_STRING(values.ptr()), count);
  NewResult result;
  result.set(fields.outcome, fields.outcomes[outcomeCode(solved.outcome)]);
  if (solved.outcome != Outcome::complete) {
    result.set(fields.quantityNames, fields.noArguments);
    result.set(fields.values, Cells(0, points, 0).made());
    return std::move(result).made();
  }
  result.set(fields.quantityNames, names);
  result.set(fields.values, values);
  // At the package's solve, its caller's line: the frame above this call's.
  if (solved.impossible && PyErr_WarnEx(materialWarning.ptr(), solved.impossible->c_str(), 2) != 0)
    throw py::error_already_set();
  return std::move(result).made();
}

const Study& studyOf(PyObject* argument) {
  if (const Study* const study = exactStudy(argument)) return *study;
  if (!py::isinstance<Study>(argument)) throw py::type_error("solve(study, names): not a Study");
  return py::cast<const Study&>(py::handle(argument));
}

// solve() called straight from the interpreter, without the argument tuple
// and the overload search of a bound function, which cost a thread that
// loops over solve() a good part of its time with the lock: (study, names).
PyObject* solveCall(PyObject*, PyObject* const* arguments, Py_ssize_t count) {
  try {
    if (count != 2 || !PyTuple_Check(arguments[1]))
      throw py::type_error("solve(study, names): a Study and a tuple of quantity names");
    return solve(studyOf(arguments[0]), py::reinterpret_borrow<py::tuple>(arguments[1]))
        .release()
        .ptr();
  } catch (...) {
    setError();
  }
  return nullptr;
}

PyMethodDef solveDefinition = {
    "solve", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&solveCall)), METH_FASTCALL,
    "solve($module, study, names, /)\n--\n\n"
    "The base problem of a study solved, with the GIL released, as a Result whose quantities "
    "are `names`; a MaterialWarning when a material cannot exist."};

void useClasses(py::handle result, py::handle warning) {
  lookUpResultFields(result);
  resultClass = result.inc_ref();
  materialWarning = warning.inc_ref();
}

}  // namespace

void registerSolve(py::module_& module) {
  module.def("use_classes", &useClasses, py::arg("result"), py::arg("warning"),
             "The package's Result, which solve makes and to which it gives the attribute look-up "
             "that makes its arrays and quantities when first read, and MaterialWarning, of which "
             "it warns.");
  module.attr("solve") = py::reinterpret_steal<py::object>(
      PyCFunction_NewEx(&solveDefinition, module.ptr(), module.attr("__name__").ptr()));
  module.def(
      "impossible_material",
      [](const Study& study) { return coax::study::impossibleMaterial(study.base); },
      py::arg("study"), "Why the base problem's first impossible material cannot exist, or None.");
  module.def("quantity_names", &namesOf, py::arg("cylinder_count"), py::arg("processed") = false,
             py::arg("bore") = false,
             "The quantities of a model of so many cylinders, a processed one's (and a "
             "bore's) with its own.");
}

}  // namespace coax::python
