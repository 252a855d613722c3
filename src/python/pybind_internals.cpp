#include "python/pybind_internals.h"

#include <typeinfo>

namespace coax::python {

namespace py = pybind11;

// numpy's own call, reached through pybind11's table of numpy's functions:
// py::array_t's constructor puts the shape and the strides on the heap
// first, which for the four arrays of a small result is a good part of
// their cost.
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

// The instance's value found as pybind11 keeps it, without the overload
// machinery's look-ups of the argument's type.
const study::Study* exactStudy(PyObject* argument) {
  static const py::detail::type_info* const bound = py::detail::get_type_info(typeid(study::Study));
  if (bound == nullptr || Py_TYPE(argument) != bound->type) return nullptr;
  auto* const instance = reinterpret_cast<py::detail::instance*>(argument);
  const py::detail::value_and_holder held = instance->get_value_and_holder(bound, false);
  if (!held || held.value_ptr() == nullptr) return nullptr;
  return held.value_ptr<study::Study>();
}

}  // namespace coax::python
