#include "analysis/extremes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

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

}  // namespace

PointStress stressAt(const CylinderSystem& system, int cylinder, int point) {
  const StressTables& t = system.stresses;
  return {inMegapascals(t.sigmar[slot(cylinder)][slot(point)]),
          inMegapascals(t.sigmah[slot(cylinder)][slot(point)]),
          inMegapascals(t.sigmaz[slot(cylinder)][slot(point)])};
}

CylinderExtremes extremesOf(const CylinderSystem& system, const SampledEnds* ends, int c) {
  if (!ends || !ends->only[slot(c)]) return extremesOf(system, c);
  // Without a 1/r² term (the core) q is the same zero at every point, and
  // so is every stress, to the last bit.
  if (system.solution.b[slot(c)] == 0) return ExtremesSoFar(stressAt(system, c, 0)).extremes;
  if (const auto atTheEnds = extremesAtTheEnds(system, c)) return *atTheEnds;
  return extremesOverEveryPoint(system, c);
}

}  // namespace coax
