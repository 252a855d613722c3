// The numbers of the CSV table: the file's digits as a plain decimal.
#include "plot/csv_table.h"

#include <gtest/gtest.h>

namespace coax::plot {
namespace {

struct DecimalCase {
  const char* field;
  const char* decimal;
};

TEST(CsvTable, NumbersKeepTheFilesDigitsExactly) {
  const DecimalCase cases[] = {
      {" 1.50000000000E+0001", "15"},
      {" 0.00000000000E+0000", "0"},
      {"-0.00000000000E+0000", "-0"},
      {"-7.88517450000E+0002", "-788.51745"},
      {" 7.27863860528E+0002", "727.863860528"},
      {" 5.50369648793E+0000", "5.50369648793"},
      {" 1.00000000000E-0009", "1e-9"},
      {" 1.23456789012E-0007", "0.000000123456789012"},
      {"-1.23456789012E-0008", "-1.23456789012e-8"},
      {" 1.23456789012E+0011", "123456789012"},
      {" 1.20000000000E+0012", "1200000000000"},
      {" 9.99999999999E+0020", "999999999999000000000"},
      {" 1.00000000000E+0021", "1e21"},
      {"-4.93200000000E+4931", "-4.932e4931"},
      {" 0.01000000000E+0001", "0.1"},  // a leading zero, which the writer never prints
  };
  for (const DecimalCase& c : cases) {
    const auto field = resultfile::parseField(c.field);
    ASSERT_TRUE(field) << c.field;
    EXPECT_EQ(plainDecimal(*field), c.decimal) << c.field;
  }
}

}  // namespace
}  // namespace coax::plot
