#include "analysis/derived_quantities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "analysis/analysis.h"
#include "analysis/orthotropic_analysis.h"
#include "analysis/processed_analysis.h"
#include "analysis/processed_quantities.h"
#include "analysis/stress_evaluation.h"
#include "model/same_bits.h"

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

Real outerRadius(const CylinderSystem& system) {
  return system.outerRadius[slot(system.cylinderCount)];
}

// u at the outer surface, in metres: a·r + b/r unless the outer cylinder is
// orthotropic.
Real outerDisplacement(const CylinderSystem& system, const DisplacementSolution& solution) {
  const int n = system.cylinderCount;
  const Real r = outerRadius(system);
  if (system.processing.orthotropic[slot(n)].active) {
    return radialDisplacement(system, solution, n, r);
  }
  return solution.a[slot(n)] * r + solution.b[slot(n)] / r;
}

Real outerDisplacement(const CylinderSystem& system) {
  return outerDisplacement(system, system.solution);
}

// A stress infinite at a point: an orthotropic core's at a singular axis.
// The differences of its stresses there, an infinity less one of the same
// sign, have no number, but their limits towards the axis are infinite
// (sigma_r - sigma_theta tends to (1 - lambda) sigma_r), so the von Mises and
// Tresca stresses there are +infinity.
bool anyInfinite(const PointStress& s) {
  return std::isinf(s.r) || std::isinf(s.theta) || std::isinf(s.z);
}

constexpr Real infinite = std::numeric_limits<Real>::infinity();

// Twice the square of the von Mises stress. The root is taken once, of the
// greatest: the root and the halving keep the order of their arguments, so
// that is exactly the greatest of the points' von Mises stresses.
Real twiceSquaredVonMises(const PointStress& s) {
  if (anyInfinite(s)) return infinite;
  const Real a = s.r - s.theta;
  const Real b = s.theta - s.z;
  const Real c = s.z - s.r;
  return a * a + b * b + c * c;
}

Real tresca(const PointStress& s) {
  if (anyInfinite(s)) return infinite;
  return std::max({std::fabs(s.r - s.theta), std::fabs(s.theta - s.z), std::fabs(s.z - s.r)});
}

// The extremes of one cylinder over its sample points.
struct CylinderExtremes {
  PointStress least, greatest;
  Real twiceSquaredMises = 0;
  Real tresca = 0;
};

// Over the points in order, as the loop over a table takes them: on a tie
// the first point's value is kept.
struct ExtremesSoFar {
  explicit ExtremesSoFar(const PointStress& first)
      : extremes{first, first, twiceSquaredVonMises(first), tresca(first)} {}

  void take(const PointStress& s) {
    PointStress& least = extremes.least;
    PointStress& greatest = extremes.greatest;
    least = {std::min(least.r, s.r), std::min(least.theta, s.theta), std::min(least.z, s.z)};
    greatest = {std::max(greatest.r, s.r), std::max(greatest.theta, s.theta),
                std::max(greatest.z, s.z)};
    extremes.twiceSquaredMises = std::max(extremes.twiceSquaredMises, twiceSquaredVonMises(s));
    extremes.tresca = std::max(extremes.tresca, tresca(s));
  }

  CylinderExtremes extremes;
};

// The least and the greatest of one stress over points 1..last in MPa, from
// the first point's: each as ExtremesSoFar's take keeps it, point by point.
void leastAndGreatestInOrder(const Real* pascals, int last, Real& least, Real& greatest) {
  Real low = least, high = greatest;
  for (int d = 1; d <= last; ++d) {
    const Real value = inMegapascals(pascals[d]);
    low = std::min(low, value);
    high = std::max(high, value);
  }
  least = low;
  greatest = high;
}

// Whether the exponent field of an extended value is all ones: an infinity
// or no number. Read as an integer where the value lies.
bool exponentAllOnes(const Real& value) {
  std::uint16_t signAndExponent;
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return (signAndExponent & 0x7FFFu) == 0x7FFFu;
}

__extension__ typedef __int128 Key;

// The order of the extended values that are numbers as a signed integer: the
// exponent field and the significand, negated for a negative value, so that
// +0 and -0 are one key and every other pair of values orders as its keys do.
Key orderKey(const Real& value, bool& isNumber) {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  const unsigned exponent = signAndExponent & 0x7FFFu;
  isNumber = exponent != 0x7FFFu || significand == std::uint64_t{1} << 63;
  const Key magnitude = (static_cast<Key>(exponent) << 64) | significand;
  return (signAndExponent & 0x8000u) != 0 ? -magnitude : magnitude;
}

// leastAndGreatestInOrder, by comparing the pascals' bits as integers: the
// conversion to MPa keeps the order (a correctly rounded product by a
// positive constant never reverses two values), so the least value in MPa is
// that of the least in pascals, and where it is not zero every point that
// reaches it has its very bits. A point that is no number is passed over by
// take as here (the first point is a number, else the loop in order answers);
// where an extreme is zero, whose sign depends on which point reached it
// first, the loop in order answers too.
void leastAndGreatest(const Real* pascals, int last, Real& least, Real& greatest) {
  bool isNumber = true;
  const Key first = orderKey(pascals[0], isNumber);
  if (!isNumber) return leastAndGreatestInOrder(pascals, last, least, greatest);
  Key low = first, high = first;
  int lowAt = 0, highAt = 0;
  for (int d = 1; d <= last; ++d) {
    const Key key = orderKey(pascals[d], isNumber);
    if (!isNumber) continue;
    if (key < low) {
      low = key;
      lowAt = d;
    }
    if (key > high) {
      high = key;
      highAt = d;
    }
  }
  const Real lowValue = inMegapascals(pascals[lowAt]);
  const Real highValue = inMegapascals(pascals[highAt]);
  if (lowValue == 0 || highValue == 0) {
    return leastAndGreatestInOrder(pascals, last, least, greatest);
  }
  least = lowValue;
  greatest = highValue;
}

// Every sample point is taken, though within a cylinder the radial and hoop
// stresses are monotonic in 1/r² and the von Mises and Tresca stresses convex
// in it, so the extremes lie at the two radii, which are sample points.
// ExtremesSoFar's take at each point, written out a quantity at a time, so
// that each loop holds its few values in registers: the least and the
// greatest of each stress, then the von Mises and Tresca stresses, each
// point's infinities looked at once and its differences formed once for
// both, every comparison as take makes it.
CylinderExtremes extremesOf(const CylinderSystem& system, int c) {
  const StressTables& t = system.stresses;
  const Real* const radial = t.sigmar[slot(c)].data();
  const Real* const hoop = t.sigmah[slot(c)].data();
  const Real* const axial = t.sigmaz[slot(c)].data();
  CylinderExtremes extremes = ExtremesSoFar(stressAt(system, c, 0)).extremes;
  const int last = system.pointCount;
  leastAndGreatest(radial, last, extremes.least.r, extremes.greatest.r);
  leastAndGreatest(hoop, last, extremes.least.theta, extremes.greatest.theta);
  leastAndGreatest(axial, last, extremes.least.z, extremes.greatest.z);
  Real mises = extremes.twiceSquaredMises, greatestTresca = extremes.tresca;
  for (int d = 1; d <= last; ++d) {
    const Real r = inMegapascals(radial[d]);
    const Real theta = inMegapascals(hoop[d]);
    const Real z = inMegapascals(axial[d]);
    // Only a stress whose exponent field is all ones, an infinity or no
    // number, is looked at further.
    if (exponentAllOnes(radial[d]) || exponentAllOnes(hoop[d]) || exponentAllOnes(axial[d])) {
      if (std::isinf(r) || std::isinf(theta) || std::isinf(z)) {
        mises = std::max(mises, infinite);
        greatestTresca = std::max(greatestTresca, infinite);
        continue;
      }
    }
    const Real a = r - theta;
    const Real b = theta - z;
    const Real e = z - r;
    mises = std::max(mises, a * a + b * b + e * e);
    // std::max of the three: the first of the greatest.
    Real tresca = std::fabs(a);
    if (tresca < std::fabs(b)) tresca = std::fabs(b);
    if (tresca < std::fabs(e)) tresca = std::fabs(e);
    greatestTresca = std::max(greatestTresca, tresca);
  }
  extremes.twiceSquaredMises = mises;
  extremes.tresca = greatestTresca;
  return extremes;
}

PointStress megapascalsOf(const PointStresses& s) {
  return {inMegapascals(s.r), inMegapascals(s.theta), inMegapascals(s.z)};
}

// The same for a cylinder whose tables hold only its ends and their
// neighbours: the points between are worked out again, as the tables would
// hold them.
CylinderExtremes extremesOverEveryPoint(const CylinderSystem& system, int c) {
  const int last = system.pointCount;
  ExtremesSoFar extremes(stressAt(system, c, 0));
  extremes.take(stressAt(system, c, 1));
  for (int d = 2; d <= last - 2; ++d) extremes.take(megapascalsOf(stressesAt(system, c, d)));
  extremes.take(stressAt(system, c, last - 1));
  extremes.take(stressAt(system, c, last));
  return extremes.extremes;
}

// Whether `end` lies beyond `neighbour` by more than twice `error`, so
// that no point between the neighbours, whose exact value lies between
// theirs (a monotonic or convex function of q, and q in order over the
// points), can reach it: the difference is taken rounded, and the
// margin covers that rounding.
bool beyond(Real end, Real neighbour, Real error) {
  constexpr Real margin = 1 + 0x1p-40L;
  return end - neighbour > (2 * error) * margin;
}

// Error bounds, in MPa, of what a sample point's stresses give, where |r|
// and |θ| are at most `magnitude` with errors of at most `error`, and σz is
// the same value at every point.
struct Bounded {
  Real magnitude, error;
};

Bounded difference(const Bounded& x, const Bounded& y) {
  const Real magnitude = x.magnitude + y.magnitude;
  return {magnitude * (1 + 0x1p-62L), x.error + y.error + 0x1p-62L * magnitude};
}

Real reach(const Bounded& x) { return (x.magnitude + x.error) * (x.magnitude + x.error); }

// Of a rounded square against the exact one.
Real squareError(const Bounded& x) {
  return x.error * (2 * x.magnitude + x.error) + 0x1p-62L * reach(x);
}

// The extremes at the ends, when they are provably those over every point;
// nothing otherwise.
std::optional<CylinderExtremes> extremesAtTheEnds(const CylinderSystem& system, int c) {
  const int last = system.pointCount;
  const PointStress first = stressAt(system, c, 0), second = stressAt(system, c, 1);
  const PointStress penultimate = stressAt(system, c, last - 1), end = stressAt(system, c, last);
  const StressBound pascals = stressBound(system, c);
  constexpr Real underflow = 0x1p-16370L;
  const Bounded stress{inMegapascals(pascals.magnitude) * (1 + 0x1p-62L),
                       inMegapascals(pascals.error) * (1 + 0x1p-62L) +
                           0x1p-62L * inMegapascals(pascals.magnitude) + underflow};
  const Bounded axial{std::fabs(first.z), 0};
  CylinderExtremes extremes;
  // σz is one value at every point.
  extremes.least.z = extremes.greatest.z = first.z;
  const auto component = [&](Real PointStress::*which, Real& low, Real& high) {
    const Real a = first.*which, b = second.*which, y = penultimate.*which, z = end.*which;
    const Real highEnd = std::max(a, z), lowEnd = std::min(a, z);
    const bool provable = beyond(highEnd, std::max(b, y), stress.error) &&
                          beyond(std::min(b, y), lowEnd, stress.error);
    low = lowEnd;
    high = highEnd;
    return provable;
  };
  if (!component(&PointStress::r, extremes.least.r, extremes.greatest.r) ||
      !component(&PointStress::theta, extremes.least.theta, extremes.greatest.theta)) {
    return std::nullopt;
  }
  // (σr − σθ)² + (σθ − σz)² + (σz − σr)², convex in q.
  const Bounded rTheta = difference(stress, stress);
  const Bounded thetaZ = difference(stress, axial);
  const Real misesError = (squareError(rTheta) + 2 * squareError(thetaZ)) * (1 + 0x1p-60L) +
                          0x1p-61L * (reach(rTheta) + 2 * reach(thetaZ)) + underflow;
  const Real misesFirst = twiceSquaredVonMises(first), misesEnd = twiceSquaredVonMises(end);
  const Real misesBetween =
      std::max(twiceSquaredVonMises(second), twiceSquaredVonMises(penultimate));
  extremes.twiceSquaredMises = std::max(misesFirst, misesEnd);
  if (!beyond(extremes.twiceSquaredMises, misesBetween, misesError)) return std::nullopt;
  // The greatest |difference|, convex in q, as exact as its differences.
  const Real trescaError = std::max(rTheta.error, thetaZ.error);
  extremes.tresca = std::max(tresca(first), tresca(end));
  if (!beyond(extremes.tresca, std::max(tresca(second), tresca(penultimate)), trescaError)) {
    return std::nullopt;
  }
  return extremes;
}

CylinderExtremes extremesOf(const CylinderSystem& system, const SampledEnds* ends, int c) {
  if (!ends || !ends->only[slot(c)]) return extremesOf(system, c);
  // Without a 1/r² term (the core) q is the same zero at every point, and
  // so is every stress, to the last bit.
  if (system.solution.b[slot(c)] == 0) return ExtremesSoFar(stressAt(system, c, 0)).extremes;
  if (const auto atTheEnds = extremesAtTheEnds(system, c)) return *atTheEnds;
  return extremesOverEveryPoint(system, c);
}

bool sameMaterial(const LayerMaterial& a, const LayerMaterial& b) {
  return sameBits(a.axialModulus, b.axialModulus) &&
         sameBits(a.transverseModulus, b.transverseModulus) && sameBits(a.poisson12, b.poisson12) &&
         sameBits(a.poisson13, b.poisson13) && sameBits(a.axialExpansivity, b.axialExpansivity) &&
         sameBits(a.transverseExpansivity, b.transverseExpansivity);
}

bool sameOrthotropic(const OrthotropicCylinder& a, const OrthotropicCylinder& b) {
  if (a.active != b.active) return false;
  if (!a.active) return true;
  return sameBits(a.material, b.material);
}

// Whether `scratch` holds the very cylinders of `system`.
bool sameCylinders(const CylinderSystem& system, const CylinderSystem& scratch) {
  if (scratch.cylinderCount != system.cylinderCount) return false;
  if (!sameBits(scratch.outerRadius[0], system.outerRadius[0])) return false;
  for (int k = 1; k <= system.cylinderCount; ++k) {
    if (!sameBits(scratch.outerRadius[slot(k)], system.outerRadius[slot(k)]) ||
        !sameMaterial(scratch.layers[slot(k)], system.layers[slot(k)]) ||
        !sameOrthotropic(scratch.processing.orthotropic[slot(k)],
                         system.processing.orthotropic[slot(k)])) {
      return false;
    }
  }
  return true;
}

// The same cylinders under another load case, solved in `scratch`: only the
// inputs are copied, and only the displacements are worked out.
bool solveUnderLoad(const LoadCase& load, CylinderSystem& scratch, OrthotropicKept& kept) {
  setUnitLoadCase(scratch, load);
  return solveDisplacements(scratch, &kept).outcome == Outcome::complete;
}

// The unit load cases: a unit temperature change, a unit axial stress.
constexpr std::array<LoadCase, 2> unitLoads{LoadCase{1, 0, 0}, LoadCase{0, unitAxialStress, 0}};

void takeCylinders(const CylinderSystem& system, CylinderSystem& scratch) {
  scratch.cylinderCount = system.cylinderCount;
  scratch.pointCount = system.pointCount;
  scratch.outerRadius = system.outerRadius;
  for (int k = 1; k <= system.cylinderCount; ++k) {
    scratch.layers[slot(k)] = system.layers[slot(k)];
    scratch.processing.orthotropic[slot(k)] = system.processing.orthotropic[slot(k)];
  }
}

void setExpansivities(const CylinderSystem& system, const DisplacementSolution& solution,
                      std::array<Real, 3>& properties) {
  properties[0] = solution.axialStrain * perMegakelvin;
  properties[1] = outerDisplacement(system, solution) / outerRadius(system) * perMegakelvin;
}

void setModulus(const DisplacementSolution& solution, std::array<Real, 3>& properties) {
  properties[2] = unitAxialStress / solution.axialStrain / pascalsPerGigapascal;
}

std::array<Real, 3> effectiveProperties(const CylinderSystem& system, CylinderSystem& scratch,
                                        OrthotropicKept& kept) {
  takeCylinders(system, scratch);
  std::array<Real, 3> properties{notSolved, notSolved, notSolved};
  if (solveUnderLoad(unitLoads[0], scratch, kept))
    setExpansivities(scratch, scratch.solution, properties);
  if (solveUnderLoad(unitLoads[1], scratch, kept)) setModulus(scratch.solution, properties);
  return properties;
}

const std::array<Real, 3>& propertiesOf(const CylinderSystem& system, UnitLoadCases& cases) {
  if (!cases.known || !sameCylinders(system, cases.scratch)) {
    cases.known = false;
    cases.matrixKept = false;
    cases.properties = effectiveProperties(system, cases.scratch, cases.orthotropic);
    cases.known = true;
  }
  return cases.properties;
}

}  // namespace

// A cylinder's extremes are worked out in one pass when its first quantity
// is taken, the effective properties when the first of them is.
struct QuantitySources {
  const CylinderSystem& solved;
  UnitLoadCases& cases;
  const SampledEnds* ends;  // null when the tables hold every point
  int cylinder = 0;         // whose extremes are held; 0 for none
  CylinderExtremes extremes;

  const CylinderExtremes& extremesOfCylinder(int c) {
    if (cylinder != c) {
      extremes = extremesOf(solved, ends, c);
      cylinder = c;
    }
    return extremes;
  }
  PointStress innerSide(int k) const { return stressAt(solved, k, solved.pointCount); }
  PointStress outerSide(int k) const { return stressAt(solved, k + 1, 0); }
  Real property(std::size_t which) {
    if (!properties) properties = &propertiesOf(solved, cases);
    return (*properties)[which];
  }
  const std::array<Real, 3>* properties = nullptr;  // once the first is taken
};

namespace {

constexpr std::string_view micrometres = "\xC2\xB5m";
constexpr std::string_view megapascals = "MPa";

using Sources = QuantitySources;

}  // namespace

const std::array<DerivedQuantity, 24> derivedQuantityTable{{
    {QuantityScope::model, "axial_strain", "", "the uniform axial strain \xCE\xB5z",
     [](Sources& s, int) { return s.solved.solution.axialStrain; }},
    {QuantityScope::model, "outer_displacement_um", micrometres,
     "the radial displacement u at the outer surface (a\xC2\xB7r + b/r in a "
     "transversely isotropic cylinder)",
     [](Sources& s, int) { return outerDisplacement(s.solved) * micronsPerMetre; }},

    {QuantityScope::interface, "r_um", micrometres, "its radius, the outer radius of cylinder k",
     [](Sources& s, int k) { return s.solved.outerRadius[slot(k)] * micronsPerMetre; }},
    {QuantityScope::interface, "sigma_r_MPa", megapascals,
     "the radial stress at cylinder k's last sample point",
     [](Sources& s, int k) { return s.innerSide(k).r; }},
    {QuantityScope::interface, "sigma_theta_inner_MPa", megapascals,
     "the hoop stress at cylinder k's last sample point",
     [](Sources& s, int k) { return s.innerSide(k).theta; }},
    {QuantityScope::interface, "sigma_theta_outer_MPa", megapascals,
     "the hoop stress at cylinder k+1's first sample point",
     [](Sources& s, int k) { return s.outerSide(k).theta; }},
    {QuantityScope::interface, "sigma_z_inner_MPa", megapascals,
     "the axial stress at cylinder k's last sample point",
     [](Sources& s, int k) { return s.innerSide(k).z; }},
    {QuantityScope::interface, "sigma_z_outer_MPa", megapascals,
     "the axial stress at cylinder k+1's first sample point",
     [](Sources& s, int k) { return s.outerSide(k).z; }},

    {QuantityScope::cylinder, "sigma_r_min_MPa", megapascals,
     "the least radial stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).least.r; }},
    {QuantityScope::cylinder, "sigma_r_max_MPa", megapascals,
     "the greatest radial stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).greatest.r; }},
    {QuantityScope::cylinder, "sigma_theta_min_MPa", megapascals,
     "the least hoop stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).least.theta; }},
    {QuantityScope::cylinder, "sigma_theta_max_MPa", megapascals,
     "the greatest hoop stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).greatest.theta; }},
    {QuantityScope::cylinder, "sigma_z_min_MPa", megapascals,
     "the least axial stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).least.z; }},
    {QuantityScope::cylinder, "sigma_z_max_MPa", megapascals,
     "the greatest axial stress over its sample points",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).greatest.z; }},
    {QuantityScope::cylinder, "von_mises_max_MPa", megapascals,
     "the greatest von Mises stress "
     "\xE2\x88\x9A(((\xCF\x83r\xE2\x88\x92\xCF\x83\xCE\xB8)\xC2\xB2 + "
     "(\xCF\x83\xCE\xB8\xE2\x88\x92\xCF\x83z)\xC2\xB2 + "
     "(\xCF\x83z\xE2\x88\x92\xCF\x83r)\xC2\xB2)/2) over its sample points",
     [](Sources& s, int c) { return std::sqrt(s.extremesOfCylinder(c).twiceSquaredMises / 2); }},
    {QuantityScope::cylinder, "tresca_max_MPa", megapascals,
     "the greatest Tresca stress |\xCF\x83i \xE2\x88\x92 \xCF\x83j| over its sample "
     "points (\xCF\x83r, \xCF\x83\xCE\xB8 and \xCF\x83z are the principal stresses here)",
     [](Sources& s, int c) { return s.extremesOfCylinder(c).tresca; }},

    {QuantityScope::assemblage, "effective_axial_expansivity_per_MK",
     "10\xE2\x81\xBB\xE2\x81\xB6/K", "\xCE\xB5z per K of temperature change with no applied stress",
     [](Sources& s, int) { return s.property(0); }},
    {QuantityScope::assemblage, "effective_transverse_expansivity_per_MK",
     "10\xE2\x81\xBB\xE2\x81\xB6/K", "u(r_N)/r_N per K, with no applied stress",
     [](Sources& s, int) { return s.property(1); }},
    {QuantityScope::assemblage, "effective_axial_modulus_GPa", "GPa",
     "the applied axial stress per \xCE\xB5z, with no temperature change and no radial stress",
     [](Sources& s, int) { return s.property(2); }},

    {QuantityScope::bore, "bore_r_um", micrometres,
     "the radius of the bore, cylinder 1's inner radius",
     [](Sources& s, int) { return sampleRadiusMicrons(s.solved, 1, 0); }},
    {QuantityScope::bore, "bore_displacement_um", micrometres,
     "the radial displacement u at the bore (a\xC2\xB7r + b/r in a transversely "
     "isotropic cylinder)",
     [](Sources& s, int) { return boreDisplacement(s.solved) * micronsPerMetre; }},
    {QuantityScope::bore, "bore_sigma_theta_MPa", megapascals,
     "the hoop stress at cylinder 1's first sample point, the bore",
     [](Sources& s, int) { return stressAt(s.solved, 1, 0).theta; }},
    {QuantityScope::bore, "bore_sigma_z_MPa", megapascals,
     "the axial stress at cylinder 1's first sample point, the bore",
     [](Sources& s, int) { return stressAt(s.solved, 1, 0).z; }},
    {QuantityScope::processed, "mean_axial_stress_MPa", megapascals,
     "the axial force over the cross-section: the applied axial stress with free ends (with "
     "closed ends and the end caps' share of the bore pressure), the restraint's under a "
     "prescribed axial strain",
     [](Sources& s, int) {
       return inMegapascals(meanAxialStress(s.solved, &s.cases.orthotropic));
     }},
}};

QuantityColumns columnsOf(const CylinderSystem& system) {
  return {system.cylinderCount, system.processing.active, system.outerRadius[0] != 0};
}

std::string columnName(const DerivedQuantity& quantity, int number) {
  switch (quantity.scope) {
    case QuantityScope::interface:
      return "interface_" + std::to_string(number) + "_" + std::string(quantity.name);
    case QuantityScope::cylinder:
      return "cylinder_" + std::to_string(number) + "_" + std::string(quantity.name);
    case QuantityScope::model:
    case QuantityScope::assemblage:
    case QuantityScope::bore:
    case QuantityScope::processed:
      break;
  }
  return std::string(quantity.name);
}

namespace {

// A processed problem's tables are filled at every point. Its unit cases,
// when new and of the same matrix, are eliminated beside it.
AnalysisOutcome analyseProcessedForSummary(CylinderSystem& system, UnitLoadCases& cases) {
  const bool known = cases.known && sameCylinders(system, cases.scratch);
  if (known || !sharesUnitMatrix(system)) return analyse(system, &cases.orthotropic);
  cases.known = false;
  cases.matrixKept = false;
  takeCylinders(system, cases.scratch);
  ExtraColumns extra;
  const std::optional<bool> solved =
      analyseProcessedBeside(system, unitLoads, cases.scratch, extra);
  if (!solved) return analyse(system);
  if (!*solved) return AnalysisOutcome{Outcome::singular};
  setExpansivities(system, unpackedProcessedColumn(system, extra, 0), cases.properties);
  setModulus(unpackedProcessedColumn(system, extra, 1), cases.properties);
  cases.known = true;
  return AnalysisOutcome{Outcome::complete};
}

}  // namespace

AnalysisOutcome analyseForSummary(CylinderSystem& system, UnitLoadCases& cases, SampledEnds* ends) {
  if (ends) ends->only.fill(false);
  const bool textbook = !system.processing.active && system.outerRadius[0] == 0;
  if (!textbook) return analyseProcessedForSummary(system, cases);
  // Cylinders already known need no unit cases, and once their matrix is
  // kept, no elimination.
  const bool known = cases.known && sameCylinders(system, cases.scratch);
  const auto alone = [&] {
    if (ends) ends->only.fill(false);
    return analyse(system);
  };
  if (known && cases.matrixKept) {
    return analyseKept(system, cases.matrix, ends) ? AnalysisOutcome{Outcome::complete} : alone();
  }
  const std::span<const LoadCase> loads = known ? std::span<const LoadCase>{} : unitLoads;
  ExtraColumns extra;
  bool keptWhole = false;
  cases.matrixKept = false;
  const std::optional<bool> solved =
      analyseBeside(system, loads, extra, ends, cases.matrix, keptWhole);
  if (!solved) return alone();
  if (!*solved) return AnalysisOutcome{Outcome::singular};
  if (!known) {
    cases.known = false;
    takeCylinders(system, cases.scratch);
    setExpansivities(system, unpackedColumn(system, extra, 0), cases.properties);
    setModulus(unpackedColumn(system, extra, 1), cases.properties);
    cases.known = true;
  }
  cases.matrixKept = keptWhole;
  return AnalysisOutcome{Outcome::complete};
}

std::vector<Real> derivedQuantities(const CylinderSystem& solved) {
  const auto cases = std::make_unique<UnitLoadCases>();
  return derivedQuantities(solved, *cases);
}

std::vector<Real> derivedQuantities(const CylinderSystem& solved, UnitLoadCases& cases,
                                    const SampledEnds* ends) {
  std::vector<Real> out;
  derivedQuantities(solved, cases, ends, out);
  return out;
}

void derivedQuantities(const CylinderSystem& solved, UnitLoadCases& cases, const SampledEnds* ends,
                       std::vector<Real>& quantities) {
  const QuantityColumns columns = columnsOf(solved);
  if (!(cases.listed == columns)) {
    cases.columns.clear();
    forEachQuantity(columns, [&](const DerivedQuantity& quantity, int number) {
      cases.columns.emplace_back(&quantity, number);
    });
    cases.listed = columns;
  }
  QuantitySources sources{solved, cases, ends, 0, {}};
  quantities.resize(cases.columns.size());
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    const auto& [quantity, number] = cases.columns[i];
    quantities[i] = quantity->take(sources, number);
  }
}

}  // namespace coax
