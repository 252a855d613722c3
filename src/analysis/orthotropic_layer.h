// A cylindrically orthotropic layer (a filament-wound tube, a hoop-wound
// overwrap, a radially textured fibre): its nine engineering constants, its
// stiffnesses and the closed form of its radial displacement.
//
// With the stiffnesses C_rr .. C_zz and lambda = sqrt(C_tt / C_rr),
// equilibrium gives u = A r^lambda + B r^-lambda + K r, where K, from the
// axial strain and the free strains, has C_rr - C_tt in its denominator; at
// lambda = 1 the last term becomes K' r ln r. The layer's unknowns here are
// taken about a reference radius rho (its outer radius), x = r / rho:
//
//   u = a rho x^lambda + (b / rho) x^-lambda - G rho (x^lambda - x) / (lambda - 1)
//
// with G = g / (C_rr (lambda + 1)) and g = (C_rz - C_tz) ez - (betaR - betaT),
// the one form for every lambda: the last term is K r less the part of it that
// is a multiple of x^lambda, and tends to -G r ln x as lambda tends to 1. For
// lambda = 1 a and b are the a and b of u = a r + b / r.
#pragma once

#include <cmath>
#include <optional>

#include "analysis/layer.h"
#include "model/cylinder_system.h"

namespace coax {

// The transversely isotropic material as nine constants: radial = hoop.
OrthotropicMaterial orthotropicOf(const LayerMaterial& material);

// The inverse of the compliance matrix, whose three other Poisson ratios
// follow from its symmetry (nu_theta_r / E_theta = nu_r_theta / E_r, ...).
struct OrthotropicStiffness {
  Real crr = 0, crt = 0, crz = 0, ctt = 0, ctz = 0, czz = 0;  // Pa
};

template <typename Number = Real>
OrthotropicStiffness orthotropicStiffness(const OrthotropicMaterial& material);

enum class Admissibility {
  admissible,
  notPositiveDefinite,  // a strain energy that can be negative; the solution still has its form
  imaginaryExponent,    // C_tt / C_rr negative: no power of r solves the equations
};

// The leading minors of the compliance matrix beyond 1/E_r, each times the
// moduli it divides by: 1 - nu_r_theta nu_theta_r, and the determinant times
// E_r E_theta E_z. With positive moduli the compliances are positive
// definite exactly when both are positive.
struct ComplianceMinors {
  Real inPlane = 0, determinant = 0;
};

ComplianceMinors complianceMinors(const OrthotropicMaterial& material);

// From the constants (positive definiteness) and their stiffnesses (lambda).
// Degenerate constants may raise arithmetic faults here, as in the analysis.
Admissibility admissibilityOf(const OrthotropicMaterial& material,
                              const OrthotropicStiffness& stiffness);

// A strain the layer takes free of stress: thermal and misfit.
struct OrthotropicFreeStrain {
  Real radial = 0, hoop = 0, axial = 0;
};

// What the closed form needs of one layer.
struct OrthotropicLayer {
  OrthotropicStiffness c;
  Real freeRadial = 0, freeHoop = 0, freeAxial = 0;  // Pa: C times the free strain
  Real lambda = 0;                                   // sqrt(C_tt / C_rr)
  Real lambdaLessOne = 0;                            // lambda - 1, without cancellation
  Real reference = 0;  // m, rho: the outer radius of a core, else the wall's geometric mean
};

template <typename Number = Real>
OrthotropicLayer orthotropicLayer(const OrthotropicStiffness& stiffness,
                                  const OrthotropicFreeStrain& freeStrain, Real reference);

// orthotropicLayer<Real> in two parts, for a caller that keeps what depends
// on the stiffnesses and the reference radius alone while the free strains
// change: the layer without its free strains' terms (left 0), and those
// terms set. withFreeStrain(layerWithoutFreeStrain(s, rho), f) is
// orthotropicLayer(s, f, rho) bit for bit, each operation as it makes it.
OrthotropicLayer layerWithoutFreeStrain(const OrthotropicStiffness& stiffness, Real reference);
OrthotropicLayer withFreeStrain(OrthotropicLayer layer, const OrthotropicFreeStrain& freeStrain);

struct LayerBasis {
  LinearTerms displacement;                           // m
  LinearTerms radialStress, hoopStress, axialStress;  // Pa
};

// At a radius r > 0.
template <typename Number = Real>
LayerBasis basisAt(const OrthotropicLayer& layer, Real r);

// basisAt in two parts, for a caller that keeps what depends on the
// stiffnesses, the reference radius and r alone while the free strains
// change: the basis without its constants (left 0), and the two factors
// of the free strains' terms (the hoop and the radial strain's shapes).
// basisWithFreeTerms(layer, r, basisShapeAt(layer, r)) is basisAt(layer, r)
// bit for bit; basisAt itself keeps its own order of operations, which the
// checked arithmetic's first fault follows.
struct BasisShape {
  LayerBasis basis;
  Real hoopShape = 0, radialShape = 0;
};
BasisShape basisShapeAt(const OrthotropicLayer& layer, Real r);
LayerBasis basisWithFreeTerms(const OrthotropicLayer& layer, Real r, const BasisShape& shape);

// The axial force of the layer between two radii (the inner one 0 for a
// solid core, which has no b), divided by 2 pi: the integral of
// sigma_z r dr, worked out in closed form with the same care at lambda = 1.
template <typename Number = Real>
LinearTerms axialForceTerms(const OrthotropicLayer& layer, Real innerRadius, Real outerRadius);

// axialForceTerms<Real> in two parts, as basisShapeAt and
// basisWithFreeTerms part basisAt: the terms without their constant (left
// 0) with what the constant takes of the radii, and the constant from the
// free strains. axialForceWithFreeTerms(layer, r1, r2,
// axialForceShapeOf(layer, r1, r2)) is axialForceTerms(layer, r1, r2) bit for
// bit.
struct AxialForceShape {
  LinearTerms terms;
  Real innerShape = 0, outerShape = 0;  // the hoop strain's shape at each radius
  Real particular = 0;                  // the particular part's integral, its factor G left out
  Real across = 0, halfArea = 0;        // C_tz - C_rz, (r2^2 - r1^2) / 2
};
AxialForceShape axialForceShapeOf(const OrthotropicLayer& layer, Real innerRadius,
                                  Real outerRadius);
LinearTerms axialForceWithFreeTerms(const OrthotropicLayer& layer, Real innerRadius,
                                    Real outerRadius, const AxialForceShape& shape);

struct LayerStresses {
  Real radial = 0, hoop = 0, axial = 0;  // Pa
};

// An extended value held as the sum of two doubles, which the x87 unit
// loads at a fraction of the cost of an extended one: the value rounded to
// a double and what that leaves, the sum exact (the rest has at most 11
// bits) wherever both are normal doubles, which splitExactly makes sure of.
struct SplitReal {
  double high = 0, low = 0;
};
inline Real joined(const SplitReal& x) { return static_cast<Real>(x.high) + x.low; }
// False where `value` is no such sum (beyond a double's range, or its rest
// below it, or no number); the conversions may raise overflow there. The
// sum has the value's bits where it has its value and, at zero, its sign:
// both are results of arithmetic, which encodes each number one way only.
// Compared in registers, which spares storing the sum.
inline bool splitExactly(const Real& value, SplitReal& split) {
  split.high = static_cast<double>(value);
  split.low = static_cast<double>(value - static_cast<Real>(split.high));
  const Real back = joined(split);
  return back == value && (value != 0 || std::signbit(back) == std::signbit(value));
}

// What a sample point's three stresses take of its BasisShape: their terms
// in a, b and the axial strain, and the two factors of the free strains'
// terms, each split.
struct PointShape {
  SplitReal radialA, radialB, radialStrain;
  SplitReal hoopA, hoopB, hoopStrain;
  SplitReal axialA, axialB, axialStrain;
  SplitReal hoopShape, radialShape;
};
// False where a value cannot be split exactly.
bool pointShapeOf(const BasisShape& shape, PointShape& point);

// The factor of the free strains' terms, G's share of them: (freeHoop -
// freeRadial) / (C_rr (lambda + 1)), as basisAt forms it.
Real freeFactor(const OrthotropicLayer& layer);

// The stiffnesses and the free strains' terms that a point's stresses take
// of a layer, each split: a point loads each of them again, the x87 unit's
// eight registers being too few to hold them, and a pair of doubles loads
// at a fraction of the cost of an extended value.
struct SplitStiffness {
  SplitReal crr, crt, crz, ctt, ctz;
};
struct SplitFreeTerms {
  SplitReal radial, hoop, axial;
};
// False where a value cannot be split exactly. Neither raises a fault: a
// value too great for a double is not converted.
bool splitStiffnessOf(const OrthotropicStiffness& c, SplitStiffness& split);
bool splitFreeTermsOf(const OrthotropicLayer& layer, SplitFreeTerms& split);

// A value that is not split, as it is.
inline const Real& joined(const Real& x) { return x; }

// The stresses of a point at the solution's a, b and axial strain from its
// shape and -freeFactor(layer), worked out once for the layer: each the
// value of basisWithFreeTerms's stress terms there, bit for bit. The layer's
// stiffnesses `c` and free strains' terms are its own or split (each joined
// value is the value itself, so every stress is the same). Each stress is
// stored as soon as it is formed, so that no extended value waits in memory.
template <typename Stiffness, typename Value>
inline void stressesFromShape(const Stiffness& c, const Value& freeRadial, const Value& freeHoop,
                              const Value& freeAxial, Real negatedFreeFactor, const PointShape& p,
                              Real a, Real b, Real strain, Real& radialStress, Real& hoopStress,
                              Real& axialStress) {
  const Real hoop = negatedFreeFactor * joined(p.hoopShape);
  const Real radial = negatedFreeFactor * joined(p.radialShape);
  radialStress = joined(p.radialA) * a + joined(p.radialB) * b + joined(p.radialStrain) * strain +
                 ((joined(c.crr) * radial + joined(c.crt) * hoop) - joined(freeRadial));
  hoopStress = joined(p.hoopA) * a + joined(p.hoopB) * b + joined(p.hoopStrain) * strain +
               ((joined(c.crt) * radial + joined(c.ctt) * hoop) - joined(freeHoop));
  axialStress = joined(p.axialA) * a + joined(p.axialB) * b + joined(p.axialStrain) * strain +
                ((joined(c.crz) * radial + joined(c.ctz) * hoop) - joined(freeAxial));
}

// The limits at the axis of a solid core (b = 0) with the solution's a and
// axial strain: finite for lambda > 1 (the strains there equal, radial and
// hoop), an infinity of the sign of the singular term for lambda < 1 (and
// for lambda = 1 with a logarithmic term), finite where that term vanishes.
// What the axis of a core with lambda > 1 takes of its constants and free
// strains: C_tt - C_rr and C_rz - C_tz from the constants' own differences,
// where the stiffnesses' differences keep only their rounding near
// radial = hoop (a nearly isotropic core); worked out apart, nothing where
// that faulted.
struct AxisTerms {
  Real ttLessRr = 0, rzLessTz = 0;
  OrthotropicFreeStrain free;
};
std::optional<AxisTerms> axisTermsOf(const OrthotropicMaterial& material,
                                     const OrthotropicFreeStrain& free);

template <typename Number = Real>
LayerStresses centreStresses(const OrthotropicLayer& layer, Real a, Real axialStrain,
                             const std::optional<AxisTerms>& axis = std::nullopt);

}  // namespace coax
