// The twelve library rows, the menu, the letter loop and manual entry, on a
// console in memory.
#include "input/material_library.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/dialogue_text.h"

namespace coax {
namespace {

using dialogue::echo;
using dialogue::manualEntry;
using dialogue::menu;

struct MaterialRun {
  std::unique_ptr<CylinderSystem> system = std::make_unique<CylinderSystem>();
  std::string output;
  std::string unread;
};

// Runs one material operation for cylinder 3 of an otherwise empty model.
template <typename Operation>
MaterialRun runMaterial(Operation operation, const std::string& input) {
  MaterialRun run;
  run.system->currentCylinder = 3;
  MemorySource in(input);
  MemorySink out;
  Console console{in, out};
  operation(*run.system, console);
  run.output = out.text();
  in.peek();  // settles a line end left open at a CR
  run.unread = std::string(in.rest());
  return run;
}

MaterialRun choose(const std::string& input) { return runMaterial(chooseLibraryMaterial, input); }

bool isUntouched(const LayerMaterial& layer) {
  return layer.materialName.empty() && layer.axialModulus == 0 && layer.transverseModulus == 0 &&
         layer.poisson12 == 0 && layer.poisson13 == 0 && layer.axialExpansivity == 0 &&
         layer.transverseExpansivity == 0;
}

struct LibraryRow {
  char letter;
  std::string name;
  Real values[6];  // GPa, GPa, -, -, microstrain/K, microstrain/K
  std::string echoed[6];
};

const std::vector<LibraryRow> libraryRows = {
    {'A',
     "SiC",
     {400, 400, 0.19L, 0.19L, 4.34L, 4.34L},
     {" 4.0E+0002", " 4.0E+0002", " 1.9E-0001", " 1.9E-0001", " 4.3E+0000", " 4.3E+0000"}},
    {'B',
     "Mg",
     {44.7L, 44.7L, 0.291L, 0.291L, 26, 26},
     {" 4.5E+0001", " 4.5E+0001", " 2.9E-0001", " 2.9E-0001", " 2.6E+0001", " 2.6E+0001"}},
    {'C',
     "Mg-Li",
     {44.7L, 44.7L, 0.291L, 0.291L, 50, 50},
     {" 4.5E+0001", " 4.5E+0001", " 2.9E-0001", " 2.9E-0001", " 5.0E+0001", " 5.0E+0001"}},
    {'D',
     "Al",
     {68.6L, 68.6L, 0.345L, 0.345L, 23.5L, 23.5L},
     {" 6.9E+0001", " 6.9E+0001", " 3.5E-0001", " 3.5E-0001", " 2.4E+0001", " 2.4E+0001"}},
    {'E',
     "Y",
     {66.3L, 66.3L, 0.265L, 0.265L, 10.8L, 10.8L},
     {" 6.6E+0001", " 6.6E+0001", " 2.7E-0001", " 2.7E-0001", " 1.1E+0001", " 1.1E+0001"}},
    {'F',
     "Ti",
     {120.2L, 120.2L, 0.361L, 0.361L, 8.9L, 8.9L},
     {" 1.2E+0002", " 1.2E+0002", " 3.6E-0001", " 3.6E-0001", " 8.9E+0000", " 8.9E+0000"}},
    {'G',
     "graphite",
     {226, 22, 0.42L, 0.3L, -1.5L, 27},
     {" 2.3E+0002", " 2.2E+0001", " 4.2E-0001", " 3.0E-0001", "-1.5E+0000", " 2.7E+0001"}},
    {'H',
     "Ni",
     {207, 207, 0.31L, 0.31L, 13.3L, 13.3L},
     {" 2.1E+0002", " 2.1E+0002", " 3.1E-0001", " 3.1E-0001", " 1.3E+0001", " 1.3E+0001"}},
    {'I',
     "W",
     {411, 411, 0.28L, 0.28L, 4.5L, 4.5L},
     {" 4.1E+0002", " 4.1E+0002", " 2.8E-0001", " 2.8E-0001", " 4.5E+0000", " 4.5E+0000"}},
    {'J',
     "glass",
     {71, 71, 0.22L, 0.22L, 5, 5},
     {" 7.1E+0001", " 7.1E+0001", " 2.2E-0001", " 2.2E-0001", " 5.0E+0000", " 5.0E+0000"}},
    {'K',
     "epoxy",
     {3.5L, 3.5L, 0.38L, 0.38L, 58, 58},
     {" 3.5E+0000", " 3.5E+0000", " 3.8E-0001", " 3.8E-0001", " 5.8E+0001", " 5.8E+0001"}},
    {'L',
     "rubber",
     {0.01L, 0.01L, 0.46L, 0.46L, 200, 200},
     {" 1.0E-0002", " 1.0E-0002", " 4.6E-0001", " 4.6E-0001", " 2.0E+0002", " 2.0E+0002"}},
};

// Each row by its capital and its lower-case letter: the menu and prompt,
// the echo in GPa and microstrain/K, and the slot in SI afterwards.
TEST(ChooseLibraryMaterial, EveryRowByEitherLetter) {
  for (const LibraryRow& row : libraryRows) {
    for (const char letter : {row.letter, static_cast<char>(row.letter - 'A' + 'a')}) {
      SCOPED_TRACE(std::string(1, letter));
      const auto run = choose(std::string(1, letter) + "\r\n");
      EXPECT_EQ(run.output, menu + echo(row.echoed));
      const LayerMaterial& layer = run.system->layers[3];
      EXPECT_EQ(layer.materialName.view(), row.name);
      EXPECT_EQ(layer.axialModulus, row.values[0] * 1e9L);
      EXPECT_EQ(layer.transverseModulus, row.values[1] * 1e9L);
      EXPECT_EQ(layer.poisson12, row.values[2]);
      EXPECT_EQ(layer.poisson13, row.values[3]);
      EXPECT_EQ(layer.axialExpansivity, row.values[4] * 1e-6L);
      EXPECT_EQ(layer.transverseExpansivity, row.values[5] * 1e-6L);
      EXPECT_TRUE(isUntouched(run.system->layers[2]));
      EXPECT_TRUE(isUntouched(run.system->layers[4]));
    }
  }
}

TEST(ChooseLibraryMaterial, MenuLinesKeepTheirColumns) {
  const auto run = choose("A\r\n");
  const std::string& text = run.output;
  const auto line = [&text](std::size_t number) {
    std::size_t start = 0;
    for (std::size_t i = 1; i < number; ++i) start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) - start);
  };
  EXPECT_EQ(line(1), "");
  EXPECT_EQ(line(2), "Materials available:");
  const std::string first = line(3);
  const std::string second = line(4);
  EXPECT_EQ(first.size(), 85u);
  EXPECT_EQ(second.size(), 87u);
  EXPECT_EQ(first.back(), ' ');
  const std::size_t firstColumns[] = {1, 18, 28, 45, 60, 79};
  const std::size_t secondColumns[] = {1, 18, 27, 44, 59, 78};
  for (int entry = 0; entry < 6; ++entry) {
    EXPECT_EQ(first.substr(firstColumns[entry] - 1, 4), std::string(1, char('A' + entry)) + " - ");
    EXPECT_EQ(second.substr(secondColumns[entry] - 1, 4),
              std::string(1, char('G' + entry)) + " - ");
  }
  EXPECT_EQ(line(5), "");
}

// Unacceptable letters are passed over silently; an empty line takes the
// line after it too, so "A" is never an answer here; trailing text after a
// letter is discarded with its line.
TEST(ChooseLibraryMaterial, LetterLoop) {
  const auto run = choose("M\r\nm\r\n0\r\n Y\r\n\r\nA\r\nc Mg with lithium\r\nnext\r\n");
  EXPECT_EQ(run.output, menu + echo(libraryRows[2].echoed));
  EXPECT_EQ(run.system->layers[3].materialName.view(), "Mg-Li");
  EXPECT_EQ(run.unread, "next\r\n");
}

TEST(EnterMaterial, SixPromptsEachAnswerConvertedNoEcho) {
  auto run = runMaterial(
      [](CylinderSystem& system, Console& console) {
        system.layers[3].materialName.assign("kept");
        enterMaterial(system, console);
      },
      "400\r\n400 GPa\r\n0.19\r\n\r\n0.19\r\n4.34\r\n4.34\r\nnext");
  EXPECT_EQ(run.output, manualEntry);
  const LayerMaterial& layer = run.system->layers[3];
  EXPECT_EQ(layer.materialName.view(), "kept");
  // The same values as the library row of "A".
  EXPECT_EQ(layer.axialModulus, 400.0L * 1e9L);
  EXPECT_EQ(layer.transverseModulus, 400.0L * 1e9L);
  EXPECT_EQ(layer.poisson12, 0.19L);
  EXPECT_EQ(layer.poisson13, 0.19L);
  EXPECT_EQ(layer.axialExpansivity, 4.34L * 1e-6L);
  EXPECT_EQ(layer.transverseExpansivity, 4.34L * 1e-6L);
  EXPECT_EQ(run.unread, "next");
  EXPECT_TRUE(isUntouched(run.system->layers[2]));
  EXPECT_TRUE(isUntouched(run.system->layers[4]));
}

// Manual entry is no acceptance loop: the end of input gives zeros and the
// prompts go on.
TEST(EnterMaterial, EndOfInputGivesZeros) {
  const auto run = runMaterial(enterMaterial, "-3\r\n");
  EXPECT_EQ(run.output, manualEntry);
  const LayerMaterial& layer = run.system->layers[3];
  EXPECT_EQ(layer.axialModulus, -3.0L * 1e9L);
  EXPECT_EQ(layer.transverseModulus, 0.0L);
  EXPECT_EQ(layer.transverseExpansivity, 0.0L);
}

}  // namespace
}  // namespace coax
