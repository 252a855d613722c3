#include "studytool/study_program.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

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
  return std::fflush(stdout) == 0 ? 0 : failed;
}

// The text of one chunk's rows, written by the thread that solved it.
struct ChunkText {
  std::string rows, profileRows;
};

// Chunk texts once written, for the next chunks to fill: the one written
// last is taken first, so the few in use at a time stay in the caches and
// no more are ever made than chunks wait at once.
class ChunkTexts {
 public:
  ChunkTexts(std::size_t rowBytes, std::size_t profileBytes)
      : rowBytes_(rowBytes), profileBytes_(profileBytes) {}

  std::unique_ptr<ChunkText> take() {
    std::unique_ptr<ChunkText> text;
    {
      const std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        text = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    if (!text) return made();
    text->rows.clear();
    text->profileRows.clear();
    return text;
  }
  void giveBack(std::unique_ptr<ChunkText> text) {
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(text));
  }

 private:
  // Room for a chunk's rows from the start: growing a text of hundreds of
  // kilobytes step by step maps and unmaps memory at each step, which on
  // many threads contends for the process's address space.
  std::unique_ptr<ChunkText> made() const {
    auto text = std::make_unique<ChunkText>();
    text->rows.reserve(rowBytes_);
    text->profileRows.reserve(profileBytes_);
    return text;
  }

  std::size_t rowBytes_, profileBytes_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<ChunkText>> spare_;
};

void runVariants(const Study& study, const StudyOptions& options, OutputFile& summary,
                 OutputFile* profiles, PlotData* plot, FirstImpossibleMaterial& materials) {
  const std::size_t count = variantCount(study);
  const std::size_t chunkSize = chunkSizeFor(study, profiles ? profileChunk : summaryChunk);
  // About 20 bytes a field of a row.
  const auto cylinders = static_cast<std::size_t>(cylinderCountOf(study.base));
  const std::size_t rowBytes = 20 * (quantityNames(study).size() + study.varied.size() + 2);
  const std::size_t profileBytes =
      profiles ? 90 * cylinders * static_cast<std::size_t>(study.base.points + 1) : 0;
  const ChunkPlan plan{count, chunkSize, options.threads,
                       slotsFor(options.threads, chunkSize * (rowBytes + profileBytes))};
  // The rows of each chunk that waits to be written, in its slot.
  std::vector<std::unique_ptr<ChunkText>> texts(plan.slots);
  ChunkTexts spare(chunkSize * rowBytes, chunkSize * profileBytes);
  StudyWorkers workers(study, options.threads, profiles != nullptr);
  Progress progress(count);
  runChunksInOrder(
      plan,
      [&](const Chunk& chunk, std::size_t worker) {
        StudyWorker& own = workers.of(worker);
        Workspace& workspace = own.workspace;
        std::vector<Real>& quantities = workspace.quantities;
        std::unique_ptr<ChunkText> made = spare.take();
        ChunkText& text = *made;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
          const Problem& problem = own.problems.at(i);
          const Outcome outcome = solveProblemIn(problem, workspace, quantities);
          materials.note(i, problem, outcome);
          appendSummaryRow(text.rows, study, i, outcome, quantities, workspace.texts);
          if (profiles && outcome == Outcome::complete) {
            appendProfileRows(text.profileRows, i + 1, workspace.system);
          }
          if (plot) plot->record(i, outcome, quantities);
        }
        texts[chunk.index % plan.slots] = std::move(made);
      },
      [&](const Chunk& chunk) {
        std::unique_ptr<ChunkText>& text = texts[chunk.index % plan.slots];
        summary.write(text->rows);
        if (profiles) profiles->write(text->profileRows);
        spare.giveBack(std::move(text));
        progress.update(chunk.end);
      });
}

int runStudy(const Study& written, const StudyOptions& options) {
  const Study study = written.seek ? resolveGoalSeek(written) : written;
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
  summary.write(summaryHeader(study));
  // The dialogue solves a material that cannot exist, and so does the study;
  // it only says so, once the progress line is gone.
  FirstImpossibleMaterial materials(study);
  runVariants(study, options, summary, profiles.get(), plot.get(), materials);
  if (const auto warning = materials.warning()) say("coaxstudy: warning: " + *warning);
  if (plot) {
    picture->write(plot::renderLineChart(plot->chart()));
    for (const std::string& line : plot->leftOut()) say("coaxstudy: warning: " + line);
  }
  files::commitAll({&summary, profiles.get(), picture.get()});
  return 0;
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
  } catch (const files::OutputError& error) {
    say(std::string("coaxstudy: ") + error.what());
  } catch (const plot::PlotError& error) {
    say(std::string("coaxstudy: cannot draw the plot: ") + error.what());
  } catch (const Refusal& refusal) {
    say(refusal.message);
  }
  return failed;
}

}  // namespace coax::study
