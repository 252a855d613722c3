// The compiled core of the Python package coaxstress: the study record that
// the package fills in and checkStudy checks (or the study reader reads from
// a file), solved by the analysis library and handed to Python as numpy
// arrays of the extended type itself. The package's public surface and its
// rule for turning values into texts live in the pure-Python coaxstress/.
#include "python/core_module.h"

PYBIND11_MODULE(_core, module) {
  module.doc() = "The compiled core of coaxstress; use the coaxstress package instead.";
  module.attr("version") = COAXSTRESS_VERSION;
  coax::python::registerErrors(module);
  coax::python::registerRecord(module);
  coax::python::registerSolve(module);
  coax::python::registerResults(module);
  coax::python::registerSummaries(module);
  coax::python::registerValues(module);
}
