// A Result as solve() hands it over: one bytes object holding every value,
// from which its arrays and quantities are made when first read, and the
// names of its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "python/core_module.h"

namespace coax::python {

// The layout of the bytes, made with the interpreter lock held and filled
// without it: the rows (cylinders; 0 for an incomplete analysis) and the
// columns (points + 1) as two int64, then the four point-major tables r, σr,
// σθ, σz, row c - 1 cylinder c, then the quantities. Each value takes its 16
// bytes, its 80 bits and the padding 0, so equal results have equal bytes.
class Cells {
 public:
  static constexpr std::size_t tables = 4;
  static constexpr std::size_t header = 2 * sizeof(std::int64_t);

  Cells(std::size_t rows, std::size_t columns, std::size_t quantities)
      : rows_(rows), columns_(columns), quantities_(quantities) {}

  // The bytes whose layout this is, refused when they are not.
  static Cells of(PyObject* bytes, std::size_t quantities);

  std::size_t rows() const { return rows_; }
  std::size_t columns() const { return columns_; }
  std::size_t size() const {
    return header + (tables * rows_ * columns_ + quantities_) * sizeof(Real);
  }

  // New bytes of this layout, every value 0.
  py::bytes made() const;

  std::size_t tableOffset(std::size_t table) const {
    return header + table * rows_ * columns_ * sizeof(Real);
  }
  std::size_t quantityOffset() const { return tableOffset(tables); }

 private:
  std::size_t rows_, columns_, quantities_;
};

// A value into its cell: its 80 bits, the padding left as it is.
inline void putReal(char* cell, Real value) {
  constexpr std::size_t extendedBytes = 10;  // of the 80-bit type; the rest of its size is padding
  std::memcpy(cell, &value, extendedBytes);
}

// The names of a Result's fields and of the outcomes, made once and kept to
// the interpreter's end.
struct ResultNames {
  PyObject* outcome = intern("outcome");
  PyObject* profiles[Cells::tables] = {intern("r_um"), intern("sigma_r_MPa"),
                                       intern("sigma_theta_MPa"), intern("sigma_z_MPa")};
  PyObject* quantities = intern("quantities");
  PyObject* quantityNames = intern("_quantity_names");
  PyObject* values = intern("_values");
  PyObject* outcomes[std::size(outcomesInOrder)];
  PyObject* noArguments = PyTuple_New(0);

  ResultNames();
  static PyObject* intern(const char* text) { return PyUnicode_InternFromString(text); }
};

const ResultNames& resultNames();

// A field of a Result that solve made (an array or the quantities), made
// from its bytes when first read; an AttributeError set and thrown for a
// name that is no such field.
py::object madeField(PyObject* result, PyObject* name);

}  // namespace coax::python
