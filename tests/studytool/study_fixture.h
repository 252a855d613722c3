// Running coaxstudy as a user's script does, and reading its tables back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/cylinder_system.h"
#include "support/process_runner.h"

namespace coax::testing {

// The study file written into the directory, then coaxstudy run there
// with the arguments (the study file's name first unless given), standard
// error captured, under the limits of `options`.
RunResult runStudy(const ScratchDirectory& directory, const std::string& studyText,
                   std::vector<std::string> arguments = {}, RunOptions options = {});

// A study that coaxstudy refuses, with the one line it writes on standard
// error (without its newline).
struct StudyRefusal {
  const char* name;
  std::string study;
  std::string message;
};

// Each study run as a script runs it: refused with its line and exit code 1,
// and no summary written.
void expectRefused(const std::vector<StudyRefusal>& cases);

// A CSV table: the header's names and the rows' fields as written.
struct CsvTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::size_t column(const std::string& name) const;  // throws when absent
};
CsvTable parseCsv(const std::string& text);

// The value of a table's field as the dialogue's reader reads it (a failed
// expectation where it reads none).
Real fieldValue(const std::string& text);

// The coated fibre of the README: a SiC core, a typed-in coating, a Ti matrix.
std::string coatedFibre(const std::string& tables);

}  // namespace coax::testing
