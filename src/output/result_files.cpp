#include "output/result_files.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "analysis/stress_evaluation.h"
#include "output/result_file_layout.h"
#include "output/result_file_sink.h"
#include "textio/answer_reader.h"
#include "textio/text_writer.h"

namespace coax {
namespace {

using resultfile::Table;

using ResultFiles = std::array<ResultFileSink, resultfile::tables.size()>;

std::string askPrefix(Console& console) {
  writeText(console.out, "Computation complete.  Output is stored in 3 files. ");
  writeLineEnd(console.out);
  writeText(console.out, "Enter prefix for these data files ");
  return readLineAnswer(console.in).value;
}

const StressTables::Table& stressTable(const CylinderSystem& system, Table table) {
  switch (table) {
    case Table::radial:
      return system.stresses.sigmar;
    case Table::hoop:
      return system.stresses.sigmah;
    case Table::axial:
      break;
  }
  return system.stresses.sigmaz;
}

void writeDataLines(const CylinderSystem& system, ResultFiles& files) {
  for (int i = 1; i <= system.cylinderCount; ++i) {
    for (int d = 0; d <= system.pointCount; ++d) {
      // One radius for all three files, formed once; the centre of the core
      // is printed at 0.
      const RealText radiusField = resultfile::numberField(sampleRadiusMicrons(system, i, d));
      for (std::size_t k = 0; k < files.size(); ++k) {
        const Real stress = stressTable(
            system,
            resultfile::tables[k])[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)];
        resultfile::writeDataLine(files[k], radiusField, inMegapascals(stress));
      }
    }
  }
}

}  // namespace

void writeResultFiles(CylinderSystem& system, Console& console) {
  const std::string prefix = askPrefix(console);
  const auto names = resultfile::fileNames(prefix);
  // The three 64 KiB buffers would crowd a small stack.
  const auto held = std::make_unique_for_overwrite<ResultFiles>();
  ResultFiles& files = *held;
  // All three exist before anything is written into any of them.
  for (std::size_t k = 0; k < files.size(); ++k) files[k].create(names[k]);
  for (std::size_t k = 0; k < files.size(); ++k) {
    writeText(files[k], resultfile::headerLine(resultfile::tables[k]));
  }
  writeDataLines(system, files);
  for (ResultFileSink& file : files) file.close();
}

}  // namespace coax
