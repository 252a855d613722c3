// The values the package reads and gives back exactly: the whole number the
// dialogue reads in an answer, the shortest text that the dialogue reads as
// a double or an extended value, and the library's constants as extended
// values.
#include <string>
#include <string_view>

#include "model/material_store.h"
#include "python/core_module.h"
#include "study/answer_text.h"
#include "study/real_text.h"

namespace coax::python {
namespace {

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

py::list library() {
  py::list rows;
  for (const LibraryMaterial& row : materialLibrary) {
    rows.append(py::make_tuple(
        std::string(1, row.letter), std::string(row.storedName),
        vectorArray({row.axialModulus, row.transverseModulus, row.poisson12, row.poisson13,
                     row.axialExpansivity, row.transverseExpansivity})));
  }
  return rows;
}

}  // namespace

void registerValues(py::module_& module) {
  module.def("library", &library);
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

}  // namespace coax::python
