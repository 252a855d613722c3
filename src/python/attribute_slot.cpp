#include "python/attribute_slot.h"

#include "python/core_module.h"
#include "python/results.h"

namespace coax::python {
namespace {

// The class's own slot rather than a __getattr__, which the interpreter
// calls only after the usual look-up has made and dropped an
// AttributeError, and through a bound method made for the call: on one
// thread that was a quarter of what the first read of the arrays cost, with
// the lock held. The usual look-up that makes no AttributeError for a name
// it does not find is CPython's private _PyObject_GenericGetAttrWithDict
// (suppress = 1); the module is built for one version of the interpreter,
// whose headers declare it.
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

}  // namespace

void lookUpResultFields(py::handle result) {
  if (!PyType_Check(result.ptr())) throw py::type_error("use_classes: Result must be a class");
  auto* const type = reinterpret_cast<PyTypeObject*>(result.ptr());
  if (type->tp_getattro != PyObject_GenericGetAttr && type->tp_getattro != &resultAttribute)
    throw py::type_error("use_classes: Result must look up its attributes as object does");
  type->tp_getattro = &resultAttribute;
  PyType_Modified(type);
}

}  // namespace coax::python
