// The study record as the package fills it in, field by field in the study
// file's names (a str stands for a WrittenNumber of that text), with the
// check that works out what its texts mean and the study-file reader.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "python/core_module.h"
#include "study/parameter_key.h"
#include "study/problem.h"
#include "study/problem_keys.h"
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

// One property for a row of a key table, its meaning its documentation.
template <typename Bound, typename Row>
void bindRow(Bound& bound, const Row& row) {
  bound.def_readwrite(std::string(row.key).c_str(), row.member, std::string(row.meaning).c_str());
}

template <typename Bound, typename Rows>
void bindRows(Bound& bound, const Rows& rows) {
  for (const auto& row : rows) bindRow(bound, row);
}

void bindProblem(py::module_& module) {
  py::class_<CylinderSpec> cylinder(module, "Cylinder");
  cylinder.def(py::init<>())
      .def_readwrite("outer_radius_um", &CylinderSpec::outerRadiusUm)
      .def_readwrite("material", &CylinderSpec::material)
      .def_readwrite("constants", &CylinderSpec::constants)
      .def_readwrite("orthotropic", &CylinderSpec::orthotropic)
      .def_readonly("library_letter", &CylinderSpec::libraryLetter);
  bindRows(cylinder, study::processedCylinderNumbers);
  cylinder.def_readwrite("table", &CylinderSpec::table);

  py::class_<Problem> problem(module, "Problem");
  problem.def(py::init<>())
      .def_readwrite("points", &Problem::points)
      .def_readwrite("default_system", &Problem::defaultSystem)
      .def_readwrite("cylinders", &Problem::cylinders);
  bindRows(problem, study::dialogueLoads);
  bindRow(problem, study::boreNumber);
  bindRows(problem, study::processedLoads);
  problem.def_readwrite("closed_ends", &Problem::closedEnds)
      .def_property_readonly("processed", &coax::study::isProcessed);
}

py::tuple namesOf(const auto& keys) {
  py::list names;
  for (const std::string_view key : keys) names.append(std::string(key));
  return py::tuple(names);
}

std::vector<std::string_view> keysOf(const auto& rows) {
  std::vector<std::string_view> keys;
  for (const auto& row : rows) keys.push_back(row.key);
  return keys;
}

// The names of the key tables' rows, in the tables' order, for the package
// to take its keywords' names from: the dialogue's loads, a processed
// problem's own numbers (the bore's first), a processed cylinder's, and the
// constants of six and of nine.
void bindKeyNames(py::module_& module) {
  module.attr("load_keys") = namesOf(keysOf(study::dialogueLoads));
  std::vector<std::string_view> problemNumbers = keysOf(study::processedLoads);
  problemNumbers.insert(problemNumbers.begin(), study::boreNumber.key);
  module.attr("problem_number_keys") = namesOf(problemNumbers);
  module.attr("cylinder_number_keys") = namesOf(keysOf(study::processedCylinderNumbers));
  module.attr("constant_keys") = namesOf(study::constantKeys);
  module.attr("orthotropic_keys") = namesOf(study::orthotropicConstantKeys);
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
  bindKeyNames(module);
  bindStudy(module);
  module.def("check_study", &coax::study::checkStudy, py::arg("study"),
             "Checks a study as the dialogue would and works out what its texts mean; "
             "StudyError at the first refusal.");
  module.def("read_study_file", &coax::study::readStudyFile, py::arg("path"),
             "The study in a study file; StudyError when it is refused.");
}

}  // namespace coax::python
