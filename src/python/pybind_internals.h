// The module's two uses of pybind11's internals (its namespace detail, which
// may change with any version of pybind11), kept here: each saves a good part
// of what solve() and the first read of a Result cost with the interpreter
// lock held, on the path that threads looping over solve() share.
#pragma once

#include <pybind11/numpy.h>

#include <initializer_list>

#include "study/study_file.h"

namespace coax::python {

// A new C-ordered array of extended values of this shape, made by numpy's
// own call.
pybind11::array newReals(std::initializer_list<Py_intptr_t> shape);

// The Study an argument holds when it is an instance of exactly the bound
// class, read in place; null for anything else, which the caller casts.
const study::Study* exactStudy(PyObject* argument);

}  // namespace coax::python
