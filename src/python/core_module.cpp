// The compiled core of the Python package coaxstress: the study record that
// the package fills in and checkStudy checks (or the study reader reads from
// a file), solved by the analysis library and handed to Python as numpy
// arrays of the extended type itself. The package's public surface and its
// rule for turning values into texts live in the pure-Python coaxstress/.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/quantity_table.h"
#include "analysis/stress_evaluation.h"
#include "model/material_store.h"
#include "python/lock_handover.h"
#include "study/answer_text.h"
#include "study/goal_seek.h"
#include "study/material_check.h"
#include "study/problem_solver.h"
#include "study/quantity_names.h"
#include "study/real_text.h"
#include "study/study_file.h"
#include "study/study_run.h"

namespace py = pybind11;

namespace {

using coax::Outcome;
using coax::Real;
using coax::study::CylinderSpec;
using coax::study::GoalSeek;
using coax::study::Problem;
using coax::study::Study;
using coax::study::StudyError;
using coax::study::ValueRange;
using coax::study::VariedParameter;
using coax::study::WrittenNumber;
using coax::study::WrittenTableRow;

static_assert(std::numeric_limits<long double>::digits == 64,
              "numpy.longdouble carries the analysis only where long double is the 80-bit type");

using RealArray = py::array_t<long double, py::array::c_style>;

constexpr std::size_t extendedBytes = 10;  // of the 80-bit type; the rest of its size is padding

constexpr Outcome outcomesInOrder[] = {Outcome::complete, Outcome::singular,
                                       Outcome::divisionByZero, Outcome::overflow,
                                       Outcome::invalidOperation};

std::uint8_t outcomeCode(Outcome outcome) {
  for (std::uint8_t code = 0; code < std::size(outcomesInOrder); ++code) {
    if (outcomesInOrder[code] == outcome) return code;
  }
  return 0;
}

std::vector<std::string> outcomeNames() {
  std::vector<std::string> names;
  for (const Outcome outcome : outcomesInOrder) names.emplace_back(coax::outcomeName(outcome));
  return names;
}

RealArray vectorArray(const std::vector<Real>& values) {
  RealArray array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

// A new C-ordered array of extended values of this shape, made by numpy's
// own call: RealArray's constructor puts the shape and the strides on the
// heap first, which for the four arrays of a small result is a good part of
// their cost with the interpreter lock held.
py::array newReals(std::initializer_list<Py_intptr_t> shape) {
  const py::detail::npy_api& api = py::detail::npy_api::get();
  PyObject* const type = api.PyArray_DescrFromType_(py::detail::npy_api::NPY_LONGDOUBLE_);
  if (type == nullptr) throw py::error_already_set();
  // numpy takes the reference to the type, whether it makes the array or not.
  auto made = py::reinterpret_steal<py::array>(
      api.PyArray_NewFromDescr_(api.PyArray_Type_, type, static_cast<int>(shape.size()),
                                shape.begin(), nullptr, nullptr, 0, nullptr));
  if (!made) throw py::error_already_set();
  return made;
}

// The value of a one-element longdouble array: a numpy scalar reaches C++ this
// way with its 64 significand bits intact.
Real longDoubleOf(const py::array_t<long double>& single) {
  if (single.size() != 1) throw py::value_error("expected one numpy.longdouble");
  return *single.data();
}

py::object wholeAnswerOrNone(std::string_view text) {
  const auto value = coax::study::wholeAnswer(text);
  if (!value) return py::none();
  return py::int_(*value);
}

// How many derived quantities a model of c cylinders has, for c up to the
// most cylinders, textbook or processed, with a bore or without; counted
// once, so that a solve allocates its arrays at once.
using QuantityCounts = std::array<std::array<std::size_t, coax::cylinderSlots + 1>, 3>;

QuantityCounts quantityCounts() {
  QuantityCounts counts{};
  for (int kind = 0; kind < 3; ++kind) {
    for (int c = 1; c <= coax::cylinderSlots; ++c) {
      const coax::QuantityColumns columns{c, kind > 0, kind > 1};
      coax::forEachQuantity(columns, [&](const coax::DerivedQuantity&, int) {
        ++counts[static_cast<std::size_t>(kind)][static_cast<std::size_t>(c)];
      });
    }
  }
  return counts;
}

std::size_t quantityCount(const coax::QuantityColumns& columns) {
  static const QuantityCounts counts = quantityCounts();
  const std::size_t kind = columns.bore ? 2 : columns.processed ? 1 : 0;
  return counts.at(kind).at(static_cast<std::size_t>(columns.cylinderCount));
}

// The columns of a problem: a processed coating or tube adds its own.
coax::QuantityColumns columnsOf(const Problem& problem) {
  return {coax::study::cylinderCountOf(problem), coax::study::isProcessed(problem),
          !problem.boreRadiusUm.text.empty()};
}

std::vector<std::string> namesOf(int cylinders, bool processed, bool bore) {
  if (cylinders < 1 || cylinders > coax::cylinderSlots)
    throw py::value_error("cylinder_count must be from 1 to " +
                          std::to_string(coax::cylinderSlots));
  std::vector<std::string> names;
  coax::forEachQuantity(coax::QuantityColumns{cylinders, processed || bore, bore},
                        [&names](const coax::DerivedQuantity& quantity, int number) {
                          names.push_back(coax::columnName(quantity, number));
                        });
  return names;
}

[[noreturn]] void raiseMemoryError(const std::string& message) {
  PyErr_SetString(PyExc_MemoryError, message.c_str());
  throw py::error_already_set();
}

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

// What solve() hands over: one bytes object, made with the interpreter lock
// held and filled without it, from which the Result's arrays and quantities
// are made when first read. Its layout: the rows (cylinders; 0 for an
// incomplete analysis) and the columns (points + 1) as two int64, then the
// four point-major tables r, σr, σθ, σz, row c - 1 cylinder c, then the
// quantities. Each value takes its 16 bytes, its 80 bits and the padding 0,
// so equal results have equal bytes.
class Cells {
 public:
  static constexpr std::size_t tables = 4;
  static constexpr std::size_t header = 2 * sizeof(std::int64_t);

  Cells(std::size_t rows, std::size_t columns, std::size_t quantities)
      : rows_(rows), columns_(columns), quantities_(quantities) {}

  // The bytes whose layout this is, refused when they are not.
  static Cells of(PyObject* bytes, std::size_t quantities) {
    const auto size = static_cast<std::size_t>(PyBytes_GET_SIZE(bytes));
    if (size < header) throw std::logic_error("a result's values are not those solve made");
    std::int64_t shape[2];
    std::memcpy(shape, PyBytes_AS_STRING(bytes), header);
    const Cells cells(static_cast<std::size_t>(shape[0]), static_cast<std::size_t>(shape[1]),
                      quantities);
    if (shape[0] < 0 || shape[1] < 0 || size != cells.size())
      throw std::logic_error("a result's values are not those solve made");
    return cells;
  }

  std::size_t rows() const { return rows_; }
  std::size_t columns() const { return columns_; }
  std::size_t size() const {
    return header + (tables * rows_ * columns_ + quantities_) * sizeof(Real);
  }

  // New bytes of this layout, every value 0.
  py::bytes made() const {
    auto bytes = py::reinterpret_steal<py::bytes>(
        PyBytes_FromStringAndSize(nullptr, static_cast<py::ssize_t>(size())));
    if (!bytes) throw py::error_already_set();
    char* const start = PyBytes_AS_STRING(bytes.ptr());
    const std::int64_t shape[2] = {static_cast<std::int64_t>(rows_),
                                   static_cast<std::int64_t>(columns_)};
    std::memcpy(start, shape, header);
    std::fill(start + header, start + size(), 0);
    return bytes;
  }

  std::size_t tableOffset(std::size_t table) const {
    return header + table * rows_ * columns_ * sizeof(Real);
  }
  std::size_t quantityOffset() const { return tableOffset(tables); }

 private:
  std::size_t rows_, columns_, quantities_;
};

void put(char* cell, Real value) { std::memcpy(cell, &value, extendedBytes); }

void fillProfiles(const coax::CylinderSystem& system, const Cells& layout, char* start) {
  const coax::StressTables& tables = system.stresses;
  char* const radius = start + layout.tableOffset(0);
  char* const sigmaR = start + layout.tableOffset(1);
  char* const sigmaTheta = start + layout.tableOffset(2);
  char* const sigmaZ = start + layout.tableOffset(3);
  std::size_t at = 0;
  for (int c = 1; c <= system.cylinderCount; ++c) {
    const auto i = static_cast<std::size_t>(c);
    for (int d = 0; d <= system.pointCount; ++d, at += sizeof(Real)) {
      const auto p = static_cast<std::size_t>(d);
      put(radius + at, coax::sampleRadiusMicrons(system, c, d));
      put(sigmaR + at, coax::inMegapascals(tables.sigmar[i][p]));
      put(sigmaTheta + at, coax::inMegapascals(tables.sigmah[i][p]));
      put(sigmaZ + at, coax::inMegapascals(tables.sigmaz[i][p]));
    }
  }
}

// The package's Result and MaterialWarning, given once at import: solve()
// makes its results without calling the class's __init__ and warns of a
// material that cannot exist itself. Held for as long as solve can run.
py::handle resultClass, materialWarning;

// The names of a Result's fields and of the outcomes, made once and kept to
// the interpreter's end.
struct ResultNames {
  PyObject* outcome = intern("outcome");
  PyObject* profiles[Cells::tables] = {intern("r_um"), intern("sigma_r_MPa"),
                                       intern("sigma_theta_MPa"), intern("sigma_z_MPa")};
  PyObject* quantities = intern("quantities");
  PyObject* quantityNames = intern("_quantity_names");
  PyObject* values = intern("_values");
  PyObject* outcomes[std::size(outcomesInOrder)];
  PyObject* noArguments = PyTuple_New(0);

  ResultNames() {
    for (std::size_t code = 0; code < std::size(outcomesInOrder); ++code)
      outcomes[code] = intern(std::string(coax::outcomeName(outcomesInOrder[code])).c_str());
  }
  static PyObject* intern(const char* text) { return PyUnicode_InternFromString(text); }
};

const ResultNames& resultNames() {
  static const ResultNames* const names = new ResultNames;
  return *names;
}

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

// The base problem of a study solved, as a Result; a MaterialWarning, for
// the caller of the package's solve, when a material cannot exist and the
// analysis is complete. The result holds its outcome, the quantities' names
// (`names`; none for an incomplete analysis) and the bytes of every value
// (see Cells), for its attribute look-up to make its arrays and its
// quantities when they are first read: a thread that loops over solve makes
// three Python objects with the lock and frees them again, where it made
// five arrays and bytes. An incomplete analysis gives arrays with no rows and no quantities.
py::object solve(const Study& study, const py::tuple& names) {
  const ResultNames& fields = resultNames();
  const auto cylinders = static_cast<std::size_t>(coax::study::cylinderCountOf(study.base));
  const auto points = static_cast<std::size_t>(study.base.points + 1);
  const std::size_t count = quantityCount(columnsOf(study.base));
  if (static_cast<std::size_t>(names.size()) != count)
    throw std::logic_error("the quantities are not those of quantityNames");
  const Cells layout(cylinders, points, count);
  const py::bytes values = layout.made();
  char* const start = PyBytes_AS_STRING(values.ptr());
  Outcome outcome;
  std::optional<std::string> impossible;
  {
    const coax::python::LockReleased released;
    const coax::study::SolvedProblem solved = coax::study::solveProblem(study.base);
    outcome = solved.outcome;
    if (outcome == Outcome::complete) {
      if (solved.quantities.size() != count)
        throw std::logic_error("the quantities are not those of quantityNames");
      fillProfiles(*solved.system, layout, start);
      char* const quantities = start + layout.quantityOffset();
      for (std::size_t k = 0; k < count; ++k)
        put(quantities + k * sizeof(Real), solved.quantities[k]);
      impossible = coax::study::impossibleMaterial(study.base);
    }
  }
  NewResult result;
  result.set(fields.outcome, fields.outcomes[outcomeCode(outcome)]);
  if (outcome != Outcome::complete) {
    result.set(fields.quantityNames, fields.noArguments);
    result.set(fields.values, Cells(0, points, 0).made());
    return std::move(result).made();
  }
  result.set(fields.quantityNames, names);
  result.set(fields.values, values);
  // At the package's solve, its caller's line: the frame above this call's.
  if (impossible && PyErr_WarnEx(materialWarning.ptr(), impossible->c_str(), 2) != 0)
    throw py::error_already_set();
  return std::move(result).made();
}

// The Study of an argument: an instance of exactly the bound class is read
// in place, without the overload machinery's look-ups of its type.
const Study& studyOf(PyObject* argument) {
  static const py::detail::type_info* const bound = py::detail::get_type_info(typeid(Study));
  if (bound && Py_TYPE(argument) == bound->type) {
    auto* const instance = reinterpret_cast<py::detail::instance*>(argument);
    const py::detail::value_and_holder held = instance->get_value_and_holder(bound, false);
    if (held && held.value_ptr() != nullptr) return *held.value_ptr<Study>();
  }
  if (!py::isinstance<Study>(argument)) throw py::type_error("solve(study, names): not a Study");
  return py::cast<const Study&>(py::handle(argument));
}

// A C++ exception as the Python exception it stands for, set in the
// interpreter; for the functions that the interpreter calls straight.
void setError() {
  try {
    throw;
  } catch (py::error_already_set& error) {
    error.restore();
  } catch (const py::builtin_exception& error) {
    error.set_error();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  }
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

// The item of a dict, or null when it has none.
PyObject* itemOf(PyObject* dict, PyObject* key) {
  PyObject* const item = PyDict_GetItemWithError(dict, key);
  if (item == nullptr && PyErr_Occurred()) throw py::error_already_set();
  return item;
}

// The item of `dict` at `key`, set to `made` unless another thread set it
// first: either way the one object that the result holds.
void setOnce(PyObject* dict, PyObject* key, const py::object& made) {
  if (PyDict_SetDefault(dict, key, made.ptr()) == nullptr) throw py::error_already_set();
}

void dropItem(PyObject* dict, PyObject* key) {
  if (PyDict_DelItem(dict, key) != 0) {
    if (!PyErr_ExceptionMatches(PyExc_KeyError)) throw py::error_already_set();
    PyErr_Clear();
  }
}

// A field of a Result that solve made (an array or the quantities) made from
// its bytes when first read, and kept in the result's own fields as Result()
// sets them. The four arrays are made at once, each a new array of its own as
// solve made them before; the quantities dict, of numpy.longdouble, is made
// with them when it is first read, and then the result holds its fields
// alone. A thread that finds a field made meanwhile by another gets the one
// the result holds.
py::object madeField(PyObject* result, PyObject* name) {
  const ResultNames& names = resultNames();
  const auto fields = py::reinterpret_steal<py::object>(PyObject_GenericGetDict(result, nullptr));
  if (!fields) throw py::error_already_set();
  PyObject* const dict = fields.ptr();
  if (PyObject* const made = itemOf(dict, name)) return py::reinterpret_borrow<py::object>(made);
  const bool quantities = PyUnicode_Compare(name, names.quantities) == 0;
  bool profile = false;
  for (PyObject* const field : names.profiles)
    profile = profile || PyUnicode_Compare(name, field) == 0;
  if (PyErr_Occurred()) throw py::error_already_set();
  PyObject* const quantityNames = itemOf(dict, names.quantityNames);
  PyObject* const values = itemOf(dict, names.values);
  if (!(quantities || profile) || quantityNames == nullptr || values == nullptr ||
      !PyTuple_Check(quantityNames) || !PyBytes_Check(values)) {
    PyErr_Format(PyExc_AttributeError, "'%.100s' object has no attribute '%U'",
                 Py_TYPE(result)->tp_name, name);
    throw py::error_already_set();
  }
  // Held while the fields are set, which may drop them from the dict.
  const auto heldNames = py::reinterpret_borrow<py::tuple>(quantityNames);
  const auto heldValues = py::reinterpret_borrow<py::bytes>(values);
  const auto count = static_cast<std::size_t>(PyTuple_GET_SIZE(quantityNames));
  const Cells layout = Cells::of(values, count);
  const char* const start = PyBytes_AS_STRING(values);
  for (std::size_t table = 0; table < Cells::tables; ++table) {
    if (itemOf(dict, names.profiles[table]) != nullptr) continue;
    py::array array = newReals(
        {static_cast<Py_intptr_t>(layout.rows()), static_cast<Py_intptr_t>(layout.columns())});
    std::memcpy(array.mutable_data(), start + layout.tableOffset(table),
                layout.rows() * layout.columns() * sizeof(Real));
    setOnce(dict, names.profiles[table], array);
  }
  if (quantities) {
    py::array column = newReals({static_cast<Py_intptr_t>(count)});
    std::memcpy(column.mutable_data(), start + layout.quantityOffset(), count * sizeof(Real));
    py::dict made;
    for (std::size_t k = 0; k < count; ++k) {
      const auto scalar = py::reinterpret_steal<py::object>(
          PySequence_GetItem(column.ptr(), static_cast<py::ssize_t>(k)));
      if (!scalar) throw py::error_already_set();
      made[py::handle(PyTuple_GET_ITEM(quantityNames, k))] = scalar;
    }
    setOnce(dict, names.quantities, made);
    dropItem(dict, names.quantityNames);
    dropItem(dict, names.values);
  }
  PyObject* const made = itemOf(dict, name);
  if (made == nullptr) throw std::logic_error("a result's field was not made");
  return py::reinterpret_borrow<py::object>(made);
}

// A Result's attribute look-up: the usual one, and for a name that it does
// not find, a field made when first read. It is the class's own slot rather
// than a __getattr__, which the interpreter calls only after the usual
// look-up has made and dropped an AttributeError, and through a bound method
// made for the call: on one thread that was a quarter of what the first read
// of the arrays cost, with the lock held.
PyObject* resultAttribute(PyObject* result, PyObject* name) {
  PyObject* const found = _PyObject_GenericGetAttrWithDict(result, name, nullptr, 1);
  if (found != nullptr || PyErr_Occurred()) return found;
  try {
    return madeField(result, name).release().ptr();
  } catch (...) {
    setError();
  }
  return nullptr;
}

// The package's Result given its attribute look-up. A class whose look-up
// is not this one (a subclass's own, say) makes no fields when read.
void lookUpResultFields(py::handle result) {
  if (!PyType_Check(result.ptr())) throw py::type_error("use_classes: Result must be a class");
  auto* const type = reinterpret_cast<PyTypeObject*>(result.ptr());
  if (type->tp_getattro != PyObject_GenericGetAttr && type->tp_getattro != &resultAttribute)
    throw py::type_error("use_classes: Result must look up its attributes as object does");
  type->tp_getattro = &resultAttribute;
  PyType_Modified(type);
}

std::string studySize(std::size_t variants, int cylinders) {
  return "a study of " + std::to_string(variants) + (variants == 1 ? " variant" : " variants") +
         " of " + std::to_string(cylinders) + " cylinders";
}

std::string byteText(double bytes) {
  char text[32];
  if (bytes >= 1e9)
    std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
  else
    std::snprintf(text, sizeof text, "%.0f MB", bytes / 1e6);
  return text;
}

// Thrown between chunks when a Python signal handler raised: the error is
// set in the calling thread, to be raised once the lock is taken back.
struct Interrupted {};

// Between chunks: the interpreter's signal handlers run (Ctrl-C raising
// KeyboardInterrupt), with the lock taken for the moment, every 20 ms at
// most so that the interpreter's other threads hardly notice.
class SignalCheck {
 public:
  void operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    next_ = now + std::chrono::milliseconds(20);
    const py::gil_scoped_acquire held;
    if (PyErr_CheckSignals() != 0) throw Interrupted{};
  }

 private:
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

// The code points of a text in UTF-8, which every text of a study is; a
// byte that begins no sequence stands for U+FFFD.
std::u32string codePoints(std::string_view text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : lead >> 5 == 0x06 ? 2
                               : lead >> 4 == 0x0E ? 3
                               : lead >> 3 == 0x1E ? 4
                                                   : 0;
    if (length == 0) {
      points.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    std::size_t k = 1;
    for (; k < length && i + k < text.size(); ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) break;
      point = point << 6 | (next & 0x3F);
    }
    points.push_back(k == length ? point : U'\uFFFD');
    i += k;
  }
  return points;
}

// One varied key's two columns, a row for each variant: the values its texts
// mean and the texts, a numpy str array as wide as its longest text.
struct VariedColumns {
  const VariedParameter* parameter;
  std::size_t stride;  // consecutive variants with the same value
  std::size_t width;   // code points of the longest text
  RealArray values;
  py::array texts;
};

std::size_t widestText(const VariedParameter& parameter) {
  std::size_t width = 1;
  for (std::size_t i = 0; i < coax::study::valueCount(parameter); ++i) {
    width = std::max(width, codePoints(coax::study::valueAt(parameter, i).text).size());
  }
  return width;
}

// The rows of one period (each value for `stride` variants) worked out, the
// rest of the column copies of it.
void fillVaried(const VariedColumns& columns, std::size_t rows, Real* values, char32_t* texts) {
  const std::size_t count = coax::study::valueCount(*columns.parameter);
  const std::size_t period = std::min(rows, count * columns.stride);
  const std::size_t width = columns.width;
  for (std::size_t j = 0; j * columns.stride < period; ++j) {
    const WrittenNumber& value = coax::study::valueAt(*columns.parameter, j);
    const std::u32string points = codePoints(value.text);
    for (std::size_t row = j * columns.stride; row < (j + 1) * columns.stride; ++row) {
      values[row] = value.value;
      char32_t* const text = texts + row * width;
      std::fill(std::copy(points.begin(), points.end(), text), text + width, U'\0');
    }
  }
  for (std::size_t row = period; row < rows; row += period) {
    const std::size_t copied = std::min(period, rows - row);
    std::copy(values, values + copied, values + row);
    std::copy(texts, texts + copied * width, texts + row * width);
  }
}

std::string studySizeOf(const Study& study) {
  return studySize(coax::study::variantCount(study), coax::study::cylinderCountOf(study.base));
}

std::string columnsTake(const Study& study, const std::string& columns, double bytes) {
  return "not enough memory for " + studySizeOf(study) + ": " + columns + " take " +
         byteText(bytes) + "; keep fewer with columns=[...]";
}

// The columns of the varied keys named in `keys` (all when None), allocated.
std::vector<VariedColumns> variedColumns(const Study& study,
                                         const std::optional<std::vector<std::string>>& keys) {
  const std::size_t rows = coax::study::variantCount(study);
  std::vector<VariedColumns> made;
  std::size_t stride = rows;
  for (const VariedParameter& parameter : study.varied) {
    stride /= coax::study::valueCount(parameter);
    if (keys && std::find(keys->begin(), keys->end(), parameter.key) == keys->end()) continue;
    const std::size_t width = widestText(parameter);
    const double bytes = static_cast<double>(rows) * static_cast<double>(sizeof(Real) + 4 * width);
    const std::string message =
        columnsTake(study, "the value and text columns of " + parameter.key, bytes);
    RealArray values =
        allocated([&] { return RealArray(static_cast<py::ssize_t>(rows)); }, message);
    py::array texts = allocated(
        [&] {
          return py::array(py::dtype("<U" + std::to_string(width)),
                           std::vector<py::ssize_t>{static_cast<py::ssize_t>(rows)});
        },
        message);
    made.push_back({&parameter, stride, width, std::move(values), std::move(texts)});
  }
  return made;
}

// Every variant of a study: (the varied keys named in `keys` (all when None),
// each with its column of values and its column of texts; the outcome codes;
// the quantities numbered in `quantities` (all when None) as one
// column-major table with NaN where a variant is incomplete). A goal seek
// gives its one variant found. The columns are allocated with the lock held
// and filled without it, the quantities in place by the study's threads; a
// signal handler that raises stops them.
py::tuple summarise(const Study& written, int threads,
                    const std::optional<std::vector<std::size_t>>& quantities,
                    const std::optional<std::vector<std::string>>& keys) {
  Study study;
  {
    py::gil_scoped_release released;
    study = written.seek ? coax::study::resolveGoalSeek(written) : written;
  }
  const std::size_t rows = coax::study::variantCount(study);
  const std::size_t count = coax::study::quantityNames(study).size();
  std::vector<std::size_t> kept;
  if (quantities) {
    kept = *quantities;
  } else {
    kept.resize(count);
    std::iota(kept.begin(), kept.end(), std::size_t{0});
  }
  for (const std::size_t column : kept) {
    if (column >= count) throw py::index_error("no such quantity");
  }
  const std::string size = studySizeOf(study);
  std::vector<VariedColumns> varied = variedColumns(study, keys);
  auto outcomes =
      allocated([&] { return py::array_t<std::uint8_t>(rows); }, "not enough memory for " + size);
  auto table = allocated(
      [&] {
        return py::array_t<Real, py::array::f_style>(
            {static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(kept.size())});
      },
      columnsTake(study, "its " + std::to_string(kept.size()) + " quantity columns",
                  static_cast<double>(rows) * static_cast<double>(kept.size()) *
                      static_cast<double>(sizeof(Real))));
  std::vector<std::pair<Real*, char32_t*>> variedTargets;
  for (VariedColumns& columns : varied) {
    variedTargets.emplace_back(columns.values.mutable_data(),
                               static_cast<char32_t*>(columns.texts.mutable_data()));
  }
  std::uint8_t* const codes = outcomes.mutable_data();
  Real* const cells = table.mutable_data();
  try {
    py::gil_scoped_release released;
    for (std::size_t k = 0; k < varied.size(); ++k) {
      fillVaried(varied[k], rows, variedTargets[k].first, variedTargets[k].second);
    }
    coax::study::summariseStudy(
        study, threads,
        [&](std::size_t variant, Outcome outcome, const std::vector<Real>& values) {
          codes[variant] = outcomeCode(outcome);
          Real* const row = cells + variant;
          const bool complete = outcome == Outcome::complete;
          if (complete && values.size() != count)
            throw std::logic_error("the quantities are not those of quantityNames");
          for (std::size_t k = 0; k < kept.size(); ++k) {
            row[k * rows] = complete ? values[kept[k]] : std::numeric_limits<Real>::quiet_NaN();
          }
        },
        SignalCheck{});
  } catch (const Interrupted&) {
    throw py::error_already_set();
  } catch (const std::bad_alloc&) {
    raiseMemoryError("not enough memory to run " + size + " on " + std::to_string(threads) +
                     (threads == 1 ? " thread" : " threads"));
  } catch (const std::system_error& error) {
    // A thread that cannot be made: its stack does not fit in memory.
    if (error.code() != std::errc::resource_unavailable_try_again) throw;
    raiseMemoryError("not enough memory for the " + std::to_string(threads) + " threads of " +
                     size + "; give fewer threads");
  }
  py::list columns;
  for (VariedColumns& made : varied) {
    columns.append(py::make_tuple(made.parameter->key, made.values, made.texts));
  }
  return py::make_tuple(columns, outcomes, table);
}

// Gone through in variant order only when some variant may have such a
// material at all.
std::optional<std::string> firstImpossibleMaterial(const Study& study,
                                                   const py::array_t<std::uint8_t>& outcomes) {
  const auto codes = outcomes.unchecked<1>();
  py::gil_scoped_release released;
  if (!coax::study::mayHaveImpossibleMaterial(study)) return std::nullopt;
  coax::study::VariantProblems problems(study);
  for (py::ssize_t v = 0; v < codes.shape(0); ++v) {
    if (codes(v) != outcomeCode(Outcome::complete)) continue;
    const auto index = static_cast<std::size_t>(v);
    if (const auto material = coax::study::impossibleMaterial(problems.at(index))) {
      return coax::study::variantWarning(index, *material);
    }
  }
  return std::nullopt;
}

py::list library() {
  py::list rows;
  for (const coax::LibraryMaterial& row : coax::materialLibrary) {
    rows.append(py::make_tuple(
        std::string(1, row.letter), std::string(row.storedName),
        vectorArray({row.axialModulus, row.transverseModulus, row.poisson12, row.poisson13,
                     row.axialExpansivity, row.transverseExpansivity})));
  }
  return rows;
}

int allCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// A refusal reaches Python as _core.StudyError with its parts as arguments:
// (what, message, table, key, part, element, file, (line, column) or None).
// The module holds the type for as long as the translator can run.
py::handle studyErrorType;

void translateStudyErrors(py::handle type) {
  studyErrorType = type;
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const StudyError& error) {
      const coax::study::Subject& subject = error.subject();
      py::object location = py::none();
      if (error.location())
        location = py::make_tuple(error.location()->line, error.location()->column);
      const py::tuple arguments =
          py::make_tuple(error.what(), error.message(), subject.table, subject.key, subject.part,
                         subject.element, error.fileName(), location);
      PyErr_SetObject(studyErrorType.ptr(), arguments.ptr());
    }
  });
}

// The record, field by field, in the study file's names; a str stands for a
// WrittenNumber of that text.
void bindRecord(py::module_& module) {
  py::class_<WrittenNumber>(module, "WrittenNumber")
      .def(py::init([](std::string text) {
             return WrittenNumber{std::move(text), 0};
           }),
           py::arg("text"))
      .def_readonly("text", &WrittenNumber::text)
      .def_property_readonly("value", [](const WrittenNumber& number) {
        return vectorArray({number.value})[py::int_(0)];
      });
  py::implicitly_convertible<py::str, WrittenNumber>();

  py::class_<WrittenTableRow>(module, "TableRow")
      .def(py::init<>())
      .def_readwrite("temperature_K", &WrittenTableRow::temperatureK)
      .def_readwrite("constants", &WrittenTableRow::constants)
      .def_readwrite("orthotropic", &WrittenTableRow::orthotropic);

  py::class_<CylinderSpec>(module, "Cylinder")
      .def(py::init<>())
      .def_readwrite("outer_radius_um", &CylinderSpec::outerRadiusUm)
      .def_readwrite("material", &CylinderSpec::material)
      .def_readwrite("constants", &CylinderSpec::constants)
      .def_readwrite("orthotropic", &CylinderSpec::orthotropic)
      .def_readonly("library_letter", &CylinderSpec::libraryLetter)
      .def_readwrite("temperature_change_K", &CylinderSpec::temperatureChangeK)
      .def_readwrite("stress_free_temperature_K", &CylinderSpec::stressFreeTemperatureK)
      .def_readwrite("misfit_strain_transverse", &CylinderSpec::misfitStrainTransverse)
      .def_readwrite("misfit_strain_axial", &CylinderSpec::misfitStrainAxial)
      .def_readwrite("misfit_strain_radial", &CylinderSpec::misfitStrainRadial)
      .def_readwrite("misfit_strain_hoop", &CylinderSpec::misfitStrainHoop)
      .def_readwrite("table", &CylinderSpec::table);

  py::class_<Problem>(module, "Problem")
      .def(py::init<>())
      .def_readwrite("points", &Problem::points)
      .def_readwrite("default_system", &Problem::defaultSystem)
      .def_readwrite("cylinders", &Problem::cylinders)
      .def_readwrite("temperature_change_K", &Problem::temperatureChangeK)
      .def_readwrite("axial_stress_MPa", &Problem::axialStressMPa)
      .def_readwrite("radial_stress_MPa", &Problem::radialStressMPa)
      .def_readwrite("bore_radius_um", &Problem::boreRadiusUm)
      .def_readwrite("temperature_K", &Problem::temperatureK)
      .def_readwrite("stress_free_temperature_K", &Problem::stressFreeTemperatureK)
      .def_readwrite("internal_pressure_MPa", &Problem::internalPressureMPa)
      .def_readwrite("axial_strain", &Problem::axialStrain)
      .def_readwrite("closed_ends", &Problem::closedEnds)
      .def_property_readonly("processed", &coax::study::isProcessed);

  py::class_<ValueRange>(module, "Range")
      .def(py::init<>())
      .def_readwrite("from_", &ValueRange::from)
      .def_readwrite("to", &ValueRange::to)
      .def_readwrite("count", &ValueRange::count)
      .def_readwrite("scale", &ValueRange::scale);

  py::class_<VariedParameter>(module, "Varied")
      .def(py::init<>())
      .def_readwrite("key", &VariedParameter::key)
      .def_readwrite("values", &VariedParameter::values)
      .def_readwrite("range", &VariedParameter::range);

  py::class_<GoalSeek>(module, "Seek")
      .def(py::init<>())
      .def_readwrite("key", &GoalSeek::key)
      .def_readwrite("low", &GoalSeek::low)
      .def_readwrite("high", &GoalSeek::high)
      .def_readwrite("quantity", &GoalSeek::quantity)
      .def_readwrite("target", &GoalSeek::target);

  py::class_<Study>(module, "Study")
      .def(py::init<>())
      .def_readwrite("base", &Study::base)
      .def_readwrite("varied", &Study::varied)
      .def_readwrite("seek", &Study::seek)
      .def_property_readonly("cylinder_count", [](const Study& study) {
        return coax::study::cylinderCountOf(study.base);
      });
}

}  // namespace

PYBIND11_MODULE(_core, module) {
  module.doc() = "The compiled core of coaxstress; use the coaxstress package instead.";
  module.attr("version") = COAXSTRESS_VERSION;
  translateStudyErrors(py::exception<StudyError>(module, "StudyError", PyExc_ValueError));
  bindRecord(module);

  module.def("check_study", &coax::study::checkStudy, py::arg("study"),
             "Checks a study as the dialogue would and works out what its texts mean; "
             "StudyError at the first refusal.");
  module.def("read_study_file", &coax::study::readStudyFile, py::arg("path"),
             "The study in a study file; StudyError when it is refused.");
  module.def(
      "use_classes",
      [](py::handle result, py::handle warning) {
        lookUpResultFields(result);
        resultClass = result.inc_ref();
        materialWarning = warning.inc_ref();
      },
      py::arg("result"), py::arg("warning"),
      "The package's Result, which solve makes and to which it gives the attribute look-up "
      "that makes its arrays and quantities when first read, and MaterialWarning, of which "
      "it warns.");
  module.attr("solve") = py::reinterpret_steal<py::object>(
      PyCFunction_NewEx(&solveDefinition, module.ptr(), module.attr("__name__").ptr()));
  module.def("summarise", &summarise, py::arg("study"), py::arg("threads"),
             py::arg("quantities") = py::none(), py::arg("keys") = py::none(),
             "Every variant of a study on `threads` threads, with the GIL released, keeping "
             "the quantities numbered in `quantities` and the varied keys in `keys` (all when "
             "None); a signal handler that raises stops it.");
  module.def(
      "resolve_goal_seek",
      [](const Study& study) {
        py::gil_scoped_release released;
        return coax::study::resolveGoalSeek(study);
      },
      py::arg("study"), "The study of the one variant a goal seek finds, with the GIL released.");
  module.def(
      "impossible_material",
      [](const Study& study) { return coax::study::impossibleMaterial(study.base); },
      py::arg("study"), "Why the base problem's first impossible material cannot exist, or None.");
  module.def("first_impossible_material", &firstImpossibleMaterial, py::arg("study"),
             py::arg("outcomes"),
             "The same for the first variant of a study whose outcome code is 0 (complete): "
             "\"variant N, cylinder K: ...\", or None.");
  module.def("quantity_names", &namesOf, py::arg("cylinder_count"), py::arg("processed") = false,
             py::arg("bore") = false,
             "The quantities of a model of so many cylinders, a processed one's (and a "
             "bore's) with its own.");
  module.def(
      "study_quantity_names", [](const Study& study) { return coax::study::quantityNames(study); },
      py::arg("study"), "The quantities of every variant of a checked study.");
  module.def("outcome_names", &outcomeNames, "The outcome names in the order of the codes.");
  module.def("library", &library);
  module.def("all_cores", &allCores);
  module.def(
      "whole_answer", [](std::string_view text) { return wholeAnswerOrNone(text); },
      py::arg("text"), "The whole number the dialogue reads in an answer line, or None.");
  module.def(
      "double_text", [](double value) { return coax::study::shortestText(value); },
      py::arg("value"), "The shortest text that the dialogue reads as exactly this double.");
  module.def(
      "longdouble_text",
      [](const py::array_t<long double>& value) {
        return coax::study::shortestText(longDoubleOf(value));
      },
      py::arg("value"), "The shortest text that the dialogue reads as exactly this value.");
}
