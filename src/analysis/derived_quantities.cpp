#include "analysis/derived_quantities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "analysis/analysis.h"
#include "analysis/stress_evaluation.h"

namespace coax {
namespace {

constexpr Real pascalsPerGigapascal = 1e9L;
constexpr Real perMegakelvin = 1e6L;
// The applied axial stress of the modulus load case: 1 MPa, as typed.
constexpr Real unitAxialStress = 1e6L;
constexpr Real notSolved = std::numeric_limits<Real>::quiet_NaN();

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

struct PointStress {
  Real r, theta, z;  // MPa
};

PointStress stressAt(const CylinderSystem& system, int cylinder, int point) {
  const StressTables& t = system.stresses;
  return {inMegapascals(t.sigmar[slot(cylinder)][slot(point)]),
          inMegapascals(t.sigmah[slot(cylinder)][slot(point)]),
          inMegapascals(t.sigmaz[slot(cylinder)][slot(point)])};
}

Real outerRadius(const CylinderSystem& system) { return system.outerRadius[slot(system.cylinderCount)]; }

// u(r) = a·r + b/r at the outer surface, in metres.
Real outerDisplacement(const CylinderSystem& system) {
  const int n = system.cylinderCount;
  const Real r = outerRadius(system);
  return system.solution.a[slot(n)] * r + system.solution.b[slot(n)] / r;
}

void addInterface(std::vector<Real>& out, const CylinderSystem& system, int k) {
  const PointStress inner = stressAt(system, k, system.pointCount);
  const PointStress outer = stressAt(system, k + 1, 0);
  out.push_back(system.outerRadius[slot(k)] * micronsPerMetre);
  out.push_back(inner.r);
  out.push_back(inner.theta);
  out.push_back(outer.theta);
  out.push_back(inner.z);
  out.push_back(outer.z);
}

// Twice the square of the von Mises stress. The root is taken once, of the
// greatest: the root and the halving keep the order of their arguments, so
// that is exactly the greatest of the points' von Mises stresses.
Real twiceSquaredVonMises(const PointStress& s) {
  const Real a = s.r - s.theta;
  const Real b = s.theta - s.z;
  const Real c = s.z - s.r;
  return a * a + b * b + c * c;
}

Real tresca(const PointStress& s) {
  return std::max({std::fabs(s.r - s.theta), std::fabs(s.theta - s.z), std::fabs(s.z - s.r)});
}

// Every sample point is taken, though within a cylinder the radial and hoop
// stresses are monotonic in 1/r² and the von Mises and Tresca stresses convex
// in it, so the extremes lie at the two radii, which are sample points.
void addCylinder(std::vector<Real>& out, const CylinderSystem& system, int c) {
  PointStress least = stressAt(system, c, 0);
  PointStress greatest = least;
  Real mises = twiceSquaredVonMises(least);
  Real shear = tresca(least);
  for (int d = 1; d <= system.pointCount; ++d) {
    const PointStress s = stressAt(system, c, d);
    least = {std::min(least.r, s.r), std::min(least.theta, s.theta), std::min(least.z, s.z)};
    greatest = {std::max(greatest.r, s.r), std::max(greatest.theta, s.theta),
                std::max(greatest.z, s.z)};
    mises = std::max(mises, twiceSquaredVonMises(s));
    shear = std::max(shear, tresca(s));
  }
  out.insert(out.end(), {least.r, greatest.r, least.theta, greatest.theta, least.z, greatest.z,
                         std::sqrt(mises / 2), shear});
}

// Only the significant bytes of an extended value: the rest is padding.
bool sameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

bool sameMaterial(const LayerMaterial& a, const LayerMaterial& b) {
  return sameBits(a.axialModulus, b.axialModulus) &&
         sameBits(a.transverseModulus, b.transverseModulus) && sameBits(a.poisson12, b.poisson12) &&
         sameBits(a.poisson13, b.poisson13) && sameBits(a.axialExpansivity, b.axialExpansivity) &&
         sameBits(a.transverseExpansivity, b.transverseExpansivity);
}

// Whether `scratch` holds the very cylinders of `system`.
bool sameCylinders(const CylinderSystem& system, const CylinderSystem& scratch) {
  if (scratch.cylinderCount != system.cylinderCount) return false;
  for (int k = 1; k <= system.cylinderCount; ++k) {
    if (!sameBits(scratch.outerRadius[slot(k)], system.outerRadius[slot(k)]) ||
        !sameMaterial(scratch.layers[slot(k)], system.layers[slot(k)])) {
      return false;
    }
  }
  return true;
}

// The same cylinders under another load case, solved in `scratch`: only the
// inputs are copied, and only the displacements are worked out.
bool solveUnderLoad(const LoadCase& load, CylinderSystem& scratch) {
  scratch.loadCase = load;
  return solveDisplacements(scratch).outcome == Outcome::complete;
}

std::array<Real, 3> effectiveProperties(const CylinderSystem& system, CylinderSystem& scratch) {
  scratch.cylinderCount = system.cylinderCount;
  scratch.pointCount = system.pointCount;
  scratch.outerRadius = system.outerRadius;
  for (int k = 1; k <= system.cylinderCount; ++k) scratch.layers[slot(k)] = system.layers[slot(k)];
  std::array<Real, 3> properties{notSolved, notSolved, notSolved};
  if (solveUnderLoad(LoadCase{1, 0, 0}, scratch)) {
    properties[0] = scratch.solution.axialStrain * perMegakelvin;
    properties[1] = outerDisplacement(scratch) / outerRadius(scratch) * perMegakelvin;
  }
  if (solveUnderLoad(LoadCase{0, unitAxialStress, 0}, scratch)) {
    properties[2] = unitAxialStress / scratch.solution.axialStrain / pascalsPerGigapascal;
  }
  return properties;
}

void addEffectiveProperties(std::vector<Real>& out, const CylinderSystem& system,
                            UnitLoadCases& cases) {
  if (!cases.known || !sameCylinders(system, cases.scratch)) {
    cases.known = false;
    cases.properties = effectiveProperties(system, cases.scratch);
    cases.known = true;
  }
  out.insert(out.end(), cases.properties.begin(), cases.properties.end());
}

}  // namespace

int derivedQuantityCount(int cylinderCount) {
  return 2 + 6 * (cylinderCount - 1) + 8 * cylinderCount + 3;
}

std::vector<Real> derivedQuantities(const CylinderSystem& solved) {
  const auto cases = std::make_unique<UnitLoadCases>();
  return derivedQuantities(solved, *cases);
}

std::vector<Real> derivedQuantities(const CylinderSystem& solved, UnitLoadCases& cases) {
  std::vector<Real> out;
  out.reserve(static_cast<std::size_t>(derivedQuantityCount(solved.cylinderCount)));
  out.push_back(solved.solution.axialStrain);
  out.push_back(outerDisplacement(solved) * micronsPerMetre);
  for (int k = 1; k < solved.cylinderCount; ++k) addInterface(out, solved, k);
  for (int c = 1; c <= solved.cylinderCount; ++c) addCylinder(out, solved, c);
  addEffectiveProperties(out, solved, cases);
  return out;
}

}  // namespace coax
