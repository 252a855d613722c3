// Every variant of a study, summarised on the study's threads into columns
// that the package makes its table of, with the interpreter's signal
// handlers run between chunks; the goal seek resolved; and the first
// variant with a material that cannot exist.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "python/core_module.h"
#include "python/study_columns.h"
#include "study/goal_seek.h"
#include "study/material_check.h"
#include "study/quantity_names.h"
#include "study/study_file.h"
#include "study/study_run.h"

namespace coax::python {
namespace {

using coax::study::Study;

// Thrown between chunks when a Python signal handler raised: the error is
// set in the calling thread, to be raised once the lock is taken back.
struct Interrupted {};

// Between chunks: the interpreter's signal handlers run (Ctrl-C raising
// KeyboardInterrupt), with the lock taken for the moment, every 20 ms at
// most so that the interpreter's other threads hardly notice.
class SignalCheck {
 public:
  void operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    next_ = now + std::chrono::milliseconds(20);
    const py::gil_scoped_acquire held;
    if (PyErr_CheckSignals() != 0) throw Interrupted{};
  }

 private:
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

// The quantities numbered in `quantities` (all when None), each checked.
std::vector<std::size_t> keptQuantities(const std::optional<std::vector<std::size_t>>& quantities,
                                        std::size_t count) {
  std::vector<std::size_t> kept;
  if (quantities) {
    kept = *quantities;
  } else {
    kept.resize(count);
    std::iota(kept.begin(), kept.end(), std::size_t{0});
  }
  for (const std::size_t column : kept) {
    if (column >= count) throw py::index_error("no such quantity");
  }
  return kept;
}

// Where the study's threads write: each variant's outcome code and its
// quantities kept, into a column-major table with NaN where a variant is
// incomplete.
struct SummaryTargets {
  std::uint8_t* codes;
  Real* cells;
  std::size_t rows, count;
  const std::vector<std::size_t>& kept;

  void operator()(std::size_t variant, Outcome outcome, const std::vector<Real>& values) const {
    codes[variant] = outcomeCode(outcome);
    Real* const row = cells + variant;
    const bool complete = outcome == Outcome::complete;
    if (complete && values.size() != count)
      throw std::logic_error("the quantities are not those of quantityNames");
    for (std::size_t k = 0; k < kept.size(); ++k) {
      row[k * rows] = complete ? values[kept[k]] : std::numeric_limits<Real>::quiet_NaN();
    }
  }
};

// The variants run on `threads` threads without the lock, a MemoryError
// with the study's size when its threads or their work do not fit.
void runStudy(const Study& study, int threads, std::vector<VariedColumns>& varied,
              const SummaryTargets& targets) {
  std::vector<std::pair<Real*, char32_t*>> variedTargets;
  for (VariedColumns& columns : varied) {
    variedTargets.emplace_back(columns.values.mutable_data(),
                               static_cast<char32_t*>(columns.texts.mutable_data()));
  }
  try {
    py::gil_scoped_release released;
    for (std::size_t k = 0; k < varied.size(); ++k) {
      fillVaried(varied[k], targets.rows, variedTargets[k].first, variedTargets[k].second);
    }
    coax::study::summariseStudy(study, threads, targets, SignalCheck{});
  } catch (const Interrupted&) {
    throw py::error_already_set();
  } catch (const std::bad_alloc&) {
    raiseMemoryError("not enough memory to run " + studySizeOf(study) + " on " +
                     std::to_string(threads) + (threads == 1 ? " thread" : " threads"));
  } catch (const std::system_error& error) {
    // A thread that cannot be made: its stack does not fit in memory.
    if (error.code() != std::errc::resource_unavailable_try_again) throw;
    raiseMemoryError("not enough memory for the " + std::to_string(threads) + " threads of " +
                     studySizeOf(study) + "; give fewer threads");
  }
}

// Every variant of a study: (the varied keys named in `keys` (all when None),
// each with its column of values and its column of texts; the outcome codes;
// the quantities numbered in `quantities` (all when None) as one
// column-major table with NaN where a variant is incomplete). A goal seek
// gives its one variant found. The columns are allocated with the lock held
// and filled without it, the quantities in place by the study's threads; a
// signal handler that raises stops them.
py::tuple summarise(const Study& written, int threads,
                    const std::optional<std::vector<std::size_t>>& quantities,
                    const std::optional<std::vector<std::string>>& keys) {
  Study study;
  {
    py::gil_scoped_release released;
    study = written.seek ? coax::study::resolveGoalSeek(written) : written;
  }
  const std::size_t rows = coax::study::variantCount(study);
  const std::size_t count = coax::study::quantityNames(study).size();
  const std::vector<std::size_t> kept = keptQuantities(quantities, count);
  std::vector<VariedColumns> varied = variedColumns(study, keys);
  auto outcomes = allocated([&] { return py::array_t<std::uint8_t>(rows); },
                            "not enough memory for " + studySizeOf(study));
  auto table = allocated(
      [&] {
        return py::array_t<Real, py::array::f_style>(
            {static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(kept.size())});
      },
      columnsTake(study, "its " + std::to_string(kept.size()) + " quantity columns",
                  static_cast<double>(rows) * static_cast<double>(kept.size()) *
                      static_cast<double>(sizeof(Real))));
  runStudy(study, threads, varied,
           SummaryTargets{outcomes.mutable_data(), table.mutable_data(), rows, count, kept});
  py::list columns;
  for (VariedColumns& made : varied) {
    columns.append(py::make_tuple(made.parameter->key, made.values, made.texts));
  }
  return py::make_tuple(columns, outcomes, table);
}

// Gone through in variant order only when some variant may have such a
// material at all.
std::optional<std::string> firstImpossibleMaterial(const Study& study,
                                                   const py::array_t<std::uint8_t>& outcomes) {
  const auto codes = outcomes.unchecked<1>();
  py::gil_scoped_release released;
  if (!coax::study::mayHaveImpossibleMaterial(study)) return std::nullopt;
  coax::study::VariantProblems problems(study);
  for (py::ssize_t v = 0; v < codes.shape(0); ++v) {
    if (codes(v) != outcomeCode(Outcome::complete)) continue;
    const auto index = static_cast<std::size_t>(v);
    if (const auto material = coax::study::impossibleMaterial(problems.at(index))) {
      return coax::study::variantWarning(index, *material);
    }
  }
  return std::nullopt;
}

int allCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace

void registerSummaries(py::module_& module) {
  module.def("summarise", &summarise, py::arg("study"), py::arg("threads"),
             py::arg("quantities") = py::none(), py::arg("keys") = py::none(),
             "Every variant of a study on `threads` threads, with the GIL released, keeping "
             "the quantities numbered in `quantities` and the varied keys in `keys` (all when "
             "None); a signal handler that raises stops it.");
  module.def(
      "resolve_goal_seek",
      [](const Study& study) {
        py::gil_scoped_release released;
        return coax::study::resolveGoalSeek(study);
      },
      py::arg("study"), "The study of the one variant a goal seek finds, with the GIL released.");
  module.def("first_impossible_material", &firstImpossibleMaterial, py::arg("study"),
             py::arg("outcomes"),
             "The same for the first variant of a study whose outcome code is 0 (complete): "
             "\"variant N, cylinder K: ...\", or None.");
  module.def(
      "study_quantity_names", [](const Study& study) { return coax::study::quantityNames(study); },
      py::arg("study"), "The quantities of every variant of a checked study.");
  module.def("all_cores", &allCores);
}

}  // namespace coax::python
