// What makes a cylinder inelastic: yield with linear isotropic hardening,
// power-law (Norton) creep, or both, creep flowing in the direction of the
// yield criterion; and their constants over one increment of a path.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/cylinder_system.h"

namespace coax {

enum class YieldCriterion : std::uint8_t {
  vonMises,  // sqrt(3 J2), the flow along the deviatoric stress
  tresca,    // the greatest principal difference, faces and corners of its prism
};

// The uniaxial yield stress sigma_y = yieldStress + hardeningModulus x the
// equivalent plastic strain, at one temperature.
struct YieldRow {
  Real temperature = 0;       // K
  Real yieldStress = 0;       // Pa, > 0
  Real hardeningModulus = 0;  // Pa, >= 0 (0: perfectly plastic)
};

// The equivalent creep strain rate coefficient (sigma / referenceStress)^exponent
// x exp(-activationEnergy / (R T)), sigma the criterion's equivalent stress.
struct CreepLaw {
  Real coefficient = 0;         // 1/s, > 0
  Real referenceStress = 1e6L;  // Pa: the coefficient is per MPa^n by default
  Real exponent = 1;            // >= 1
  Real activationEnergy = 0;    // J/mol, >= 0
};

struct InelasticLaw {
  YieldCriterion criterion = YieldCriterion::vonMises;
  // None: no yield (creep alone). One row holds at every temperature; more
  // rise strictly in temperature, the constants linear between them, and
  // the path stays within them.
  std::vector<YieldRow> yield;
  std::optional<CreepLaw> creep;
};

inline constexpr Real gasConstant = 8.31446261815324L;  // J/(mol K), N_A k_B exactly

// A law's constants over one increment, taken at its end (see lawOver).
struct LawConstants {
  YieldCriterion criterion = YieldCriterion::vonMises;
  bool plastic = false;
  Real yieldStress = 0, hardeningModulus = 0;  // Pa
  // The increment's equivalent creep strain at the reference stress,
  // duration x coefficient x exp(-Q / (R T)); 0 without creep or duration.
  Real creepStrain = 0;
  Real exponent = 1, referenceStress = 1;

  bool creeping() const { return creepStrain > 0; }
  Real flowStress(Real plasticStrain) const {
    return yieldStress + hardeningModulus * plasticStrain;
  }
};

// The constants of an increment of `duration` seconds ending at
// `temperature` (K): backward Euler takes every rate at the increment's
// end, and so takes the constants there. The temperature must be > 0 where
// the law has a table or an activation energy.
LawConstants lawOver(const InelasticLaw& law, Real temperature, Real duration);

// Whether `temperature` lies within the law's yield rows (always, for none
// or one), and the rows' temperatures strictly inside (low, high), which an
// increment must not straddle for its yield stress to stay linear in it.
bool withinYieldRows(const InelasticLaw& law, Real temperature);
void yieldRowsBetween(const InelasticLaw& law, Real low, Real high, std::vector<Real>& into);

}  // namespace coax
