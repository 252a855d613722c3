#include "studytool/study_program.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/output_file.h"
#include "files/signal_end.h"
#include "plot/line_chart.h"
#include "study/answers.h"
#include "study/goal_seek.h"
#include "study/material_check.h"
#include "study/problem_solver.h"
#include "study/quantity_names.h"
#include "study/study_run.h"
#include "studytool/plot_data.h"
#include "studytool/progress.h"
#include "studytool/study_options.h"
#include "studytool/study_output.h"
#include "studytool/summary_columns.h"

namespace coax::study {
namespace {

using files::OutputFile;

// Variants a thread takes at a time: enough that taking them costs little
// against their work, few enough that threads finish together.
constexpr std::size_t summaryChunk = 32;
constexpr std::size_t profileChunk = 4;

int writeAnswers(const Study& study, const StudyOptions& options) {
  const std::size_t variant = *options.answers;
  const std::size_t count = variantCount(study);
  if (variant > count) {
    return refuseUsage("--answers " + std::to_string(variant) + ": the study has " +
                       std::to_string(count) + (count == 1 ? " variant" : " variants"));
  }
  const Problem problem = variantProblem(study, variant - 1);
  if (const auto feature = beyondTheDialogue(problem)) {
    say("coaxstudy: --answers " + std::to_string(variant) + ": the dialogue cannot express " +
        *feature);
    return failed;
  }
  const std::string prefix = options.prefix.value_or("variant-" + std::to_string(variant));
  const std::string answers = answersText(problem, prefix);
  std::fwrite(answers.data(), 1, answers.size(), stdout);
  if (std::fflush(stdout) == 0) return 0;
  if (errno == EPIPE) files::endByClosedPipe();
  return failed;
}

// The text of one chunk's rows, written by the thread that solved it.
struct ChunkText {
  std::string rows, profileRows;
  std::size_t worker = 0;  // the thread that made it
};

// Chunk texts once written, for the next chunks to fill. Each thread takes
// back the one it gave last: its lines are most likely still in that
// thread's own cache, where writing them again costs no traffic to memory;
// a text that goes round the threads does, at every row of every chunk.
// No more are made than chunks wait at once.
class ChunkTexts {
 public:
  ChunkTexts(std::size_t threads, std::size_t rowBytes, std::size_t profileBytes)
      : rowBytes_(rowBytes), profileBytes_(profileBytes), spare_(threads) {}

  std::unique_ptr<ChunkText> take(std::size_t worker) {
    std::unique_ptr<ChunkText> text;
    {
      const std::lock_guard lock(mutex_);
      std::vector<std::unique_ptr<ChunkText>>& own = spare_.at(worker);
      if (!own.empty()) {
        text = std::move(own.back());
        own.pop_back();
      }
    }
    if (!text) return made(worker);
    text->rows.clear();
    text->profileRows.clear();
    return text;
  }
  void giveBack(std::unique_ptr<ChunkText> text) {
    const std::lock_guard lock(mutex_);
    spare_.at(text->worker).push_back(std::move(text));
  }

 private:
  // Room for a chunk's rows from the start: growing a text of hundreds of
  // kilobytes step by step maps and unmaps memory at each step, which on
  // many threads contends for the process's address space.
  std::unique_ptr<ChunkText> made(std::size_t worker) const {
    auto text = std::make_unique<ChunkText>();
    text->rows.reserve(rowBytes_);
    text->profileRows.reserve(profileBytes_);
    text->worker = worker;
    return text;
  }

  std::size_t rowBytes_, profileBytes_;
  std::mutex mutex_;
  std::vector<std::vector<std::unique_ptr<ChunkText>>> spare_;  // by thread
};

// Delivered chunk texts, handed to the outputs a megabyte at a time in one
// call each, as they are: copying each into an output's own buffer first
// would cost the delivering thread (which also solves chunks) about as
// much as writing them, reading every byte out of another thread's cache.
class ChunkWriter {
 public:
  ChunkWriter(OutputFile& summary, OutputFile* profiles, ChunkTexts& spare)
      : summary_(summary), profiles_(profiles), spare_(spare) {}

  void deliver(std::unique_ptr<ChunkText> text, bool last) {
    held_ += text->rows.size() + text->profileRows.size();
    texts_.push_back(std::move(text));
    if (last || held_ >= heldBytes || texts_.size() >= heldTexts) writeOut();
  }

 private:
  static constexpr std::size_t heldBytes = std::size_t{1} << 20;
  static constexpr std::size_t heldTexts = 256;

  void writeOut() {
    std::vector<std::string_view> pieces;
    pieces.reserve(texts_.size());
    for (const auto& text : texts_) pieces.emplace_back(text->rows);
    summary_.write(pieces);
    if (profiles_) {
      pieces.clear();
      for (const auto& text : texts_) pieces.emplace_back(text->profileRows);
      profiles_->write(pieces);
    }
    for (auto& text : texts_) spare_.giveBack(std::move(text));
    texts_.clear();
    held_ = 0;
  }

  OutputFile& summary_;
  OutputFile* profiles_;
  ChunkTexts& spare_;
  std::vector<std::unique_ptr<ChunkText>> texts_;
  std::size_t held_ = 0;
};

void runVariants(const Study& study, const StudyOptions& options, const SummaryColumns& columns,
                 OutputFile& summary, OutputFile* profiles, PlotData* plot,
                 FirstImpossibleMaterial& materials) {
  const std::size_t count = variantCount(study);
  const std::size_t chunkSize = chunkSizeFor(study, profiles ? profileChunk : summaryChunk);
  // About 20 bytes a field of a row, for what the slots hold.
  const auto cylinders = static_cast<std::size_t>(cylinderCountOf(study.base));
  const std::size_t fields = quantityNames(study).size();
  const std::size_t rowBytes = 20 * (fields + study.varied.size() + 2);
  const std::size_t profileRows = cylinders * static_cast<std::size_t>(study.base.points + 1);
  const std::size_t profileBytes = profiles ? 90 * profileRows : 0;
  const ChunkPlan plan{count, chunkSize, options.threads,
                       slotsFor(options.threads, chunkSize * (rowBytes + profileBytes))};
  // The rows of each chunk that waits to be written, in its slot.
  std::vector<std::unique_ptr<ChunkText>> texts(plan.slots);
  // Room for each row's reals at their longest, as the rows are written in
  // place: a text that outgrows its room is copied whole, and when delivery
  // lags behind a thread the system set aside, dozens of fresh texts are
  // made, each copy touching new pages.
  const std::size_t rowRoom = 20 * (study.varied.size() + 2) + summaryRealsRoom(fields);
  const std::size_t variantDigits = std::to_string(count).size();
  const std::size_t profileRoom = profiles ? profileRowRoom(variantDigits) * profileRows : 0;
  ChunkTexts spare(static_cast<std::size_t>(std::max(options.threads, 1)), chunkSize * rowRoom,
                   chunkSize * profileRoom);
  ChunkWriter writer(summary, profiles, spare);
  StudyWorkers workers(study, options.threads, profiles != nullptr);
  Progress progress(count);
  runChunksInOrder(
      plan,
      [&](const Chunk& chunk, std::size_t worker) {
        StudyWorker& own = workers.of(worker);
        Workspace& workspace = own.workspace;
        std::vector<Real>& quantities = workspace.quantities;
        std::unique_ptr<ChunkText> made = spare.take(worker);
        ChunkText& text = *made;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
          const Problem& problem = own.problems.at(i);
          const Outcome outcome = solveProblemIn(problem, workspace, quantities);
          materials.note(i, problem, outcome);
          appendSummaryRow(text.rows, study, columns, i, outcome, quantities, workspace.texts);
          if (profiles && outcome == Outcome::complete) {
            appendProfileRows(text.profileRows, i + 1, workspace.system);
          }
          if (plot) plot->record(i, outcome, quantities);
        }
        texts[chunk.index % plan.slots] = std::move(made);
      },
      [&](const Chunk& chunk) {
        writer.deliver(std::move(texts[chunk.index % plan.slots]), chunk.end == count);
        progress.update(chunk.end);
      });
}

int runStudy(const Study& written, const StudyOptions& options) {
  const Study study = written.seek ? resolveGoalSeek(written) : written;
  const SummaryColumns columns = chosenSummaryColumns(study, options.columns);
  std::unique_ptr<PlotData> plot;
  if (options.plot) plot = std::make_unique<PlotData>(study, options.yColumns);
  files::endOnSignals(clearProgressLineForGood);
  OutputFile summary(summaryPath(options));
  std::unique_ptr<OutputFile> profiles;
  if (options.profiles) {
    profiles = std::make_unique<OutputFile>(*options.profiles);
    profiles->write(profileHeader);
  }
  std::unique_ptr<OutputFile> picture;
  if (plot) picture = std::make_unique<OutputFile>(*options.plot);
  summary.write(summaryHeader(columns));
  // The dialogue solves a material that cannot exist, and so does the study;
  // it only says so, once the progress line is gone.
  FirstImpossibleMaterial materials(study);
  runVariants(study, options, columns, summary, profiles.get(), plot.get(), materials);
  if (const auto warning = materials.warning()) say("coaxstudy: warning: " + *warning);
  if (plot) {
    picture->write(plot::renderLineChart(plot->chart()));
    for (const std::string& line : plot->leftOut()) say("coaxstudy: warning: " + line);
  }
  files::commitAll({&summary, profiles.get(), picture.get()});
  files::tellNamesGiven("coaxstudy", {&summary, profiles.get(), picture.get()});
  return 0;
}

// A thread the system cannot make (no room for its stack in the address
// space, or a limit on processes), said without asking for the memory that
// may be what ran out.
void saySystemFailure(const std::system_error& error, int threads) {
  if (error.code() != std::errc::resource_unavailable_try_again) {
    std::fprintf(stderr, "coaxstudy: %s\n", error.what());
    return;
  }
  std::fprintf(stderr, "coaxstudy: cannot start a thread: %s%s\n", std::strerror(EAGAIN),
               threads > 1 ? " (-j sets fewer)" : "");
}

}  // namespace

int runStudyProgram(const std::vector<std::string>& arguments) {
  StudyOptions options;
  if (const auto stop = readCommandLine(arguments, options)) return *stop;
  if (!options.answers) {
    if (const auto stop = refuseSharedOutputs(options)) return *stop;
  }
  try {
    const Study study = readStudyFile(options.studyPath);
    if (options.answers) return writeAnswers(study.seek ? resolveGoalSeek(study) : study, options);
    return runStudy(study, options);
  } catch (const StudyError& error) {
    say(error.what());
  } catch (const files::ClosedPipe&) {
    // The outputs are gone by now, and the progress line with them.
    files::endByClosedPipe();
  } catch (const files::OutputError& error) {
    say(std::string("coaxstudy: ") + error.what());
  } catch (const plot::PlotError& error) {
    say(std::string("coaxstudy: cannot draw the plot: ") + error.what());
  } catch (const Refusal& refusal) {
    say(refusal.message);
  } catch (const std::bad_alloc&) {
    std::fputs("coaxstudy: not enough memory for the study\n", stderr);
  } catch (const std::system_error& error) {
    saySystemFailure(error, options.threads);
  }
  return failed;
}

}  // namespace coax::study
