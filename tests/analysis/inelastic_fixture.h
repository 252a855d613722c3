// Builders for the inelastic analyses: an isotropic tube or rod as a
// processed system, the laws, the paths, and the errors of a sequence of
// ring counts with the order they fall at.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/ring_analysis.h"
#include "processed_fixture.h"

namespace coax::testing {

struct Isotropic {
  Real modulus = 200e9L, poisson = 0.3L;  // Pa
};

// A tube of one cylinder, bore a to b (m), with its pressure and end
// condition.
struct TubeCase {
  Real bore = 10e-3L, outer = 20e-3L;
  Isotropic material;
  Real pressure = 0;        // Pa
  bool planeStrain = true;  // else closed ends
  int points = 30;
};

inline std::unique_ptr<CylinderSystem> tubeSystem(const TubeCase& t) {
  auto system =
      makeSystem({{t.outer * 1e6L, isotropicMaterial(t.material.modulus, t.material.poisson, 0)}},
                 {}, t.points);
  Processing processing;
  processing.boreRadius = t.bore;
  processing.internalPressure = t.pressure;
  if (t.planeStrain) {
    processing.axialStrain = 0;
  } else {
    processing.closedEnds = true;
  }
  applyOrFail(processing, *system);
  return system;
}

// A solid rod of one material as two cylinders (radii in microns) under an
// axial stress (Pa), free ends, or a prescribed axial strain.
inline std::unique_ptr<CylinderSystem> rodSystem(const Isotropic& m, Real axialStress,
                                                 std::optional<Real> axialStrain = {}) {
  auto system = makeSystem({{3, isotropicMaterial(m.modulus, m.poisson, 0)},
                            {5, isotropicMaterial(m.modulus, m.poisson, 0)}},
                           {0, axialStress / 1e6L, 0}, 10);
  Processing processing;
  processing.axialStrain = axialStrain;
  applyOrFail(processing, *system);
  return system;
}

inline InelasticLaw plasticLaw(YieldCriterion criterion, Real yieldStress, Real hardening = 0) {
  InelasticLaw law;
  law.criterion = criterion;
  law.yield = {{0, yieldStress, hardening}};
  return law;
}

inline InelasticLaw creepLaw(YieldCriterion criterion, CreepLaw creep) {
  InelasticLaw law;
  law.criterion = criterion;
  law.creep = creep;
  return law;
}

// Every cylinder of `system` of `law`, each cut into `rings`.
inline InelasticCylinders allOf(const CylinderSystem& system, const InelasticLaw& law, int rings) {
  InelasticCylinders cylinders;
  for (int k = 1; k <= system.cylinderCount; ++k) cylinders[k] = {law, rings};
  return cylinders;
}

// From the stress-free state to `system`'s problem in one step.
inline LoadPath pathTo(const CylinderSystem& system, int increments = 10) {
  const PathState end = pathStateOf(system, 0);
  return straightPath(stressFreeState(end, 0), end, increments);
}

// The pressure of `system`'s tube raised to `pressure` and brought back.
inline LoadPath pressureCycle(const CylinderSystem& system, Real pressure, int increments = 10) {
  const PathState end = pathStateOf(system, 0);
  PathState top = end;
  top.internalPressure = pressure;
  LoadPath path = straightPath(stressFreeState(end, 0), top, increments);
  path.steps.push_back(LoadStep{end, 0, increments});
  return path;
}

inline InelasticResult completed(const CylinderSystem& system, const InelasticCylinders& cylinders,
                                 const LoadPath& path, const InelasticOptions& options = {}) {
  InelasticResult result = analyseInelastic(system, cylinders, path, options);
  EXPECT_EQ(result.outcome, PathOutcome::complete)
      << pathOutcomeName(result.outcome) << " at step " << result.stop.step << ", fraction "
      << static_cast<double>(result.stop.fraction);
  return result;
}

// The radius of sample point d of cylinder k, as the analyses take it.
inline Real pointRadius(const CylinderSystem& s, int k, int d) {
  const Real inner = s.outerRadius[k - 1], outer = s.outerRadius[k];
  return static_cast<Real>(d) * ((outer - inner) / static_cast<Real>(s.pointCount)) + inner;
}

// The errors of a sequence of refinements, each twice the last: each must
// fall by at least `ratio` (a method of second order falls by 4; some play
// is left for where a front lies within a ring), and the log-log slope over
// them must be within a tenth of `order`.
inline void expectOrder(const std::vector<Real>& errors, Real order, Real ratio,
                        const std::string& what) {
  std::string table;
  for (const Real e : errors) {
    table += ' ';
    table += std::to_string(static_cast<double>(e));
  }
  for (std::size_t i = 1; i < errors.size(); ++i) {
    EXPECT_GE(errors[i - 1], ratio * errors[i]) << what << ":" << table;
  }
  const Real slope =
      std::log2(errors.front() / errors.back()) / static_cast<Real>(errors.size() - 1);
  EXPECT_GE(slope, 0.9L * order) << what << ":" << table;
}

}  // namespace coax::testing
