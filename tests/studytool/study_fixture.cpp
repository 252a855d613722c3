#include "study_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "numbers/number_syntax.h"

namespace coax::testing {

RunResult runStudy(const ScratchDirectory& directory, const std::string& studyText,
                   std::vector<std::string> arguments, RunOptions options) {
  directory.writeFile("study.toml", studyText);
  options.executable = COAXSTUDY_EXECUTABLE;
  options.arguments = std::move(arguments);
  options.arguments.insert(options.arguments.begin(), "study.toml");
  options.captureStderr = true;
  options.timeout = std::chrono::milliseconds(60000);
  return runProgram(directory, options);
}

void expectRefused(const std::vector<StudyRefusal>& cases) {
  for (const StudyRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    const auto run = runStudy(directory, c.study, {"-o", "s.csv"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errorOutput, c.message + "\n");
    EXPECT_EQ(directory.files().count("s.csv"), 0u);
  }
}

Real fieldValue(const std::string& text) {
  const auto value = parseRealNumber(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(0);
}

std::size_t CsvTable::column(const std::string& name) const {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == name) return i;
  }
  throw std::out_of_range("no column " + name);
}

namespace {

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) out.push_back(field);
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

}  // namespace

CsvTable parseCsv(const std::string& text) {
  CsvTable table;
  std::istringstream in(text);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first) {
      table.header = fields(line);
      first = false;
    } else {
      table.rows.push_back(fields(line));
    }
  }
  return table;
}

std::string coatedFibre(const std::string& tables) {
  return "points = 20\n"
         "\n"
         "[loads]\n"
         "temperature_change_K = -800\n"
         "axial_stress_MPa = 100\n"
         "\n"
         "[[cylinder]]\n"
         "outer_radius_um = 7\n"
         "material = \"A\"\n"
         "\n"
         "[[cylinder]]\n"
         "outer_radius_um = 8\n"
         "axial_modulus_GPa = 30\n"
         "transverse_modulus_GPa = 20\n"
         "nu12 = 0.25\n"
         "nu13 = 0.2\n"
         "axial_expansivity_per_MK = 1\n"
         "transverse_expansivity_per_MK = 10\n"
         "\n"
         "[[cylinder]]\n"
         "outer_radius_um = 20\n"
         "material = \"Ti\"\n"
         "\n" +
         tables;
}

}  // namespace coax::testing
