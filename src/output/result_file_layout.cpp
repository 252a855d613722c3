#include "output/result_file_layout.h"

#include <algorithm>

namespace coax::resultfile {
namespace {

std::string cutName(std::string name) {
  if (name.size() > maxFileNameLength) name.resize(maxFileNameLength);
  return name;
}

bool allDifferent(const std::array<std::string, 3>& names) {
  return names[0] != names[1] && names[0] != names[2] && names[1] != names[2];
}

struct TableNames {
  std::string_view extension;
  std::string_view stressHeader;
};

// Indexed by Table.
constexpr std::array<TableNames, 3> tableNames = {{
    {".rad", "sigmar(MPa)"},
    {".hoo", "sigmah(MPa)"},
    {".axi", "sigmaz(MPa)"},
}};

void appendRightAligned(std::string& line, std::string_view text) {
  line.append(static_cast<std::size_t>(fieldWidth) - text.size(), ' ');
  line.append(text);
}

}  // namespace

std::string_view extension(Table table) {
  return tableNames[static_cast<std::size_t>(table)].extension;
}

std::string headerLine(Table table) {
  std::string line;
  line.reserve(lineBytes);
  appendRightAligned(line, radiusHeader);
  appendRightAligned(line, tableNames[static_cast<std::size_t>(table)].stressHeader);
  line.append(lineEnd);
  return line;
}

RealText numberField(Real value) { return realText(value, fieldWidth); }

namespace {

// A whole data line in one piece, with no allocation: 40 characters and the
// line end.
std::array<char, lineBytes> assembleDataLine(const RealText& radiusField, Real stressMegapascals) {
  const RealText stressField = numberField(stressMegapascals);
  std::array<char, lineBytes> line{};
  std::copy_n(radiusField.chars.data(), fieldWidth, line.data());
  std::copy_n(stressField.chars.data(), fieldWidth, line.data() + fieldWidth);
  std::copy_n(lineEnd.data(), lineEnd.size(), line.data() + lineLength);
  return line;
}

}  // namespace

std::string dataLine(Real radiusMicrons, Real stressMegapascals) {
  const auto line = assembleDataLine(numberField(radiusMicrons), stressMegapascals);
  return std::string(line.data(), line.size());
}

std::array<std::string, 3> fileNames(std::string_view prefix) {
  std::array<std::string, 3> full;
  std::array<std::string, 3> cut;
  for (std::size_t k = 0; k < tables.size(); ++k) {
    full[k] = std::string(prefix).append(extension(tables[k]));
    cut[k] = cutName(full[k]);
  }
  return allDifferent(cut) ? cut : full;
}

}  // namespace coax::resultfile
