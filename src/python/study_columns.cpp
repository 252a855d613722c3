#include "python/study_columns.h"

#include <cstdio>
#include <string_view>

namespace coax::python {
namespace {

using coax::study::Study;
using coax::study::VariedParameter;
using coax::study::WrittenNumber;

std::string studySize(std::size_t variants, int cylinders) {
  return "a study of " + std::to_string(variants) + (variants == 1 ? " variant" : " variants") +
         " of " + std::to_string(cylinders) + " cylinders";
}

std::string byteText(double bytes) {
  char text[32];
  if (bytes >= 1e9)
    std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
  else
    std::snprintf(text, sizeof text, "%.0f MB", bytes / 1e6);
  return text;
}

// The code points of a text in UTF-8, which every text of a study is; a
// byte that begins no sequence stands for U+FFFD.
std::u32string codePoints(std::string_view text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : lead >> 5 == 0x06 ? 2
                               : lead >> 4 == 0x0E ? 3
                               : lead >> 3 == 0x1E ? 4
                                                   : 0;
    if (length == 0) {
      points.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    std::size_t k = 1;
    for (; k < length && i + k < text.size(); ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) break;
      point = point << 6 | (next & 0x3F);
    }
    points.push_back(k == length ? point : U'\uFFFD');
    i += k;
  }
  return points;
}

std::size_t widestText(const VariedParameter& parameter) {
  std::size_t width = 1;
  for (std::size_t i = 0; i < coax::study::valueCount(parameter); ++i) {
    width = std::max(width, codePoints(coax::study::valueAt(parameter, i).text).size());
  }
  return width;
}

}  // namespace

std::string studySizeOf(const Study& study) {
  return studySize(coax::study::variantCount(study), coax::study::cylinderCountOf(study.base));
}

std::string columnsTake(const Study& study, const std::string& columns, double bytes) {
  return "not enough memory for " + studySizeOf(study) + ": " + columns + " take " +
         byteText(bytes) + "; keep fewer with columns=[...]";
}

std::vector<VariedColumns> variedColumns(const Study& study,
                                         const std::optional<std::vector<std::string>>& keys) {
  const std::size_t rows = coax::study::variantCount(study);
  std::vector<VariedColumns> made;
  std::size_t stride = rows;
  for (const VariedParameter& parameter : study.varied) {
    stride /= coax::study::valueCount(parameter);
    if (keys && std::find(keys->begin(), keys->end(), parameter.key) == keys->end()) continue;
    const std::size_t width = widestText(parameter);
    const double bytes = static_cast<double>(rows) * static_cast<double>(sizeof(Real) + 4 * width);
    const std::string message =
        columnsTake(study, "the value and text columns of " + parameter.key, bytes);
    RealArray values =
        allocated([&] { return RealArray(static_cast<py::ssize_t>(rows)); }, message);
    py::array texts = allocated(
        [&] {
          return py::array(py::dtype("<U" + std::to_string(width)),
                           std::vector<py::ssize_t>{static_cast<py::ssize_t>(rows)});
        },
        message);
    made.push_back({&parameter, stride, width, std::move(values), std::move(texts)});
  }
  return made;
}

// The rows of one period (each value for `stride` variants) worked out, the
// rest of the column copies of it.
void fillVaried(const VariedColumns& columns, std::size_t rows, Real* values, char32_t* texts) {
  const std::size_t count = coax::study::valueCount(*columns.parameter);
  const std::size_t period = std::min(rows, count * columns.stride);
  const std::size_t width = columns.width;
  for (std::size_t j = 0; j * columns.stride < period; ++j) {
    const WrittenNumber& value = coax::study::valueAt(*columns.parameter, j);
    const std::u32string points = codePoints(value.text);
    for (std::size_t row = j * columns.stride; row < (j + 1) * columns.stride; ++row) {
      values[row] = value.value;
      char32_t* const text = texts + row * width;
      std::fill(std::copy(points.begin(), points.end(), text), text + width, U'\0');
    }
  }
  for (std::size_t row = period; row < rows; row += period) {
    const std::size_t copied = std::min(period, rows - row);
    std::copy(values, values + copied, values + row);
    std::copy(texts, texts + copied * width, texts + row * width);
  }
}

}  // namespace coax::python
