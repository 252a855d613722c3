// The package's Result given an attribute look-up of the module's own, in
// its type's slot: the one use of CPython's private calls, kept here.
#pragma once

#include <pybind11/pybind11.h>

namespace coax::python {

// The usual look-up, and for a name that it does not find, a field of the
// result made when first read (madeField). A class whose look-up is not
// object's or this one (a subclass's own, say) is refused.
void lookUpResultFields(pybind11::handle result);

}  // namespace coax::python
