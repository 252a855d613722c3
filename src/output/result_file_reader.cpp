#include "output/result_file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace coax::resultfile {
namespace {

// The dialogue accepts 2 to 10 cylinders and 2 to 30 intervals per cylinder.
constexpr int fewestCylinders = 2;
constexpr int fewestIntervals = 2;
constexpr std::size_t mostDataLines =
    static_cast<std::size_t>(maxCylinders) * static_cast<std::size_t>(maxPoints + 1);
constexpr std::size_t mostBytes = fileSize(mostDataLines);

// The two renderings of an interface radius, the end of one cylinder and the
// start of the next, may differ in their last printed digit or two.
constexpr Real interfaceTolerance = 1e-10L;

[[noreturn]] void refuse(const std::string& message) { throw ReadError(message); }

std::string lineLabel(std::size_t lineNumber) { return "line " + std::to_string(lineNumber); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) {
  for (char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// The columns of a field, as the writer's scientific notation fills them:
// sign, first digit, ".", the other digits, "E", exponent sign, exponent.
constexpr std::size_t digitCount = static_cast<std::size_t>(significantDigits);
constexpr std::size_t pointColumn = 2;
constexpr std::size_t exponentMark = pointColumn + digitCount;
constexpr std::size_t exponentSign = exponentMark + 1;
constexpr std::size_t exponentDigits = 4;

bool hasFieldShape(std::string_view text) {
  return text.size() == static_cast<std::size_t>(fieldWidth) &&
         (text[0] == ' ' || text[0] == '-') && isDigit(text[1]) && text[pointColumn] == '.' &&
         allDigits(text.substr(pointColumn + 1, digitCount - 1)) && text[exponentMark] == 'E' &&
         (text[exponentSign] == '+' || text[exponentSign] == '-') &&
         allDigits(text.substr(exponentSign + 1, exponentDigits));
}

void splitField(Field& field) {
  const std::string_view text = field.text;
  field.negative = text[0] == '-';
  field.digits = std::string(1, text[1]);
  field.digits.append(text.substr(pointColumn + 1, digitCount - 1));
  std::from_chars(text.data() + exponentSign + 1, text.data() + text.size(), field.exponent);
  if (text[exponentSign] == '-') field.exponent = -field.exponent;
}

// "columns 1-20" for the radius, "columns 21-40" for the stress.
std::string columns(int field) {
  return "columns " + std::to_string(field * fieldWidth + 1) + "-" +
         std::to_string((field + 1) * fieldWidth);
}

DataLine parseDataLine(std::string_view content, std::size_t lineNumber) {
  const auto width = static_cast<std::size_t>(fieldWidth);
  const auto radius = parseField(content.substr(0, width));
  if (!radius)
    refuse(lineLabel(lineNumber) + ": " + columns(0) + " do not hold a number of the layout");
  const auto stress = parseField(content.substr(width));
  if (!stress)
    refuse(lineLabel(lineNumber) + ": " + columns(1) + " do not hold a number of the layout");
  return DataLine{*radius, *stress};
}

void checkHeader(std::string_view content, Table table) {
  const std::string expected = headerLine(table);
  if (content != std::string_view(expected).substr(0, lineLength)) {
    refuse("line 1 is not the header of a " + std::string(extension(table)) + " file");
  }
}

// The line that starts at `position`, without its CR LF.
std::string_view nextLine(std::string_view bytes, std::size_t position, std::size_t lineNumber) {
  const std::size_t end = bytes.find('\n', position);
  if (end == std::string_view::npos || end == position || bytes[end - 1] != '\r') {
    refuse(lineLabel(lineNumber) + " does not end with CR LF");
  }
  const std::string_view content = bytes.substr(position, end - 1 - position);
  if (content.size() != lineLength) {
    refuse(lineLabel(lineNumber) + " has " + std::to_string(content.size()) + " characters, not " +
           std::to_string(lineLength));
  }
  return content;
}

bool nearlyEqual(Real a, Real b) {
  return std::fabs(a - b) <= interfaceTolerance * std::fmax(std::fabs(a), std::fabs(b));
}

// With cylinders of `pointsEach` lines, every interface radius stands twice.
bool formsCylinders(const std::vector<DataLine>& lines, std::size_t pointsEach) {
  if (lines.size() % pointsEach != 0) return false;
  const std::size_t cylinders = lines.size() / pointsEach;
  if (cylinders < static_cast<std::size_t>(fewestCylinders) ||
      cylinders > static_cast<std::size_t>(maxCylinders)) {
    return false;
  }
  for (std::size_t start = pointsEach; start < lines.size(); start += pointsEach) {
    if (!nearlyEqual(lines[start - 1].radius.value, lines[start].radius.value)) return false;
  }
  return true;
}

// The first cylinder's radii are all different, so the smallest point count
// whose interfaces match is the run's: a larger multiple of it may match too.
std::size_t pointsPerCylinder(const std::vector<DataLine>& lines, const std::string& name) {
  for (std::size_t each = fewestIntervals + 1; each <= static_cast<std::size_t>(maxPoints) + 1;
       ++each) {
    if (formsCylinders(lines, each)) return each;
  }
  refuse(name + ": the " + std::to_string(lines.size()) +
         " data lines do not form the cylinders of a run (2 to 10 cylinders of 3 to 31 points, "
         "each interface radius twice)");
}

// The radii grow from the axis outwards; only in the core, which starts at
// the axis, is every step sure to show in twelve digits.
void checkRadii(const std::vector<DataLine>& lines, std::size_t pointsEach,
                const std::string& name) {
  if (lines.front().radius.value != 0) refuse(name + ": line 2: the first radius is not 0");
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const Real radius = lines[k].radius.value;
    const Real before = lines[k - 1].radius.value;
    if (k < pointsEach && radius <= before) {
      refuse(name + ": " + lineLabel(k + 2) + ": the radius is not larger than on the line before");
    }
    if (k % pointsEach != 0 && radius < before) {
      refuse(name + ": " + lineLabel(k + 2) + ": the radius is smaller than on the line before");
    }
  }
}

void checkSameRadii(const std::vector<DataLine>& reference, const std::vector<DataLine>& other,
                    const std::string& referenceName, const std::string& otherName) {
  if (other.size() != reference.size()) {
    refuse(otherName + " has " + std::to_string(other.size()) + " data lines, " + referenceName +
           " " + std::to_string(reference.size()));
  }
  for (std::size_t k = 0; k < other.size(); ++k) {
    if (other[k].radius.text != reference[k].radius.text) {
      refuse(otherName + ": " + lineLabel(k + 2) + ": the radius differs from that of " +
             referenceName);
    }
  }
}

std::string errorText(int error) { return std::strerror(error); }

// The whole file, refused as soon as it is longer than any result file.
std::string readFileBytes(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) refuse("cannot open " + name + ": " + errorText(errno));
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      close(fd);
      refuse("cannot read " + name + ": " + errorText(error));
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
    if (bytes.size() > mostBytes) {
      close(fd);
      refuse(name + ": longer than any result file (" + std::to_string(mostBytes) + " bytes)");
    }
  }
  close(fd);
  return bytes;
}

}  // namespace

std::optional<Field> parseField(std::string_view text) {
  if (!hasFieldShape(text)) return std::nullopt;
  Field field;
  field.text = std::string(text);
  splitField(field);
  const char* first = text.data() + 1;
  const char* last = text.data() + text.size();
  const auto [end, error] =
      std::from_chars(first, last, field.value, std::chars_format::scientific);
  if (error != std::errc() || end != last) return std::nullopt;
  if (field.negative) field.value = -field.value;
  return field;
}

std::vector<DataLine> parseResultFile(std::string_view bytes, Table table) {
  if (bytes.empty()) refuse("empty, no header line");
  std::vector<DataLine> lines;
  std::size_t position = 0;
  std::size_t lineNumber = 1;
  checkHeader(nextLine(bytes, position, lineNumber), table);
  for (position += lineBytes; position < bytes.size(); position += lineBytes) {
    ++lineNumber;
    if (lines.size() == mostDataLines) {
      refuse("more than the " + std::to_string(mostDataLines) + " data lines of any run");
    }
    lines.push_back(parseDataLine(nextLine(bytes, position, lineNumber), lineNumber));
  }
  if (lines.empty()) refuse("no data lines after the header");
  return lines;
}

ResultSet combineResultFiles(const std::array<std::vector<DataLine>, 3>& files,
                             const std::array<std::string, 3>& names) {
  for (std::size_t k = 1; k < files.size(); ++k)
    checkSameRadii(files[0], files[k], names[0], names[k]);
  const std::vector<DataLine>& lines = files[0];
  const std::size_t pointsEach = pointsPerCylinder(lines, names[0]);
  checkRadii(lines, pointsEach, names[0]);
  ResultSet results;
  results.pointCount = static_cast<int>(pointsEach) - 1;
  results.cylinderCount = static_cast<int>(lines.size() / pointsEach);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    SamplePoint point;
    point.cylinder = static_cast<int>(k / pointsEach) + 1;
    point.point = static_cast<int>(k % pointsEach);
    point.radius = lines[k].radius;
    for (std::size_t t = 0; t < files.size(); ++t) point.stress[t] = files[t][k].stress;
    results.points.push_back(std::move(point));
  }
  return results;
}

ResultSet readResultFiles(std::string_view prefix) {
  const std::array<std::string, 3> names = fileNames(prefix);
  std::array<std::vector<DataLine>, 3> files;
  for (std::size_t k = 0; k < tables.size(); ++k) {
    const std::string bytes = readFileBytes(names[k]);
    try {
      files[k] = parseResultFile(bytes, tables[k]);
    } catch (const ReadError& error) {
      refuse(names[k] + ": " + error.what());
    }
  }
  return combineResultFiles(files, names);
}

}  // namespace coax::resultfile
