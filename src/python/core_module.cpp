// The compiled core of the Python package coaxstress: problems and studies
// read by the study reader, solved by the analysis library, and handed to
// Python as numpy arrays of the extended type itself. The package's public
// surface and its rules for values live in the pure-Python coaxstress/.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "analysis/analysis.h"
#include "analysis/stress_evaluation.h"
#include "input/material_library.h"
#include "study/quantity_names.h"
#include "study/study_file.h"
#include "studytool/goal_seek.h"
#include "studytool/problem_solver.h"
#include "studytool/real_text.h"
#include "studytool/study_run.h"
#include "textio/number_syntax.h"

namespace py = pybind11;

namespace {

using coax::Outcome;
using coax::Real;
using coax::study::Study;

static_assert(std::numeric_limits<long double>::digits == 64,
              "numpy.longdouble carries the analysis only where long double is the 80-bit type");

// The conversions of the result files, applied to the same table values, so
// that the arrays round to the very digits the files print.

using RealArray = py::array_t<long double, py::array::c_style>;

constexpr Outcome outcomesInOrder[] = {Outcome::complete, Outcome::singular,
                                       Outcome::divisionByZero, Outcome::overflow,
                                       Outcome::invalidOperation};

std::uint8_t outcomeCode(Outcome outcome) {
  for (std::uint8_t code = 0; code < std::size(outcomesInOrder); ++code) {
    if (outcomesInOrder[code] == outcome) return code;
  }
  return 0;
}

std::vector<std::string> outcomeNames() {
  std::vector<std::string> names;
  for (const Outcome outcome : outcomesInOrder) names.emplace_back(coax::outcomeName(outcome));
  return names;
}

RealArray vectorArray(const std::vector<Real>& values) {
  RealArray array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

// The value of a one-element longdouble array: a numpy scalar reaches C++ this
// way with its 64 significand bits intact.
Real longDoubleOf(const py::array_t<long double>& single) {
  if (single.size() != 1) throw py::value_error("expected one numpy.longdouble");
  return *single.data();
}

// How the dialogue reads a text: 0 not as a number, 1 as one a double can
// hold, 2 as one beyond the double range (which a study file cannot hold).
int realReading(std::string_view text) {
  const auto value = coax::parseRealNumber(text);
  if (!value) return 0;
  return std::fabs(*value) <= std::numeric_limits<double>::max() ? 1 : 2;
}

py::object wholeOrNone(std::string_view text) {
  const auto value = coax::parseWholeNumber(text);
  if (!value) return py::none();
  return py::int_(*value);
}

// Point-major tables of one cylinder system: row c - 1 holds cylinder c.
struct Profiles {
  RealArray radius, sigmaR, sigmaTheta, sigmaZ;
};

Profiles profilesOf(const coax::CylinderSystem& system) {
  const auto rows = static_cast<py::ssize_t>(system.cylinderCount);
  const auto columns = static_cast<py::ssize_t>(system.pointCount + 1);
  Profiles out{RealArray({rows, columns}), RealArray({rows, columns}), RealArray({rows, columns}),
               RealArray({rows, columns})};
  auto r = out.radius.mutable_unchecked<2>();
  auto sr = out.sigmaR.mutable_unchecked<2>();
  auto st = out.sigmaTheta.mutable_unchecked<2>();
  auto sz = out.sigmaZ.mutable_unchecked<2>();
  const coax::StressTables& tables = system.stresses;
  for (int c = 1; c <= system.cylinderCount; ++c) {
    const auto i = static_cast<std::size_t>(c);
    for (int d = 0; d <= system.pointCount; ++d) {
      const auto p = static_cast<std::size_t>(d);
      r(c - 1, d) = coax::sampleRadiusMicrons(system, c, d);
      sr(c - 1, d) = coax::inMegapascals(tables.sigmar[i][p]);
      st(c - 1, d) = coax::inMegapascals(tables.sigmah[i][p]);
      sz(c - 1, d) = coax::inMegapascals(tables.sigmaz[i][p]);
    }
  }
  return out;
}


// The base problem of a study solved: (outcome, r, sigma_r, sigma_theta,
// sigma_z, quantities); an incomplete analysis gives arrays with no rows and
// no quantities.
py::tuple solve(const Study& study) {
  coax::study::SolvedProblem solved;
  {
    py::gil_scoped_release released;
    solved = coax::study::solveProblem(study.base);
  }
  const py::str outcome(std::string(coax::outcomeName(solved.outcome)));
  if (solved.outcome != Outcome::complete) {
    const std::vector<py::ssize_t> shape{0, study.base.points + 1};
    return py::make_tuple(outcome, RealArray(shape), RealArray(shape), RealArray(shape),
                          RealArray(shape), RealArray(0));
  }
  Profiles profiles = profilesOf(*solved.system);
  return py::make_tuple(outcome, profiles.radius, profiles.sigmaR, profiles.sigmaTheta,
                        profiles.sigmaZ, vectorArray(solved.quantities));
}

// Every variant of a study: (the varied keys with the texts of their values,
// the outcome codes, the quantities as one column-major table with NaN where a
// variant is incomplete). A goal seek gives its one variant found.
py::tuple summarise(const Study& written, int threads) {
  Study study;
  std::vector<coax::study::VariantSummary> summaries;
  {
    py::gil_scoped_release released;
    study = written.seek ? coax::study::resolveGoalSeek(written) : written;
    summaries = coax::study::summariseStudy(study, threads);
  }
  py::list varied;
  for (const coax::study::VariedParameter& parameter : study.varied) {
    std::vector<std::string> texts;
    for (const coax::study::WrittenNumber& value : parameter.values) texts.push_back(value.text);
    varied.append(py::make_tuple(parameter.key, texts));
  }
  const auto rows = static_cast<py::ssize_t>(summaries.size());
  const auto columns = static_cast<py::ssize_t>(
      coax::study::quantityNames(coax::study::cylinderCountOf(study.base)).size());
  py::array_t<std::uint8_t> outcomes(rows);
  py::array_t<long double, py::array::f_style> quantities({rows, columns});
  auto codes = outcomes.mutable_unchecked<1>();
  auto table = quantities.mutable_unchecked<2>();
  for (py::ssize_t v = 0; v < rows; ++v) {
    const coax::study::VariantSummary& summary = summaries[static_cast<std::size_t>(v)];
    codes(v) = outcomeCode(summary.outcome);
    const bool complete = summary.outcome == Outcome::complete;
    for (py::ssize_t q = 0; q < columns; ++q) {
      table(v, q) = complete ? summary.quantities[static_cast<std::size_t>(q)]
                             : std::numeric_limits<Real>::quiet_NaN();
    }
  }
  return py::make_tuple(varied, outcomes, quantities);
}

py::list library() {
  py::list rows;
  for (const coax::LibraryMaterial& row : coax::materialLibrary) {
    rows.append(py::make_tuple(
        std::string(1, row.letter), std::string(row.storedName),
        vectorArray({row.axialModulus, row.transverseModulus, row.poisson12, row.poisson13,
                     row.axialExpansivity, row.transverseExpansivity})));
  }
  return rows;
}

int allCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace

PYBIND11_MODULE(_core, module) {
  module.doc() = "The compiled core of coaxstress; use the coaxstress package instead.";
  module.attr("version") = COAXSTRESS_VERSION;
  py::register_exception<coax::study::StudyError>(module, "StudyError", PyExc_ValueError);

  py::class_<Study>(module, "Study")
      .def_property_readonly("cylinder_count",
                             [](const Study& study) { return coax::study::cylinderCountOf(study.base); })
      .def_property_readonly("points", [](const Study& study) { return study.base.points; });

  module.def("parse_study", &coax::study::parseStudy, py::arg("text"), py::arg("file_name"),
             "The study that a study file's text defines; StudyError when it is refused.");
  module.def("read_study_file", &coax::study::readStudyFile, py::arg("path"),
             "The study in a study file; StudyError when it is refused.");
  module.def("solve", &solve, py::arg("study"),
             "The base problem of a study solved, with the GIL released.");
  module.def("summarise", &summarise, py::arg("study"), py::arg("threads"),
             "Every variant of a study on `threads` threads, with the GIL released.");
  module.def("quantity_names", &coax::study::quantityNames, py::arg("cylinder_count"));
  module.def("outcome_names", &outcomeNames, "The outcome names in the order of the codes.");
  module.def("library", &library);
  module.def("all_cores", &allCores);
  module.def("real_reading", &realReading, py::arg("text"),
             "0 for a text the dialogue does not read as a number, 1 within the double "
             "range, 2 beyond it.");
  module.def("read_whole", [](std::string_view text) { return wholeOrNone(text); },
             py::arg("text"), "The dialogue's reading of a whole number, or None.");
  module.def("double_text", [](double value) { return coax::study::shortestText(value); },
             py::arg("value"), "The shortest text that the dialogue reads as exactly this double.");
  module.def(
      "longdouble_text",
      [](const py::array_t<long double>& value) {
        return coax::study::shortestText(longDoubleOf(value));
      },
      py::arg("value"), "The shortest text that the dialogue reads as exactly this value.");
}
