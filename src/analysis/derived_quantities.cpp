#include "analysis/derived_quantities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "analysis/analysis.h"

namespace coax {
namespace {

constexpr Real micronsPerMetre = 1000000;
constexpr Real megapascalsPerPascal = 1e-6L;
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
  return {t.sigmar[slot(cylinder)][slot(point)] * megapascalsPerPascal,
          t.sigmah[slot(cylinder)][slot(point)] * megapascalsPerPascal,
          t.sigmaz[slot(cylinder)][slot(point)] * megapascalsPerPascal};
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

Real vonMises(const PointStress& s) {
  const Real a = s.r - s.theta;
  const Real b = s.theta - s.z;
  const Real c = s.z - s.r;
  return std::sqrt((a * a + b * b + c * c) / 2);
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
  Real mises = vonMises(least);
  Real shear = tresca(least);
  for (int d = 1; d <= system.pointCount; ++d) {
    const PointStress s = stressAt(system, c, d);
    least = {std::min(least.r, s.r), std::min(least.theta, s.theta), std::min(least.z, s.z)};
    greatest = {std::max(greatest.r, s.r), std::max(greatest.theta, s.theta),
                std::max(greatest.z, s.z)};
    mises = std::max(mises, vonMises(s));
    shear = std::max(shear, tresca(s));
  }
  out.insert(out.end(), {least.r, greatest.r, least.theta, greatest.theta, least.z, greatest.z,
                         mises, shear});
}

// The same cylinders under another load case, solved in `scratch`: only the
// inputs are copied, and only the displacements are worked out.
bool solveUnderLoad(const CylinderSystem& system, const LoadCase& load, CylinderSystem& scratch) {
  scratch.cylinderCount = system.cylinderCount;
  scratch.pointCount = system.pointCount;
  scratch.outerRadius = system.outerRadius;
  for (int k = 1; k <= system.cylinderCount; ++k) scratch.layers[slot(k)] = system.layers[slot(k)];
  scratch.loadCase = load;
  return solveDisplacements(scratch).outcome == Outcome::complete;
}

void addEffectiveProperties(std::vector<Real>& out, const CylinderSystem& system,
                            CylinderSystem& scratch) {
  if (solveUnderLoad(system, LoadCase{1, 0, 0}, scratch)) {
    out.push_back(scratch.solution.axialStrain * perMegakelvin);
    out.push_back(outerDisplacement(scratch) / outerRadius(scratch) * perMegakelvin);
  } else {
    out.insert(out.end(), {notSolved, notSolved});
  }
  out.push_back(solveUnderLoad(system, LoadCase{0, unitAxialStress, 0}, scratch)
                    ? unitAxialStress / scratch.solution.axialStrain / pascalsPerGigapascal
                    : notSolved);
}

}  // namespace

int derivedQuantityCount(int cylinderCount) {
  return 2 + 6 * (cylinderCount - 1) + 8 * cylinderCount + 3;
}

std::vector<Real> derivedQuantities(const CylinderSystem& solved) {
  const auto scratch = std::make_unique<CylinderSystem>();
  return derivedQuantities(solved, *scratch);
}

std::vector<Real> derivedQuantities(const CylinderSystem& solved, CylinderSystem& scratch) {
  std::vector<Real> out;
  out.reserve(static_cast<std::size_t>(derivedQuantityCount(solved.cylinderCount)));
  out.push_back(solved.solution.axialStrain);
  out.push_back(outerDisplacement(solved) * micronsPerMetre);
  for (int k = 1; k < solved.cylinderCount; ++k) addInterface(out, solved, k);
  for (int c = 1; c <= solved.cylinderCount; ++c) addCylinder(out, solved, c);
  addEffectiveProperties(out, solved, scratch);
  return out;
}

}  // namespace coax
