#include "python/results.h"

#include <stdexcept>
#include <string>

#include "python/pybind_internals.h"

namespace coax::python {
namespace {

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

bool isProfile(PyObject* name, const ResultNames& names) {
  bool profile = false;
  for (PyObject* const field : names.profiles)
    profile = profile || PyUnicode_Compare(name, field) == 0;
  return profile;
}

[[noreturn]] void raiseNoAttribute(PyObject* result, PyObject* name) {
  PyErr_Format(PyExc_AttributeError, "'%.100s' object has no attribute '%U'",
               Py_TYPE(result)->tp_name, name);
  throw py::error_already_set();
}

// The four arrays not yet made, each a new array of its own.
void makeProfiles(PyObject* dict, const Cells& layout, const char* start) {
  const ResultNames& names = resultNames();
  for (std::size_t table = 0; table < Cells::tables; ++table) {
    if (itemOf(dict, names.profiles[table]) != nullptr) continue;
    py::array array = newReals(
        {static_cast<Py_intptr_t>(layout.rows()), static_cast<Py_intptr_t>(layout.columns())});
    std::memcpy(array.mutable_data(), start + layout.tableOffset(table),
                layout.rows() * layout.columns() * sizeof(Real));
    setOnce(dict, names.profiles[table], array);
  }
}

// The quantities dict, of numpy.longdouble; after it the result holds its
// fields alone.
void makeQuantities(PyObject* dict, PyObject* quantityNames, const Cells& layout,
                    const char* start) {
  const ResultNames& names = resultNames();
  const auto count = static_cast<std::size_t>(PyTuple_GET_SIZE(quantityNames));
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

std::vector<std::string> outcomeNames() {
  std::vector<std::string> names;
  for (const Outcome outcome : outcomesInOrder) names.emplace_back(outcomeName(outcome));
  return names;
}

}  // namespace

Cells Cells::of(PyObject* bytes, std::size_t quantities) {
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

py::bytes Cells::made() const {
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

ResultNames::ResultNames() {
  for (std::size_t code = 0; code < std::size(outcomesInOrder); ++code)
    outcomes[code] = intern(std::string(outcomeName(outcomesInOrder[code])).c_str());
}

const ResultNames& resultNames() {
  static const ResultNames* const names = new ResultNames;
  return *names;
}

// Kept in the result's own fields as Result() sets them. The four arrays
// are made at once, each a new array of its own as solve made them before;
// the quantities dict is made with them when it is first read. A thread
// that finds a field made meanwhile by another gets the one the result
// holds.
py::object madeField(PyObject* result, PyObject* name) {
  const ResultNames& names = resultNames();
  const auto fields = py::reinterpret_steal<py::object>(PyObject_GenericGetDict(result, nullptr));
  if (!fields) throw py::error_already_set();
  PyObject* const dict = fields.ptr();
  if (PyObject* const made = itemOf(dict, name)) return py::reinterpret_borrow<py::object>(made);
  const bool quantities = PyUnicode_Compare(name, names.quantities) == 0;
  const bool profile = isProfile(name, names);
  if (PyErr_Occurred()) throw py::error_already_set();
  PyObject* const quantityNames = itemOf(dict, names.quantityNames);
  PyObject* const values = itemOf(dict, names.values);
  if (!(quantities || profile) || quantityNames == nullptr || values == nullptr ||
      !PyTuple_Check(quantityNames) || !PyBytes_Check(values))
    raiseNoAttribute(result, name);
  // Held while the fields are set, which may drop them from the dict.
  const auto heldNames = py::reinterpret_borrow<py::tuple>(quantityNames);
  const auto heldValues = py::reinterpret_borrow<py::bytes>(values);
  const auto count = static_cast<std::size_t>(PyTuple_GET_SIZE(quantityNames));
  const Cells layout = Cells::of(values, count);
  const char* const start = PyBytes_AS_STRING(values);
  makeProfiles(dict, layout, start);
  if (quantities) makeQuantities(dict, quantityNames, layout, start);
  PyObject* const made = itemOf(dict, name);
  if (made == nullptr) throw std::logic_error("a result's field was not made");
  return py::reinterpret_borrow<py::object>(made);
}

void registerResults(py::module_& module) {
  module.def("outcome_names", &outcomeNames, "The outcome names in the order of the codes.");
}

}  // namespace coax::python
