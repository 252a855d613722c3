// The study record as the package fills it in, field by field in the study
// file's names (a str stands for a WrittenNumber of that text), with the
// check that works out what its texts mean and the study-file reader.
#include <string>
#include <utility>

#include "python/core_module.h"
#include "study/problem.h"
#include "study/study_file.h"

namespace coax::python {
namespace {

using coax::study::CylinderSpec;
using coax::study::GoalSeek;
using coax::study::Problem;
using coax::study::Study;
using coax::study::ValueRange;
using coax::study::VariedParameter;
using coax::study::WrittenNumber;
using coax::study::WrittenTableRow;

void bindNumbers(py::module_& module) {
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
}

void bindProblem(py::module_& module) {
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
}

void bindStudy(py::module_& module) {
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

void registerRecord(py::module_& module) {
  bindNumbers(module);
  bindProblem(module);
  bindStudy(module);
  module.def("check_study", &coax::study::checkStudy, py::arg("study"),
             "Checks a study as the dialogue would and works out what its texts mean; "
             "StudyError at the first refusal.");
  module.def("read_study_file", &coax::study::readStudyFile, py::arg("path"),
             "The study in a study file; StudyError when it is refused.");
}

}  // namespace coax::python
