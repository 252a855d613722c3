// Small builders for the analysis tests: cylinder systems made of library
// materials (converted to SI as the dialogue converts them), and the five
// analysis steps run over a console that holds no answers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "analysis/analysis.h"
#include "analysis/equation_assembly.h"
#include "analysis/layer_constants.h"
#include "analysis/linear_solver.h"
#include "analysis/stress_evaluation.h"
#include "model/cylinder_system.h"
#include "model/material_store.h"
#include "textio/text_stream.h"

namespace coax::testing {

inline LayerMaterial libraryMaterial(char letter) {
  for (const LibraryMaterial& row : materialLibrary) {
    if (row.letter != letter) continue;
    LayerMaterial material;
    material.materialName.assign(row.storedName);
    material.axialModulus = row.axialModulus * 1e9L;
    material.transverseModulus = row.transverseModulus * 1e9L;
    material.poisson12 = row.poisson12;
    material.poisson13 = row.poisson13;
    material.axialExpansivity = row.axialExpansivity * 1e-6L;
    material.transverseExpansivity = row.transverseExpansivity * 1e-6L;
    return material;
  }
  return {};
}

inline LayerMaterial isotropicMaterial(Real modulus, Real poisson, Real expansivity) {
  LayerMaterial material;
  material.axialModulus = material.transverseModulus = modulus;
  material.poisson12 = material.poisson13 = poisson;
  material.axialExpansivity = material.transverseExpansivity = expansivity;
  return material;
}

struct Cylinder {
  Real outerRadiusMicrons;
  LayerMaterial material;
};

struct Load {
  Real temperatureChange = 0;  // K
  Real axialStressMegapascals = 0;
  Real radialStressMegapascals = 0;
};

// Held on the heap: the record is some tens of kilobytes.
inline std::unique_ptr<CylinderSystem> makeSystem(std::initializer_list<Cylinder> cylinders,
                                                  Load load, int pointCount = 10) {
  auto system = std::make_unique<CylinderSystem>();
  system->pointCount = static_cast<Integer>(pointCount);
  int k = 0;
  for (const Cylinder& cylinder : cylinders) {
    ++k;
    system->outerRadius[k] = cylinder.outerRadiusMicrons * 1e-6L;
    system->layers[k] = cylinder.material;
  }
  system->cylinderCount = static_cast<Integer>(k);
  system->loadCase.temperatureChange = load.temperatureChange;
  system->loadCase.appliedAxialStress = load.axialStressMegapascals * 1e6L;
  system->loadCase.appliedRadialStress = load.radialStressMegapascals * 1e6L;
  return system;
}

inline std::unique_ptr<CylinderSystem> defaultSystem(Load load) {
  return makeSystem({{15, libraryMaterial('G')}, {75, libraryMaterial('A')}}, load);
}

// The analysis of a system that solves.
inline void analyse(CylinderSystem& system) {
  const AnalysisOutcome result = coax::analyse(system);
  ASSERT_EQ(result.outcome, Outcome::complete);
}

inline ::testing::AssertionResult relativelyNear(Real actual, Real expected, Real tolerance) {
  const Real scale = std::fabs(expected);
  if (std::fabs(actual - expected) <= tolerance * scale) return ::testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "%.21Lg differs from %.21Lg by more than %.3Lg relative", actual,
                expected, tolerance);
  return ::testing::AssertionFailure() << text;
}

inline ::testing::AssertionResult near(Real actual, Real expected, Real tolerance) {
  if (std::fabs(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "%.21Lg differs from %.21Lg by more than %.3Lg", actual,
                expected, tolerance);
  return ::testing::AssertionFailure() << text;
}

}  // namespace coax::testing
