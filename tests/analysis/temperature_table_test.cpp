// Constants that change with temperature: a constant table is the constant
// material to the last bit; the thermal strain is the exact integral of the
// piecewise-linear expansivities (checked in 50 digits); the moduli are
// those at the final temperature; a path the table does not cover, and the
// other inputs without a solution, are refused with what is wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/quantity_table.h"
#include "processed_fixture.h"

namespace coax {
namespace {

using testing::High;
using testing::libraryMaterial;

TableRow rowOf(Real temperature, const LayerMaterial& m) {
  return {temperature, m.axialModulus,     m.transverseModulus,    m.poisson12,
          m.poisson13, m.axialExpansivity, m.transverseExpansivity};
}

TemperatureTable constantTable(const LayerMaterial& m, std::vector<Real> temperatures) {
  TemperatureTable table;
  for (Real t : temperatures) table.push_back(rowOf(t, m));
  return table;
}

bool sameBits(const Real& a, const Real& b) { return std::memcmp(&a, &b, 10) == 0; }

::testing::AssertionResult sameResults(const CylinderSystem& a, const CylinderSystem& b) {
  for (int i = 1; i <= a.cylinderCount; ++i) {
    if (!sameBits(a.solution.a[i], b.solution.a[i]) || !sameBits(a.solution.b[i], b.solution.b[i]))
      return ::testing::AssertionFailure() << "solution of cylinder " << i;
    for (int d = 0; d <= a.pointCount; ++d) {
      if (!sameBits(a.stresses.sigmar[i][d], b.stresses.sigmar[i][d]) ||
          !sameBits(a.stresses.sigmah[i][d], b.stresses.sigmah[i][d]) ||
          !sameBits(a.stresses.sigmaz[i][d], b.stresses.sigmaz[i][d]))
        return ::testing::AssertionFailure() << "stress of cylinder " << i << " point " << d;
    }
  }
  const std::vector<Real> qa = derivedQuantities(a), qb = derivedQuantities(b);
  for (std::size_t j = 0; j < qa.size(); ++j) {
    if (!sameBits(qa[j], qb[j])) return ::testing::AssertionFailure() << "quantity " << j;
  }
  if (!sameBits(a.solution.axialStrain, b.solution.axialStrain))
    return ::testing::AssertionFailure() << "axial strain";
  return ::testing::AssertionSuccess();
}

struct TemperatureCase {
  const char* name;
  std::vector<std::pair<Real, char>> cylinders;  // outer radius (microns), library letter
  Real bore;                                     // microns
  Real finalTemperature;
  std::vector<Real> stressFree;  // K, per cylinder
};

const TemperatureCase temperatureCases[] = {
    {"default system from 1300 K to 293 K", {{15, 'G'}, {75, 'A'}}, 0, 293, {1300, 1300}},
    {"each layer its own temperature", {{7, 'A'}, {8, 'K'}, {20, 'F'}}, 0, 300, {1500, 400, 1200}},
    {"tube heated", {{5, 'H'}, {6, 'B'}}, 2, 900, {300, 500}},
};

std::unique_ptr<CylinderSystem> systemOf(const TemperatureCase& c) {
  auto system = testing::makeSystem({}, {}, 6);
  system->cylinderCount = static_cast<Integer>(c.cylinders.size());
  for (std::size_t k = 1; k <= c.cylinders.size(); ++k) {
    system->outerRadius[k] = c.cylinders[k - 1].first * 1e-6L;
    system->layers[k] = libraryMaterial(c.cylinders[k - 1].second);
  }
  return system;
}

Processing absolute(const TemperatureCase& c) {
  Processing processing;
  processing.finalTemperature = c.finalTemperature;
  processing.boreRadius = c.bore * 1e-6L;
  for (Real t : c.stressFree) {
    CylinderProcessing cylinder = testing::misfit(1e-4L, -2e-4L);
    cylinder.stressFreeTemperature = t;
    processing.cylinders.push_back(cylinder);
  }
  return processing;
}

TEST(TemperatureTable, ConstantTableIsTheConstantMaterialToTheLastBit) {
  for (const TemperatureCase& c : temperatureCases) {
    SCOPED_TRACE(c.name);
    auto plain = systemOf(c);
    testing::applyOrFail(absolute(c), *plain);
    testing::analyse(*plain);

    // Rows on both sides of the path, one at its end, and several between.
    auto tabulated = systemOf(c);
    Processing processing = absolute(c);
    for (std::size_t k = 0; k < processing.cylinders.size(); ++k) {
      processing.cylinders[k].table =
          constantTable(tabulated->layers[k + 1], {c.finalTemperature, 250, 777.7L, 1000, 1600});
      std::sort(processing.cylinders[k].table.begin(), processing.cylinders[k].table.end(),
                [](const TableRow& a, const TableRow& b) { return a.temperature < b.temperature; });
    }
    testing::applyOrFail(processing, *tabulated);
    testing::analyse(*tabulated);
    EXPECT_TRUE(sameResults(*plain, *tabulated));

    // Stress-free temperatures are the same as the changes they make.
    auto changes = systemOf(c);
    Processing changed = absolute(c);
    changed.finalTemperature.reset();
    for (std::size_t k = 0; k < changed.cylinders.size(); ++k) {
      changed.cylinders[k].stressFreeTemperature.reset();
      changed.cylinders[k].temperatureChange = c.finalTemperature - c.stressFree[k];
    }
    testing::applyOrFail(changed, *changes);
    testing::analyse(*changes);
    EXPECT_TRUE(sameResults(*plain, *changes));
  }
}

// The integral, in 50 digits, of the piecewise-linear function through the
// rows as stored.
High exactIntegral(const TemperatureTable& table, Real from, Real to) {
  const High low = std::min(from, to), high = std::max(from, to);
  High sum = 0;
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    const High t0 = table[i].temperature, t1 = table[i + 1].temperature;
    const High a0 = table[i].axialExpansivity, a1 = table[i + 1].axialExpansivity;
    const High start = std::max(low, t0), end = std::min(high, t1);
    if (!(start < end)) continue;
    auto at = [&](const High& t) { return a0 + (a1 - a0) * (t - t0) / (t1 - t0); };
    sum += (end - start) * (at(start) + at(end)) / 2;
  }
  return to >= from ? sum : -sum;
}

TemperatureTable expansivityTable(std::vector<std::pair<Real, Real>> rows) {
  TemperatureTable table;
  for (const auto& [t, alpha] : rows) {
    TableRow row{};
    row.temperature = t;
    row.axialExpansivity = alpha;
    row.transverseExpansivity = 2 * alpha;
    table.push_back(row);
  }
  return table;
}

TEST(TemperatureTable, ThermalStrainIsTheExactIntegralOfTheExpansivities) {
  // alpha = 5e-6 + 4e-9 (T - 300) /K as a table of two rows, and of five
  // rows on the same line; a table with kinks and a falling stretch.
  const TemperatureTable line = expansivityTable({{300, 5e-6L}, {1300, 9e-6L}});
  const TemperatureTable lineInRows = expansivityTable(
      {{300, 5e-6L}, {400, 5.4e-6L}, {650, 6.4e-6L}, {1000, 7.8e-6L}, {1300, 9e-6L}});
  const TemperatureTable kinked = expansivityTable(
      {{100, 2e-6L}, {293, 8.6e-6L}, {500, 9.1e-6L}, {800, 7e-6L}, {1200, 12.5e-6L}});
  struct Case {
    const char* name;
    const TemperatureTable& table;
    Real from, to;
  };
  const Case cases[] = {
      {"line, cooled over the whole table", line, 1300, 300},
      {"line, heated within it", line, 420, 1010.5L},
      {"line in rows, cooled across rows", lineInRows, 1200, 333},
      {"line in rows, from a row to a row", lineInRows, 650, 400},
      {"kinked, cooled from the top", kinked, 1200, 293},
      {"kinked, heated from the bottom", kinked, 100, 650},
      {"kinked, within one stretch", kinked, 520, 780},
      {"no path", kinked, 500, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FreeStrain strain = thermalStrain(c.table, c.from, c.to);
    const High expected = exactIntegral(c.table, c.from, c.to);
    const Real scale = 12.5e-6L * std::fabs(c.to - c.from);
    EXPECT_TRUE(testing::near(strain.axial, static_cast<Real>(expected), 1e-18L * scale));
    EXPECT_TRUE(testing::near(strain.transverse, static_cast<Real>(2 * expected), 2e-18L * scale));
  }
  // The line's own integral, alpha(300) (T1 - T0) + 2e-9 ((T1 - 300)^2 - (T0 - 300)^2).
  const High lineIntegral = High(5e-6L) * (High(333) - 1200) +
                            High(2e-9L) * ((High(333) - 300) * (High(333) - 300) - 900 * 900);
  EXPECT_TRUE(testing::relativelyNear(thermalStrain(lineInRows, 1200, 333).axial,
                                      static_cast<Real>(lineIntegral), 1e-17L));
}

TEST(TemperatureTable, ModuliAndPoissonRatiosAreThoseAtTheFinalTemperature) {
  TemperatureTable table = constantTable(libraryMaterial('F'), {300, 800});
  table[1].axialModulus = 80e9L;
  table[1].transverseModulus = 70e9L;
  table[1].poisson12 = 0.4L;
  table[1].poisson13 = 0.35L;
  struct Case {
    Real temperature;
    Real expectedAxialModulus, expectedPoisson13;
  };
  const Case cases[] = {
      {300, table[0].axialModulus, table[0].poisson13},
      {800, 80e9L, 0.35L},
      {550, (table[0].axialModulus + 80e9L) / 2, (table[0].poisson13 + 0.35L) / 2},
  };
  for (const Case& c : cases) {
    LayerMaterial material = libraryMaterial('F');
    storeConstantsAt(table, c.temperature, material);
    EXPECT_TRUE(testing::relativelyNear(material.axialModulus, c.expectedAxialModulus, 1e-18L));
    EXPECT_TRUE(testing::relativelyNear(material.poisson13, c.expectedPoisson13, 1e-18L));
    EXPECT_EQ(material.materialName.view(), libraryMaterial('F').materialName.view());
  }
}

TEST(TemperatureTable, InputsWithoutASolutionAreRefusedWithWhatIsWrong) {
  const TemperatureTable table = constantTable(libraryMaterial('F'), {300, 1200});
  const TemperatureTable falling = constantTable(libraryMaterial('F'), {1200, 300});
  auto base = [] {
    Processing p;
    p.cylinders.resize(2);
    return p;
  };
  struct Case {
    const char* name;
    Processing processing;
    std::string message;
  };
  std::vector<Case> cases;
  {
    Processing p = base();
    p.finalTemperature = 293;
    p.stressFreeTemperature = 1100;
    p.cylinders[1].table = table;
    cases.push_back({"cooled below the table", p,
                     "cylinder 2: its path from 1100 K to 293 K leaves its table, which covers "
                     "300 K to 1200 K"});
  }
  {
    Processing p = base();
    p.finalTemperature = 400;
    p.stressFreeTemperature = 1100;
    p.cylinders[0].stressFreeTemperature = 1250.5L;
    p.cylinders[0].table = table;
    cases.push_back({"stress-free above the table", p,
                     "cylinder 1: its path from 1250.5 K to 400 K leaves its table, which covers "
                     "300 K to 1200 K"});
  }
  {
    Processing p = base();
    p.finalTemperature = 400;
    p.stressFreeTemperature = 1100;
    p.cylinders[1].table = falling;
    cases.push_back(
        {"falling table", p, "cylinder 2: the temperatures of its table do not rise strictly"});
  }
  {
    Processing p = base();
    p.cylinders[0].table = table;
    cases.push_back({"table without temperatures", p,
                     "cylinder 1 has constants over temperature, which need a final temperature "
                     "and a stress-free temperature"});
  }
  {
    Processing p = base();
    p.finalTemperature = 400;
    p.cylinders[0].stressFreeTemperature = 900;
    cases.push_back({"one cylinder without a stress-free temperature", p,
                     "cylinder 2 has no stress-free temperature: give it one, or give every "
                     "cylinder one"});
  }
  {
    Processing p = base();
    p.finalTemperature = 400;
    p.stressFreeTemperature = 900;
    p.cylinders[1].temperatureChange = -500;
    cases.push_back({"a change beside a final temperature", p,
                     "cylinder 2 has a temperature change beside the final temperature: give "
                     "temperature changes or a final and stress-free temperatures, not both"});
  }
  {
    Processing p = base();
    p.stressFreeTemperature = 900;
    cases.push_back({"stress-free temperature without a final one", p,
                     "cylinder 1 has a stress-free temperature but the problem has no final "
                     "temperature"});
  }
  for (Real bore : {-1e-6L, 15e-6L, 20e-6L}) {
    Processing p = base();
    p.boreRadius = bore;
    cases.push_back({"bore outside the core", p,
                     "the bore radius must be greater than 0 and less than cylinder 1's outer "
                     "radius"});
  }
  {
    Processing p = base();
    p.internalPressure = 1e6L;
    cases.push_back({"pressure without a bore", p, "an internal pressure needs a bore"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto system = testing::defaultSystem({-100, 0, 0});
    const auto before = *system;
    const auto refused = applyProcessing(c.processing, *system);
    ASSERT_TRUE(refused);
    EXPECT_EQ(describeRefusal(*refused), c.message);
    EXPECT_FALSE(system->processing.active);
    EXPECT_EQ(std::memcmp(&system->layers, &before.layers, sizeof before.layers), 0);
  }
}

}  // namespace
}  // namespace coax
