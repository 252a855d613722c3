#include "analysis/stress_evaluation.h"

#include <cmath>

#include "analysis/checked_real.h"

namespace coax {
namespace {

template <typename Number>
Number sampleRadiusIn(const CylinderSystem& system, int cylinder, int point) {
  const Number inner = system.outerRadius[static_cast<std::size_t>(cylinder - 1)];
  const Number outer = system.outerRadius[static_cast<std::size_t>(cylinder)];
  const Number step = (outer - inner) / static_cast<Real>(system.pointCount);
  return static_cast<Real>(point) * step + inner;
}

// What the stresses of cylinder i are formed of, each taken as a Number.
template <typename Number>
struct CylinderForm {
  CylinderForm(const CylinderSystem& system, int i)
      : c11(system.layerConstants[i].c11),
        c12(system.layerConstants[i].c12),
        c13(system.layerConstants[i].c13),
        c33(system.layerConstants[i].c33),
        betaR(system.layerConstants[i].betaR),
        betaZ(system.layerConstants[i].betaZ),
        a(system.solution.a[i]),
        b(system.solution.b[i]),
        strain(system.solution.axialStrain),
        deltaT(system.loadCase.temperatureChange) {}
  Number c11, c12, c13, c33, betaR, betaZ, a, b, strain, deltaT;
};

template <typename Number>
PointStresses stressesIn(const CylinderSystem& system, const CylinderForm<Number>& f, int i,
                         int d) {
  Number rho = sampleRadiusIn<Number>(system, i, d);
  if (valueOf(rho) == 0.0L) rho = centreRadius;
  const Number q = f.b / (rho * rho);
  PointStresses s;
  s.r = valueOf(f.c11 * (f.a - q) + f.c12 * (f.a + q) + f.c13 * f.strain - f.betaR * f.deltaT);
  s.theta = valueOf(f.c11 * (f.a + q) + f.c12 * (f.a - q) + f.c13 * f.strain - f.betaR * f.deltaT);
  // Radial plus hoop strain is 2a, which reaches the axial stress through c13.
  s.z = valueOf(2.0L * f.c13 * f.a + f.c33 * f.strain - f.betaZ * f.deltaT);
  return s;
}

template <typename Number>
void evaluatePoint(CylinderSystem& system, const CylinderForm<Number>& f, int i, int d) {
  const PointStresses s = stressesIn(system, f, i, d);
  StressTables& tables = system.stresses;
  tables.sigmar[i][d] = s.r;
  tables.sigmah[i][d] = s.theta;
  tables.sigmaz[i][d] = s.z;
}

template <typename Number>
void evaluateCylinder(CylinderSystem& system, int i) {
  const CylinderForm<Number> form(system, i);
  for (int d = 0; d <= system.pointCount; ++d) evaluatePoint(system, form, i, d);
}

// Zero, or a magnitude far from both ends of the range: no product, quotient
// or sum of a few such values overflows, and no square of a sample radius
// comes out zero.
bool moderate(Real x) {
  const Real magnitude = std::fabs(x);
  return magnitude == 0 || (magnitude >= 0x1p-1000L && magnitude <= 0x1p1000L);
}

// Whether cylinder i's points between the ends can be left out: q = b / r²
// is then monotonic over the points (they are, after rounding, and r² > 0
// at all of them: the inner radius is positive, or there is no 1/r² term),
// and no operation at a point between can fault, so leaving them out leaves
// the faults as they are.
bool endsMaySuffice(const CylinderSystem& system, int i) {
  const LayerConstants& k = system.layerConstants[i];
  const Real inner = system.outerRadius[i - 1];
  const Real outer = system.outerRadius[i];
  const Real b = system.solution.b[i];
  if (system.pointCount < 4 || !(outer > inner) || !(inner > 0 || b == 0)) return false;
  const Real step = (outer - inner) / static_cast<Real>(system.pointCount);
  for (const Real x :
       {k.c11, k.c12, k.c13, k.c33, k.betaR, k.betaZ, system.solution.a[i], b,
        system.solution.axialStrain, system.loadCase.temperatureChange, inner, outer, step}) {
    if (!moderate(x)) return false;
  }
  return true;
}

}  // namespace

Real sampleRadius(const CylinderSystem& system, int cylinder, int point) {
  return sampleRadiusIn<Real>(system, cylinder, point);
}

template <typename Number>
void evaluateStresses(CylinderSystem& system) {
  for (int i = 1; i <= system.cylinderCount; ++i) evaluateCylinder<Number>(system, i);
}

void evaluateStressEnds(CylinderSystem& system, SampledEnds& ends) {
  const int last = system.pointCount;
  for (int i = 1; i <= system.cylinderCount; ++i) {
    ends.only[i] = endsMaySuffice(system, i);
    if (!ends.only[i]) {
      evaluateCylinder<Real>(system, i);
      continue;
    }
    const CylinderForm<Real> form(system, i);
    if (system.solution.b[i] != 0) {
      for (const int d : {0, 1, last - 1, last}) evaluatePoint(system, form, i, d);
      continue;
    }
    // Without a 1/r² term (the core) q is the same zero at every point, r²
    // being positive at all of them, and so is every stress, to the last bit.
    evaluatePoint(system, form, i, 0);
    StressTables& tables = system.stresses;
    for (const int d : {1, last - 1, last}) {
      tables.sigmar[i][d] = tables.sigmar[i][0];
      tables.sigmah[i][d] = tables.sigmah[i][0];
      tables.sigmaz[i][d] = tables.sigmaz[i][0];
    }
  }
}

PointStresses stressesAt(const CylinderSystem& system, int cylinder, int point) {
  return stressesIn(system, CylinderForm<Real>(system, cylinder), cylinder, point);
}

StressBound stressBound(const CylinderSystem& system, int cylinder) {
  const CylinderForm<Real> f(system, cylinder);
  const Real inner = system.outerRadius[cylinder - 1];
  // The greatest |q| over the points: at the inner radius, r² growing and
  // the rounding monotonic.
  const Real q = f.b == 0 ? 0 : std::fabs(f.b) / (inner * inner);
  const Real terms = (std::fabs(f.c11) + std::fabs(f.c12)) * (std::fabs(f.a) + q) +
                     std::fabs(f.c13 * f.strain) + std::fabs(f.betaR * f.deltaT);
  return stressBoundOf(terms);
}

template void evaluateStresses<Real>(CylinderSystem&);
template void evaluateStresses<CheckedReal>(CylinderSystem&);

}  // namespace coax
