// What the dialogue stores in the model: the accepted answers only, in SI,
// and the default system exactly as its table gives it.
#include "input/problem_definition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/dialogue_text.h"

namespace coax {
namespace {

struct DialogueResult {
  std::unique_ptr<CylinderSystem> system = std::make_unique<CylinderSystem>();
  std::string output;
};

DialogueResult runDialogue(const std::string& input) {
  DialogueResult result;
  MemorySource in(input);
  MemorySink out;
  Console console{in, out};
  defineProblem(*result.system, console);
  result.output = out.text();
  return result;
}

void expectLayer(const LayerMaterial& layer, const std::string& name, const Real (&values)[6]) {
  EXPECT_EQ(layer.materialName.view(), name);
  EXPECT_EQ(layer.axialModulus, values[0]);
  EXPECT_EQ(layer.transverseModulus, values[1]);
  EXPECT_EQ(layer.poisson12, values[2]);
  EXPECT_EQ(layer.poisson13, values[3]);
  EXPECT_EQ(layer.axialExpansivity, values[4]);
  EXPECT_EQ(layer.transverseExpansivity, values[5]);
}

TEST(LoadDefaultSystem, StoresTheTableInSIAndWritesOneEmptyLine) {
  CylinderSystem system{};
  MemorySink out;
  loadDefaultSystem(system, out);
  EXPECT_EQ(out.text(), "\r\n");
  EXPECT_EQ(system.cylinderCount, 2);
  EXPECT_EQ(system.currentCylinder, 0);
  EXPECT_EQ(system.outerRadius[1], 1.5e-5L);
  EXPECT_EQ(system.outerRadius[2], 7.5e-5L);
  EXPECT_EQ(system.outerRadius[3], 0.0L);
  expectLayer(system.layers[1], "graphite", {226e9L, 22e9L, 0.42L, 0.3L, -1.5e-6L, 27e-6L});
  expectLayer(system.layers[2], "SiC", {400e9L, 400e9L, 0.19L, 0.19L, 4.34e-6L, 4.34e-6L});
  expectLayer(system.layers[3], "", {0, 0, 0, 0, 0, 0});
  // The library path would store 4.34 x 1e-6, one bit away: the check above
  // tells the two apart.
  EXPECT_NE(4.34e-6L, 4.34L * 1e-6L);
}

TEST(DefineProblem, DefaultSystemAndLoad) {
  const auto result = runDialogue("10\r\ny\r\n-1000\r\n100\r\n-2.5\r\n");
  const CylinderSystem& system = *result.system;
  EXPECT_EQ(system.pointCount, 10);
  EXPECT_EQ(system.cylinderCount, 2);
  EXPECT_EQ(system.layers[2].axialExpansivity, 4.34e-6L);
  EXPECT_EQ(system.loadCase.temperatureChange, -1000.0L);
  EXPECT_EQ(system.loadCase.appliedAxialStress, 1e8L);
  EXPECT_EQ(system.loadCase.appliedRadialStress, -2.5e6L);
}

TEST(DefineProblem, UserDefinedSystemIsStoredInSI) {
  const auto result = runDialogue(
      "5\r\nN\r\n3\r\n"
      "10\r\nY\r\nA\r\n"
      "12.5\r\nn\r\n70\r\n71\r\n0.22\r\n0.23\r\n5\r\n6\r\n"
      "1e3\r\ny\r\nG\r\n"
      "0\r\n0\r\n0\r\n");
  const CylinderSystem& system = *result.system;
  EXPECT_EQ(system.cylinderCount, 3);
  EXPECT_EQ(system.currentCylinder, 3);
  EXPECT_EQ(system.outerRadius[0], 0.0L);
  // A radius is multiplied by 1e-6, which is not the same as 1e-5 for 10.
  EXPECT_EQ(system.outerRadius[1], 10.0L * 1e-6L);
  EXPECT_NE(system.outerRadius[1], 1e-5L);
  EXPECT_EQ(system.outerRadius[2], 12.5L * 1e-6L);
  EXPECT_EQ(system.outerRadius[3], 1000.0L * 1e-6L);
  expectLayer(system.layers[1], "SiC",
              {400.0L * 1e9L, 400.0L * 1e9L, 0.19L, 0.19L, 4.34L * 1e-6L, 4.34L * 1e-6L});
  expectLayer(system.layers[2], "",
              {70.0L * 1e9L, 71.0L * 1e9L, 0.22L, 0.23L, 5.0L * 1e-6L, 6.0L * 1e-6L});
  expectLayer(system.layers[3], "graphite",
              {226.0L * 1e9L, 22.0L * 1e9L, 0.42L, 0.3L, -1.5L * 1e-6L, 27.0L * 1e-6L});
  expectLayer(system.layers[4], "", {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(system.outerRadius[4], 0.0L);
}

TEST(DefineProblem, AcceptanceLoopsKeepOnlyTheAcceptedAnswer) {
  struct Case {
    std::string pointAnswers;
    Integer pointCount;
  };
  // 65538 is taken as its low 16 bits, 2.
  const std::vector<Case> cases = {
      {"2", 2}, {"30", 30}, {"1\r\n31\r\n0\r\n-3\r\n7", 7}, {"65538", 2}, {"\r\n\r\n  12  ", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointAnswers);
    const auto result = runDialogue(c.pointAnswers + "\r\nY\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(result.system->pointCount, c.pointCount);
    EXPECT_EQ(result.output.substr(0, dialogue::pointsPrompt.size() + 1),
              dialogue::pointsPrompt + "D");
  }
}

TEST(DefineProblem, CylinderCountAndRadiusLoops) {
  std::string input =
      "5\r\nN\r\n1\r\n11\r\n0\r\n10\r\n"
      "0\r\n-5\r\n0.5\r\nn\r\n";
  const std::string material = "400\r\n400\r\n0.19\r\n0.19\r\n4.34\r\n4.34\r\n";
  input += material + "0.5\r\n0.25\r\n0.75\r\nn\r\n" + material;
  for (int cylinder = 3; cylinder <= 10; ++cylinder) {
    input += std::to_string(cylinder) + "\r\nn\r\n" + material;
  }
  const auto result = runDialogue(input + "0\r\n0\r\n0\r\n");
  const CylinderSystem& system = *result.system;
  EXPECT_EQ(system.cylinderCount, 10);
  EXPECT_EQ(system.outerRadius[1], 0.5L * 1e-6L);
  EXPECT_EQ(system.outerRadius[2], 0.75L * 1e-6L);
  EXPECT_EQ(system.outerRadius[10], 10.0L * 1e-6L);
  EXPECT_EQ(system.outerRadius[11], 0.0L);
  EXPECT_EQ(system.layers[11].axialModulus, 0.0L);
  EXPECT_NE(result.output.find(dialogue::cylinderHeading(10)), std::string::npos);
}

}  // namespace
}  // namespace coax
