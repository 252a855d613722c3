// Constants that change with temperature: a constant table is the constant
// material to the last bit; the thermal strain is the exact integral of the
// piecewise-linear expansivities (checked in 50 digits); the moduli are
// those at the final temperature; a path the table does not cover, and the
// other inputs without a solution, are refused with what is wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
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

// The first fault in the order applyProcessing documents, which a study's
// check keeps for its messages: the cases with two faults show the order.
TEST(TemperatureTable, InputsWithoutASolutionAreRefusedWithWhatIsWrong) {
  const TemperatureTable table = constantTable(libraryMaterial('F'), {300, 1200});
  const TemperatureTable falling = constantTable(libraryMaterial('F'), {1200, 300});
  using enum ProcessingFault;
  struct Case {
    const char* name;
    Processing processing;
    ProcessingRefusal expected;
  };
  // Two cylinders' processing with these temperatures, changed by `change`.
  auto processing = [](std::optional<Real> final, std::optional<Real> stressFree, auto&& change) {
    Processing p;
    p.cylinders.resize(2);
    p.finalTemperature = final;
    p.stressFreeTemperature = stressFree;
    change(p);
    return p;
  };
  const auto unchanged = [](Processing&) {};
  const Case cases[] = {
      {"cooled below the table",
       processing(293, 1100, [&](Processing& p) { p.cylinders[1].table = table; }),
       {pathOutsideTable, 2, 1100, 293, 300, 1200}},
      {"stress-free above the table",
       processing(400, 1100,
                  [&](Processing& p) {
                    p.cylinders[0].stressFreeTemperature = 1250.5L;
                    p.cylinders[0].table = table;
                  }),
       {pathOutsideTable, 1, 1250.5L, 400, 300, 1200}},
      {"falling table",
       processing(400, 1100, [&](Processing& p) { p.cylinders[1].table = falling; }),
       {tableNotRising, 2}},
      {"table without temperatures",
       processing({}, {}, [&](Processing& p) { p.cylinders[0].table = table; }),
       {tableWithoutTemperature, 1}},
      {"one cylinder without a stress-free temperature",
       processing(400, {}, [](Processing& p) { p.cylinders[0].stressFreeTemperature = 900; }),
       {noStressFreeTemperature, 2}},
      {"a change beside a final temperature",
       processing(400, 900, [](Processing& p) { p.cylinders[1].temperatureChange = -500; }),
       {mixedTemperatures, 2}},
      {"stress-free temperature without a final one",
       processing({}, 900, unchanged),
       {noFinalTemperature, 0}},
      {"a cylinder's stress-free temperature without a final one",
       processing({}, {}, [](Processing& p) { p.cylinders[1].stressFreeTemperature = 900; }),
       {noFinalTemperature, 2}},
      {"bore below 0",
       processing({}, {}, [](Processing& p) { p.boreRadius = -1e-6L; }),
       {boreOutsideCore, 1}},
      {"bore as wide as the core",
       processing({}, {}, [](Processing& p) { p.boreRadius = 15e-6L; }),
       {boreOutsideCore, 1}},
      {"bore beyond the core",
       processing({}, {}, [](Processing& p) { p.boreRadius = 20e-6L; }),
       {boreOutsideCore, 1}},
      // Given, a pressure of 0 needs a bore too.
      {"pressure without a bore",
       processing({}, {}, [](Processing& p) { p.internalPressure = 0; }),
       {pressureWithoutBore, 0}},
      {"closed ends without a bore",
       processing({}, {}, [](Processing& p) { p.closedEnds = true; }),
       {closedEndsWithoutBore, 0}},
      {"closed ends with a prescribed strain",
       processing({}, {},
                  [](Processing& p) {
                    p.boreRadius = 5e-6L;
                    p.closedEnds = true;
                    p.axialStrain = 0;
                  }),
       {closedEndsWithStrain, 0}},
      {"the bore before the temperatures",
       processing(400, {}, [](Processing& p) { p.boreRadius = 20e-6L; }),
       {boreOutsideCore, 1}},
      {"every cylinder's temperatures before the ends",
       processing(400, 900,
                  [](Processing& p) {
                    p.internalPressure = 1e6L;
                    p.cylinders[1].temperatureChange = 5;
                  }),
       {mixedTemperatures, 2}},
      {"the ends before a table",
       processing({}, {},
                  [&](Processing& p) {
                    p.cylinders[0].table = table;
                    p.closedEnds = true;
                  }),
       {closedEndsWithoutBore, 0}},
      {"what is given before any path",
       processing(293, 1100,
                  [&](Processing& p) {
                    p.cylinders[0].table = table;
                    p.cylinders[1].temperatureChange = 5;
                  }),
       {mixedTemperatures, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto system = testing::defaultSystem({-100, 0, 0});
    const auto before = *system;
    const auto refused = applyProcessing(c.processing, *system);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->fault, c.expected.fault);
    EXPECT_EQ(refused->cylinder, c.expected.cylinder);
    EXPECT_EQ(refused->from, c.expected.from);
    EXPECT_EQ(refused->to, c.expected.to);
    EXPECT_EQ(refused->tableLow, c.expected.tableLow);
    EXPECT_EQ(refused->tableHigh, c.expected.tableHigh);
    EXPECT_FALSE(system->processing.active);
    EXPECT_EQ(std::memcmp(&system->layers, &before.layers, sizeof before.layers), 0);
  }
}

}  // namespace
}  // namespace coax
