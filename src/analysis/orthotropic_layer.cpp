#include "analysis/orthotropic_layer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "analysis/checked_real.h"
#include "analysis/kept_if_clean.h"

namespace coax {
namespace {

// A library function of a Number. In checked arithmetic a fault it raises
// stays in the flags, and the next checked operation sees it first.
template <typename Number>
Number apply(Real (*function)(Real), const Number& x) {
  return Number(function(valueOf(x)));
}

Real expm1Of(Real x) { return std::expm1(x); }
Real log1pOf(Real x) { return std::log1p(x); }
Real expOf(Real x) { return std::exp(x); }
Real sqrtOf(Real x) { return std::sqrt(x); }

// The derived Poisson ratios, named by 1 = r, 2 = theta, 3 = z: nu21 is
// -strain_r / strain_theta under hoop stress alone.
struct PoissonRatios {
  Real nu12, nu21, nu31, nu32;
  Real g13;  // nu13 nu31
  Real g23;  // nu23 nu32
  Real m13;  // nu13 nu32
  Real m23;  // nu31 nu23
};

template <typename Number>
PoissonRatios ratiosOf(const OrthotropicMaterial& m) {
  const Number er = m.radialModulus, et = m.hoopModulus, ez = m.axialModulus;
  const Number nu12 = m.nuRTheta, nu31 = m.nuZR, nu32 = m.nuZTheta;
  // By the ratio of the moduli, which is exactly 1 where they are equal: a
  // layer with equal radial and hoop constants then has C_rr = C_tt and
  // C_rz = C_tz exactly, hence no r ln r term.
  const Number nu21 = nu12 * (et / er);
  return PoissonRatios{valueOf(nu12),
                       valueOf(nu21),
                       valueOf(nu31),
                       valueOf(nu32),
                       valueOf(((nu31 * nu31) * er) / ez),
                       valueOf(((nu32 * nu32) * et) / ez),
                       valueOf(((nu31 * nu32) * er) / ez),
                       valueOf(((nu31 * nu32) * et) / ez)};
}

// 1 / det of the compliances times the three moduli, in the product form
// that the transversely isotropic constants take: with radial = hoop it is
// (1 - g)^2 - (nu12 + g)^2 of the six-constant material.
template <typename Number>
Number determinantOf(const PoissonRatios& p) {
  const Number g13 = p.g13, g23 = p.g23, m13 = p.m13, m23 = p.m23;
  const Number nu12 = p.nu12, nu21 = p.nu21;
  return (1.0L - g13) * (1.0L - g23) - (nu12 + m13) * (nu21 + m23);
}

}  // namespace

OrthotropicMaterial orthotropicOf(const LayerMaterial& material) {
  return OrthotropicMaterial{material.transverseModulus,
                             material.transverseModulus,
                             material.axialModulus,
                             material.poisson12,
                             material.poisson13,
                             material.poisson13,
                             material.transverseExpansivity,
                             material.transverseExpansivity,
                             material.axialExpansivity};
}

template <typename Number>
OrthotropicStiffness orthotropicStiffness(const OrthotropicMaterial& m) {
  const PoissonRatios p = ratiosOf<Number>(m);
  const Number er = m.radialModulus, et = m.hoopModulus, ez = m.axialModulus;
  const Number nu12 = p.nu12, nu21 = p.nu21, nu31 = p.nu31, nu32 = p.nu32;
  const Number g13 = p.g13, g23 = p.g23, m23 = p.m23;
  const Number o = 1.0L / determinantOf<Number>(p);
  return OrthotropicStiffness{
      valueOf(er * (1.0L - g23) * o),         valueOf(er * (nu21 + m23) * o),
      valueOf(er * (nu31 + nu21 * nu32) * o), valueOf(et * (1.0L - g13) * o),
      valueOf(et * (nu32 + nu12 * nu31) * o), valueOf(ez * (1.0L - nu12 * nu21) * o)};
}

// C_tt - C_rr = o ((E_t - E_r) + E_r E_t / E_z (nu32 - nu31) (nu32 + nu31))
// and C_rz - C_tz = o ((E_r - E_t) nu31 + E_t (1 - nu12) (nu31 - nu32)),
// whose differences of constants are exact where the constants are close.
std::optional<AxisTerms> axisTermsOf(const OrthotropicMaterial& m,
                                     const OrthotropicFreeStrain& free) {
  return workedOutApart([&] {
    const PoissonRatios p = ratiosOf<Real>(m);
    const Real er = m.radialModulus, et = m.hoopModulus, ez = m.axialModulus;
    const Real o = 1.0L / determinantOf<Real>(p);
    const Real across = (p.nu32 - p.nu31) * (p.nu32 + p.nu31);
    return AxisTerms{((et - er) + ((er * et) / ez) * across) * o,
                     ((er - et) * p.nu31 + (et * (1.0L - p.nu12)) * (p.nu31 - p.nu32)) * o, free};
  });
}

ComplianceMinors complianceMinors(const OrthotropicMaterial& m) {
  const PoissonRatios p = ratiosOf<Real>(m);
  return ComplianceMinors{1.0L - p.nu12 * p.nu21, determinantOf<Real>(p)};
}

// Sylvester's criterion on the compliances: 1/E_r, the leading 2 x 2 minor
// (1 - nu12 nu21) / (E_r E_theta) and the determinant must be positive.
Admissibility admissibilityOf(const OrthotropicMaterial& m, const OrthotropicStiffness& c) {
  // A ratio that is no number (degenerate constants) is left to the analysis,
  // which tells its fault.
  if (c.ctt / c.crr < 0) return Admissibility::imaginaryExponent;
  const ComplianceMinors minors = complianceMinors(m);
  const bool definite = m.radialModulus > 0 && m.hoopModulus > 0 && m.axialModulus > 0 &&
                        minors.inPlane > 0 && minors.determinant > 0;
  return definite ? Admissibility::admissible : Admissibility::notPositiveDefinite;
}

template <typename Number>
OrthotropicLayer orthotropicLayer(const OrthotropicStiffness& s, const OrthotropicFreeStrain& f,
                                  Real reference) {
  const Number crr = s.crr, crt = s.crt, crz = s.crz, ctt = s.ctt, ctz = s.ctz, czz = s.czz;
  const Number er = f.radial, et = f.hoop, ez = f.axial;
  const Number lambda = apply<Number>(sqrtOf, Number(ctt / crr));
  // lambda - 1 from the difference of the stiffnesses, exact where they are
  // close, so that its relative error stays that of a few roundings however
  // near 1 lambda is, rather than lambda's rounding over lambda - 1.
  const Number lambdaLessOne = (ctt - crr) / crr / (lambda + 1.0L);
  OrthotropicLayer layer;
  layer.c = s;
  layer.freeRadial = valueOf((crr * er + crt * et) + crz * ez);
  layer.freeHoop = valueOf((crt * er + ctt * et) + ctz * ez);
  layer.freeAxial = valueOf((crz * er + ctz * et) + czz * ez);
  layer.lambda = valueOf(lambda);
  layer.lambdaLessOne = valueOf(lambdaLessOne);
  layer.reference = reference;
  return layer;
}

OrthotropicLayer layerWithoutFreeStrain(const OrthotropicStiffness& s, Real reference) {
  const Real lambda = std::sqrt(s.ctt / s.crr);
  OrthotropicLayer layer;
  layer.c = s;
  layer.lambda = lambda;
  layer.lambdaLessOne = (s.ctt - s.crr) / s.crr / (lambda + 1.0L);
  layer.reference = reference;
  return layer;
}

OrthotropicLayer withFreeStrain(OrthotropicLayer layer, const OrthotropicFreeStrain& f) {
  const OrthotropicStiffness& s = layer.c;
  layer.freeRadial = (s.crr * f.radial + s.crt * f.hoop) + s.crz * f.axial;
  layer.freeHoop = (s.crt * f.radial + s.ctt * f.hoop) + s.ctz * f.axial;
  layer.freeAxial = (s.crz * f.radial + s.ctz * f.hoop) + s.czz * f.axial;
  return layer;
}

namespace {

// The strains at one radius as linear forms, and the stresses of the layer's
// law from them.
template <typename Number>
struct StrainTerms {
  Number a, b, strain, constant;
};

template <typename Number>
LinearTerms stressTerms(Real cr, Real ct, Real cz, Real free, const StrainTerms<Number>& radial,
                        const StrainTerms<Number>& hoop) {
  const Number r = cr, t = ct, z = cz, f = free;
  return LinearTerms{valueOf(r * radial.a + t * hoop.a), valueOf(r * radial.b + t * hoop.b),
                     valueOf((r * radial.strain + t * hoop.strain) + z),
                     valueOf((r * radial.constant + t * hoop.constant) - f)};
}

}  // namespace

// The trap: K = g / (C_tt - C_rr) grows without bound as lambda tends to 1
// while A r^lambda + K r stays finite, so the two terms written apart cancel
// to nothing but their rounding (and at lambda = 1 exactly K is a division
// by zero). The particular part is therefore kept together as
// (x^lambda - x) / (lambda - 1) = x expm1((lambda - 1) t) / (lambda - 1),
// t = ln x = log1p((r - rho) / rho): expm1 keeps every digit of x^(lambda-1)
// - 1 however small, log1p those of ln x for x close to 1, and for
// lambda - 1 = 0 the quotient is t itself, where expm1(d t) / d tends to as
// d tends to 0, so the lambda = 1 case (x ln x) joins without a step.
template <typename Number>
LayerBasis basisAt(const OrthotropicLayer& layer, Real radius) {
  const OrthotropicStiffness& c = layer.c;
  const Number r = radius, rho = layer.reference;
  const Number lambda = layer.lambda, d = layer.lambdaLessOne;
  const Number crr = c.crr;
  const Number t = apply<Number>(log1pOf, Number((r - rho) / rho));
  const Number dt = d * t;
  const Number grown = apply<Number>(expm1Of, dt);  // x^(lambda-1) - 1
  const Number e = valueOf(d) == 0.0L ? t : Number(grown / d);
  const Number p = grown + 1.0L;  // x^(lambda-1)
  const Number q =
      apply<Number>(expOf, Number(-(lambda + 1.0L) * t)) / (rho * rho);  // x^(-lambda-1) / rho^2
  // G = (g_strain ez + g_free) / (C_rr (lambda + 1)); the hoop strain has -G e,
  // the radial strain -G (lambda e + 1).
  const Number per = 1.0L / (crr * (lambda + 1.0L));
  const Number gStrain = (Number(c.crz) - Number(c.ctz)) * per;
  const Number gFree = (Number(layer.freeHoop) - Number(layer.freeRadial)) * per;
  const Number radialShape = lambda * e + 1.0L;
  const StrainTerms<Number> hoop{p, q, -gStrain * e, -gFree * e};
  const StrainTerms<Number> radial{lambda * p, -lambda * q, -gStrain * radialShape,
                                   -gFree * radialShape};
  LayerBasis basis;
  basis.displacement = LinearTerms{valueOf(r * hoop.a), valueOf(r * hoop.b),
                                   valueOf(r * hoop.strain), valueOf(r * hoop.constant)};
  basis.radialStress = stressTerms(c.crr, c.crt, c.crz, layer.freeRadial, radial, hoop);
  basis.hoopStress = stressTerms(c.crt, c.ctt, c.ctz, layer.freeHoop, radial, hoop);
  basis.axialStress = stressTerms(c.crz, c.ctz, c.czz, layer.freeAxial, radial, hoop);
  return basis;
}

Real freeFactor(const OrthotropicLayer& layer) {
  const Real per = 1.0L / (layer.c.crr * (layer.lambda + 1.0L));
  return (layer.freeHoop - layer.freeRadial) * per;
}

namespace {

// Below 2^1023 in magnitude, read from the exponent field, which raises
// nothing: the conversion to a double cannot overflow there.
bool withinDoubles(const Real& value) {
  std::uint16_t signAndExponent;
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return (signAndExponent & 0x7FFFu) < 16383u + 1023u;
}

bool splitWithoutFault(const Real& value, SplitReal& split) {
  return withinDoubles(value) && splitExactly(value, split);
}

}  // namespace

bool splitStiffnessOf(const OrthotropicStiffness& c, SplitStiffness& split) {
  return splitWithoutFault(c.crr, split.crr) && splitWithoutFault(c.crt, split.crt) &&
         splitWithoutFault(c.crz, split.crz) && splitWithoutFault(c.ctt, split.ctt) &&
         splitWithoutFault(c.ctz, split.ctz);
}

bool splitFreeTermsOf(const OrthotropicLayer& layer, SplitFreeTerms& split) {
  return splitWithoutFault(layer.freeRadial, split.radial) &&
         splitWithoutFault(layer.freeHoop, split.hoop) &&
         splitWithoutFault(layer.freeAxial, split.axial);
}

bool pointShapeOf(const BasisShape& shape, PointShape& point) {
  const LayerBasis& b = shape.basis;
  return splitExactly(b.radialStress.a, point.radialA) &&
         splitExactly(b.radialStress.b, point.radialB) &&
         splitExactly(b.radialStress.strain, point.radialStrain) &&
         splitExactly(b.hoopStress.a, point.hoopA) && splitExactly(b.hoopStress.b, point.hoopB) &&
         splitExactly(b.hoopStress.strain, point.hoopStrain) &&
         splitExactly(b.axialStress.a, point.axialA) &&
         splitExactly(b.axialStress.b, point.axialB) &&
         splitExactly(b.axialStress.strain, point.axialStrain) &&
         splitExactly(shape.hoopShape, point.hoopShape) &&
         splitExactly(shape.radialShape, point.radialShape);
}

namespace {

Real freeConstant(Real cr, Real ct, Real free, Real radial, Real hoop) {
  return (cr * radial + ct * hoop) - free;
}

}  // namespace

// The operations of basisAt<Real> less those of the free strains.
BasisShape basisShapeAt(const OrthotropicLayer& layer, Real r) {
  const OrthotropicStiffness& c = layer.c;
  const Real rho = layer.reference, lambda = layer.lambda, d = layer.lambdaLessOne;
  const Real t = std::log1p((r - rho) / rho);
  const Real grown = std::expm1(d * t);
  const Real e = d == 0.0L ? t : grown / d;
  const Real p = grown + 1.0L;
  const Real q = std::exp(-(lambda + 1.0L) * t) / (rho * rho);
  const Real per = 1.0L / (c.crr * (lambda + 1.0L));
  const Real gStrain = (c.crz - c.ctz) * per;
  const Real radialShape = lambda * e + 1.0L;
  const StrainTerms<Real> hoop{p, q, -gStrain * e, 0.0L};
  const StrainTerms<Real> radial{lambda * p, -lambda * q, -gStrain * radialShape, 0.0L};
  BasisShape shape{{}, e, radialShape};
  LayerBasis& basis = shape.basis;
  basis.displacement = LinearTerms{r * hoop.a, r * hoop.b, r * hoop.strain, 0.0L};
  basis.radialStress = stressTerms(c.crr, c.crt, c.crz, 0.0L, radial, hoop);
  basis.hoopStress = stressTerms(c.crt, c.ctt, c.ctz, 0.0L, radial, hoop);
  basis.axialStress = stressTerms(c.crz, c.ctz, c.czz, 0.0L, radial, hoop);
  return shape;
}

LayerBasis basisWithFreeTerms(const OrthotropicLayer& layer, Real r, const BasisShape& shape) {
  const OrthotropicStiffness& c = layer.c;
  const Real gFree = freeFactor(layer);
  const Real hoop = -gFree * shape.hoopShape, radial = -gFree * shape.radialShape;
  LayerBasis basis = shape.basis;
  basis.displacement.constant = r * hoop;
  basis.radialStress.constant = freeConstant(c.crr, c.crt, layer.freeRadial, radial, hoop);
  basis.hoopStress.constant = freeConstant(c.crt, c.ctt, layer.freeHoop, radial, hoop);
  basis.axialStress.constant = freeConstant(c.crz, c.ctz, layer.freeAxial, radial, hoop);
  return basis;
}

namespace {

// x^(lambda+1) and the particular part's antiderivative x^2 (2 E - 1) at
// one radius; both vanish at the axis for lambda > 0.
template <typename Number>
struct Antiderivative {
  Number power, particular;
};

template <typename Number>
Antiderivative<Number> antiderivativeAt(const OrthotropicLayer& layer, Real radius) {
  if (radius == 0.0L) return {Number(0.0L), Number(0.0L)};
  const Number r = radius, rho = layer.reference, d = layer.lambdaLessOne;
  const Number x = r / rho;
  const Number t = apply<Number>(log1pOf, Number((r - rho) / rho));
  const Number grown = apply<Number>(expm1Of, Number(d * t));
  const Number e = valueOf(d) == 0.0L ? t : Number(grown / d);
  const Number squared = x * x;
  return {squared * (grown + 1.0L), squared * (2.0L * e - 1.0L)};
}

// The integral of u dr between two radii of the layer. The b term's
// integral of x^-lambda, x^(1-lambda) / (1 - lambda), would be the trap
// again as a difference of its values at the two radii; it is
// x1^-d expm1(-d ln(r2 / r1)) / -d instead, ln(r2 / r1) at d = 0. A core
// (r1 = 0) has no b.
template <typename Number>
StrainTerms<Number> displacementIntegral(const OrthotropicLayer& layer, Real r1, Real r2) {
  const Number rho = layer.reference, lambda = layer.lambda, d = layer.lambdaLessOne;
  const Number per = 1.0L / (Number(layer.c.crr) * (lambda + 1.0L));
  const Number gStrain = (Number(layer.c.crz) - Number(layer.c.ctz)) * per;
  const Number gFree = (Number(layer.freeHoop) - Number(layer.freeRadial)) * per;
  const Antiderivative<Number> inner = antiderivativeAt<Number>(layer, r1);
  const Antiderivative<Number> outer = antiderivativeAt<Number>(layer, r2);
  Number bShape = 0.0L;
  if (r1 != 0.0L) {
    const Number from = r1, to = r2;
    const Number span = apply<Number>(log1pOf, Number((to - from) / from));
    const Number t1 = apply<Number>(log1pOf, Number((from - rho) / rho));
    const Number shrunk = apply<Number>(expOf, Number(-d * t1));  // x1^-d
    bShape =
        valueOf(d) == 0.0L ? span : Number(shrunk * apply<Number>(expm1Of, Number(-d * span)) / -d);
  }
  const Number area = rho * rho;
  const Number particular = area * (outer.particular - inner.particular) / (2.0L * (lambda + 1.0L));
  return StrainTerms<Number>{area * (outer.power - inner.power) / (lambda + 1.0L), bShape,
                             -gStrain * particular, -gFree * particular};
}

}  // namespace

// sigma_z = C_rz du/dr + C_tz u / r + C_zz ez - betaZ, and the integral of
// (du/dr) r dr is [u r] less that of u dr.
template <typename Number>
LinearTerms axialForceTerms(const OrthotropicLayer& layer, Real innerRadius, Real outerRadius) {
  const Number r1 = innerRadius, r2 = outerRadius;
  const StrainTerms<Number> integral =
      displacementIntegral<Number>(layer, innerRadius, outerRadius);
  const LinearTerms outer = basisAt<Number>(layer, outerRadius).displacement;
  LinearTerms moment{valueOf(r2 * outer.a), valueOf(r2 * outer.b), valueOf(r2 * outer.strain),
                     valueOf(r2 * outer.constant)};
  if (innerRadius != 0.0L) {
    const LinearTerms inner = basisAt<Number>(layer, innerRadius).displacement;
    moment = LinearTerms{valueOf(Number(moment.a) - r1 * inner.a),
                         valueOf(Number(moment.b) - r1 * inner.b),
                         valueOf(Number(moment.strain) - r1 * inner.strain),
                         valueOf(Number(moment.constant) - r1 * inner.constant)};
  }
  const Number crz = layer.c.crz, ctz = layer.c.ctz, czz = layer.c.czz;
  const Number free = layer.freeAxial;
  const Number across = ctz - crz;
  const Number halfArea = (r2 * r2 - r1 * r1) / 2.0L;
  return LinearTerms{valueOf(crz * moment.a + across * integral.a),
                     valueOf(crz * moment.b + across * integral.b),
                     valueOf(crz * moment.strain + across * integral.strain + czz * halfArea),
                     valueOf(crz * moment.constant + across * integral.constant - free * halfArea)};
}

// The operations of axialForceTerms<Real> less those of the free strains.
AxialForceShape axialForceShapeOf(const OrthotropicLayer& layer, Real r1, Real r2) {
  const OrthotropicStiffness& c = layer.c;
  const Real rho = layer.reference, lambda = layer.lambda, d = layer.lambdaLessOne;
  // displacementIntegral's.
  const Real per = 1.0L / (c.crr * (lambda + 1.0L));
  const Real gStrain = (c.crz - c.ctz) * per;
  const Antiderivative<Real> innerPart = antiderivativeAt<Real>(layer, r1);
  const Antiderivative<Real> outerPart = antiderivativeAt<Real>(layer, r2);
  Real bShape = 0.0L;
  if (r1 != 0.0L) {
    const Real span = std::log1p((r2 - r1) / r1);
    const Real t1 = std::log1p((r1 - rho) / rho);
    const Real shrunk = std::exp(-d * t1);
    bShape = d == 0.0L ? span : shrunk * std::expm1(-d * span) / -d;
  }
  const Real area = rho * rho;
  const Real particular =
      area * (outerPart.particular - innerPart.particular) / (2.0L * (lambda + 1.0L));
  const Real integralA = area * (outerPart.power - innerPart.power) / (lambda + 1.0L);
  const Real integralStrain = -gStrain * particular;
  // The displacements' terms at the two radii.
  const BasisShape outer = basisShapeAt(layer, r2);
  LinearTerms moment{r2 * outer.basis.displacement.a, r2 * outer.basis.displacement.b,
                     r2 * outer.basis.displacement.strain, 0.0L};
  AxialForceShape shape;
  shape.outerShape = outer.hoopShape;
  if (r1 != 0.0L) {
    const BasisShape inner = basisShapeAt(layer, r1);
    moment.a = moment.a - r1 * inner.basis.displacement.a;
    moment.b = moment.b - r1 * inner.basis.displacement.b;
    moment.strain = moment.strain - r1 * inner.basis.displacement.strain;
    shape.innerShape = inner.hoopShape;
  }
  const Real across = c.ctz - c.crz;
  const Real halfArea = (r2 * r2 - r1 * r1) / 2.0L;
  shape.terms =
      LinearTerms{c.crz * moment.a + across * integralA, c.crz * moment.b + across * bShape,
                  c.crz * moment.strain + across * integralStrain + c.czz * halfArea, 0.0L};
  shape.particular = particular;
  shape.across = across;
  shape.halfArea = halfArea;
  return shape;
}

LinearTerms axialForceWithFreeTerms(const OrthotropicLayer& layer, Real r1, Real r2,
                                    const AxialForceShape& shape) {
  const Real negatedFree = -freeFactor(layer);
  // basisAt's displacement constants, r times the hoop strain's.
  Real moment = r2 * (r2 * (negatedFree * shape.outerShape));
  if (r1 != 0.0L) moment = moment - r1 * (r1 * (negatedFree * shape.innerShape));
  const Real integral = negatedFree * shape.particular;
  LinearTerms terms = shape.terms;
  terms.constant =
      layer.c.crz * moment + shape.across * integral - layer.freeAxial * shape.halfArea;
  return terms;
}

namespace {

// G / (lambda - 1), the strains at the axis of a core with lambda > 1, from
// the constants' differences: G / (lambda - 1) = g / (C_tt - C_rr) with
//   g = (C_rz - C_tz) (ez - e_z) + (C_tt - C_rr) e_t - (C_rr - C_rt) (e_r - e_t),
// e the free strains, ez the axial strain. Formed from the stiffnesses'
// own differences, near radial = hoop both g and lambda - 1 are nothing but
// rounding, and so is their quotient (hundreds of MPa at lambda - 1 of one
// unit in the last place). Worked out apart; nothing where it faulted.
std::optional<Real> axisStrain(const OrthotropicLayer& layer, const AxisTerms& axis,
                               Real axialStrain) {
  const OrthotropicStiffness& c = layer.c;
  if (!std::isfinite(axis.ttLessRr) || !std::isfinite(axis.rzLessTz) || axis.ttLessRr == 0) {
    return std::nullopt;
  }
  const OrthotropicFreeStrain& e = axis.free;
  return workedOutApart([&] {
    return (axis.rzLessTz * (axialStrain - e.axial) - (c.crr - c.crt) * (e.radial - e.hoop)) /
               axis.ttLessRr +
           e.hoop;
  });
}

}  // namespace

// With b = 0 both strains are s x^(lambda-1) (lambda s x^(lambda-1) for the
// radial one) plus G / (lambda - 1), s = a - G / (lambda - 1): the power
// vanishes at the axis for lambda > 1 and is unbounded for lambda < 1. At
// lambda = 1 they are a - G ln x (and - G), unbounded unless G = 0.
template <typename Number>
LayerStresses centreStresses(const OrthotropicLayer& layer, Real aValue, Real strainValue,
                             const std::optional<AxisTerms>& axis) {
  const OrthotropicStiffness& c = layer.c;
  const Number a = aValue, strain = strainValue;
  const Number lambda = layer.lambda, d = layer.lambdaLessOne;
  const Number g = ((Number(c.crz) - Number(c.ctz)) * strain +
                    (Number(layer.freeHoop) - Number(layer.freeRadial))) /
                   (Number(c.crr) * (lambda + 1.0L));
  Number singular = 0.0L, finite = a;
  if (valueOf(d) == 0.0L) {
    singular = g;  // times -ln x, which tends to infinity
  } else {
    finite = g / d;
    if (axis) {
      if (const auto stable = axisStrain(layer, *axis, strainValue)) finite = *stable;
    }
    if (valueOf(d) < 0.0L) singular = a - finite;
  }
  const Number radialWeight = valueOf(d) == 0.0L ? Number(1.0L) : lambda;
  // The radial strain's singular part is radialWeight times the hoop strain's.
  auto stress = [&](Real cr, Real ct, Real cz, Real free) {
    const Number weighted = Number(cr) * radialWeight;
    const Real direction = valueOf((weighted + Number(ct)) * singular);
    if (direction != 0.0L) return std::copysign(HUGE_VALL, direction);
    return valueOf((Number(cr) * finite + Number(ct) * finite + Number(cz) * strain) -
                   Number(free));
  };
  return LayerStresses{stress(c.crr, c.crt, c.crz, layer.freeRadial),
                       stress(c.crt, c.ctt, c.ctz, layer.freeHoop),
                       stress(c.crz, c.ctz, c.czz, layer.freeAxial)};
}

template OrthotropicStiffness orthotropicStiffness<Real>(const OrthotropicMaterial&);
template OrthotropicStiffness orthotropicStiffness<CheckedReal>(const OrthotropicMaterial&);
template OrthotropicLayer orthotropicLayer<Real>(const OrthotropicStiffness&,
                                                 const OrthotropicFreeStrain&, Real);
template OrthotropicLayer orthotropicLayer<CheckedReal>(const OrthotropicStiffness&,
                                                        const OrthotropicFreeStrain&, Real);
template LayerBasis basisAt<Real>(const OrthotropicLayer&, Real);
template LayerBasis basisAt<CheckedReal>(const OrthotropicLayer&, Real);
template LinearTerms axialForceTerms<Real>(const OrthotropicLayer&, Real, Real);
template LinearTerms axialForceTerms<CheckedReal>(const OrthotropicLayer&, Real, Real);
template LayerStresses centreStresses<Real>(const OrthotropicLayer&, Real, Real,
                                            const std::optional<AxisTerms>&);
template LayerStresses centreStresses<CheckedReal>(const OrthotropicLayer&, Real, Real,
                                                   const std::optional<AxisTerms>&);

}  // namespace coax
