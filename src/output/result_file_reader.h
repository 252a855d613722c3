// Reading the three result files back, for the programs that look at a run's
// results. Every rule comes from the layout the writer uses; a file that
// breaks one of them is refused with a message naming the file and line.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/cylinder_system.h"
#include "output/result_file_layout.h"

namespace coax::resultfile {

// A file or a set of files that cannot be read as results; what() is one
// line of text.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One 20-column number: its text exactly as written, its parts and its
// value. The number is (negative ? -1 : 1) x d.ddddddddddd x 10^exponent for
// the twelve significant digits d.
struct Field {
  std::string text;
  bool negative = false;
  std::string digits;
  int exponent = 0;
  Real value = 0;
};

struct DataLine {
  Field radius;  // microns
  Field stress;  // MPa
};

// The data lines of one file's bytes, in file order. Errors are "line N: ...".
std::vector<DataLine> parseResultFile(std::string_view bytes, Table table);

// One 20-column field, or nothing when it is not a number in the layout.
std::optional<Field> parseField(std::string_view text);

// A sample point with the three stresses that the three files hold for it.
struct SamplePoint {
  int cylinder = 0;  // from 1
  int point = 0;     // from 0
  Field radius;
  std::array<Field, 3> stress;  // in table order: radial, hoop, axial
};

struct ResultSet {
  int cylinderCount = 0;
  int pointCount = 0;               // intervals per cylinder: pointCount + 1 points each
  std::vector<SamplePoint> points;  // cylinder 1 first, point 0 first
};

// Joins the three files' lines into sample points: the radius columns must
// agree character for character, and the lines must form the cylinders of
// a run. `names` are used in the messages.
ResultSet combineResultFiles(const std::array<std::vector<DataLine>, 3>& files,
                             const std::array<std::string, 3>& names);

// Reads the three files that a run with this prefix wrote.
ResultSet readResultFiles(std::string_view prefix);

}  // namespace coax::resultfile
