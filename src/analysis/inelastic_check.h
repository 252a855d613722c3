// What the inelastic analysis takes: each cylinder's law and rings, and
// the inputs it refuses, each with a reason, before anything is solved.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "analysis/inelastic_law.h"
#include "analysis/load_path.h"
#include "model/cylinder_system.h"

namespace coax {

// Of an inelastic cylinder: Hill's tube (b = 2a) within 3e-4 of its yield
// stress (see ring_analysis.h).
inline constexpr int defaultRings = 40;
inline constexpr int maxRings = 4000;

// A cylinder's inelastic law (none: elastic, one layer) and its rings (0:
// defaultRings). Six-constant cylinders only.
struct InelasticCylinder {
  std::optional<InelasticLaw> law;
  int rings = 0;
};
using InelasticCylinders = std::array<InelasticCylinder, cylinderSlots + 1>;  // slots 1..N

bool anyInelastic(const CylinderSystem& system, const InelasticCylinders& cylinders);

enum class RefusalReason {
  none,
  notSixConstants,     // an inelastic cylinder whose radial and hoop constants differ
  noFlow,              // a law with neither yield rows nor creep
  yieldStress,         // not above 0
  hardeningModulus,    // below 0
  yieldRowsNotRising,  // temperatures of the yield rows
  creepCoefficient,    // not above 0
  creepExponent,       // below 1
  activationEnergy,    // below 0
  referenceStress,     // not above 0
  rings,               // beyond 0..maxRings
  increments,          // beyond 0..maxIncrements
  duration,            // below 0 or no number
  noTemperature,       // a law over temperature, a state without one
  temperatureOutsideRows,
};

struct InelasticRefusal {
  RefusalReason reason = RefusalReason::none;
  int cylinder = 0;  // 1..N, 0 for the path
  int step = 0;      // 1.. for a step's, 0 otherwise
};

std::string describeRefusal(const InelasticRefusal& refusal);

// The first refusal of the cylinders' laws and rings (times ringFactor)
// and of the path; nothing where the analysis takes them.
std::optional<InelasticRefusal> checkInelastic(const CylinderSystem& system,
                                               const InelasticCylinders& cylinders,
                                               const LoadPath& path, int ringFactor);

}  // namespace coax
