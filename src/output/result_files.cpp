#include "output/result_files.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/stress_evaluation.h"
#include "output/result_file.h"
#include "output/result_file_layout.h"
#include "textio/answer_reader.h"
#include "textio/text_writer.h"

namespace coax {
namespace {

using resultfile::Table;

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

// The text of one file at a time, in one piece: the files differ only in
// the stress half of each line, so the text of the first file becomes that
// of the next by writing those halves again, and the radius column is formed
// once for all three.
class TableText {
 public:
  explicit TableText(const CylinderSystem& system)
      : system_(system),
        lines_(static_cast<std::size_t>(system.cylinderCount) *
               static_cast<std::size_t>(system.pointCount + 1)) {}

  std::string_view bytes() const { return {text_.data(), resultfile::fileSize(lines_)}; }

  // The whole text of the first table.
  void fill(Table table) {
    const std::string header = resultfile::headerLine(table);
    std::memcpy(text_.data(), header.data(), resultfile::lineBytes);
    char* line = text_.data() + resultfile::lineBytes;
    for (std::size_t n = 0; n < lines_; ++n) {
      std::memcpy(line + resultfile::lineLength, resultfile::lineEnd.data(), 2);
      line += resultfile::lineBytes;
    }
    // The centre of the core is printed at 0.
    putColumn(0, [this](int i, int d) { return sampleRadiusMicrons(system_, i, d); });
    putStresses(table);
  }

  // The stress header and column of another table.
  void refill(Table table) {
    const std::string header = resultfile::headerLine(table);
    std::memcpy(text_.data(), header.data(), resultfile::lineBytes);
    putStresses(table);
  }

 private:
  void putStresses(Table table) {
    const StressTables::Table& stresses = stressTable(system_, table);
    // Converting pascals to MPa cannot overflow or be invalid, so no
    // arithmetic fault can stop the run once the first file is written.
    putColumn(resultfile::fieldWidth, [&stresses](int i, int d) {
      return inMegapascals(stresses[static_cast<std::size_t>(i)][static_cast<std::size_t>(d)]);
    });
  }

  // Each cylinder's values are all worked out before the first of them is
  // written: the writer reads a value's bytes from memory, and reading them
  // right after the x87 store that put them there waits for that store.
  template <typename Value>
  void putColumn(std::size_t offset, Value value) {
    char* field = text_.data() + resultfile::lineBytes + offset;
    const auto points = static_cast<std::size_t>(system_.pointCount) + 1;
    for (int i = 1; i <= system_.cylinderCount; ++i) {
      std::array<Real, maxPoints + 1> column;
      for (std::size_t d = 0; d < points; ++d) column[d] = value(i, static_cast<int>(d));
      for (std::size_t d = 0; d < points; ++d) {
        resultfile::putNumberField(field, column[d]);
        field += resultfile::lineBytes;
      }
    }
  }

  const CylinderSystem& system_;
  std::size_t lines_;
  // Not cleared: every byte of the text is written before it is handed over.
  std::array<char, resultfile::fileSize(resultfile::maxLineCount)> text_;
};

}  // namespace

void writeResultFiles(CylinderSystem& system, Console& console) {
  const std::string prefix = askPrefix(console);
  const auto names = resultfile::fileNames(prefix);
  std::array<ResultFile, resultfile::tables.size()> files;
  // All three exist before anything is written into any of them.
  for (std::size_t k = 0; k < files.size(); ++k) files[k].create(names[k]);
  TableText text(system);
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (k == 0) {
      text.fill(resultfile::tables[k]);
    } else {
      text.refill(resultfile::tables[k]);
    }
    files[k].write(text.bytes());
    files[k].close();
  }
}

}  // namespace coax
