// How the module's errors reach Python: a refusal of the study library as
// _core.StudyError with its parts, and any other C++ exception, for the
// functions that the interpreter calls without pybind11, as the Python
// exception it stands for.
#include <exception>

#include "python/core_module.h"
#include "study/study_file.h"

namespace coax::python {
namespace {

// The module holds the type for as long as the translator can run.
py::handle studyErrorType;

// A refusal reaches Python with its parts as arguments: (what, message,
// table, key, part, element, file, (line, column) or None).
void translateStudyErrors(py::handle type) {
  studyErrorType = type;
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const coax::study::StudyError& error) {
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

}  // namespace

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

void raiseMemoryError(const std::string& message) {
  PyErr_SetString(PyExc_MemoryError, message.c_str());
  throw py::error_already_set();
}

void registerErrors(py::module_& module) {
  translateStudyErrors(
      py::exception<coax::study::StudyError>(module, "StudyError", PyExc_ValueError));
}

}  // namespace coax::python
