// The columns of a study's table that the module makes before the study
// runs: the varied keys' values and texts, and what each column takes when
// it does not fit in memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "python/core_module.h"
#include "study/study_file.h"

namespace coax::python {

// "a study of N variants of C cylinders".
std::string studySizeOf(const study::Study& study);

// The MemoryError of a study whose `columns` (named so) take `bytes`.
std::string columnsTake(const study::Study& study, const std::string& columns, double bytes);

// One varied key's two columns, a row for each variant: the values its texts
// mean and the texts, a numpy str array as wide as its longest text.
struct VariedColumns {
  const study::VariedParameter* parameter;
  std::size_t stride;  // consecutive variants with the same value
  std::size_t width;   // code points of the longest text
  RealArray values;
  py::array texts;
};

// The columns of the varied keys named in `keys` (all when None), allocated
// with the lock held.
std::vector<VariedColumns> variedColumns(const study::Study& study,
                                         const std::optional<std::vector<std::string>>& keys);

// The columns filled, `rows` of them, through their data; without the lock.
void fillVaried(const VariedColumns& columns, std::size_t rows, Real* values, char32_t* texts);

}  // namespace coax::python
