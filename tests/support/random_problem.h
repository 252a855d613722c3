// Random problems for the tests that check many of them: a seeded engine with
// the few kinds of draw the tests make, and the materials and stacks of
// cylinders several tests draw alike. A test keeps its seed, so each run
// checks the same cases and a failing trial can be run again alone.
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <random>
#include <type_traits>

#include "model/cylinder_system.h"

namespace coax::testing {

template <typename Engine>
class BasicDraws {
 public:
  explicit BasicDraws(typename Engine::result_type seed) : engine_(seed) {}

  // From low to high, both included.
  template <std::integral Whole = int>
  Whole whole(std::type_identity_t<Whole> low, std::type_identity_t<Whole> high) {
    return std::uniform_int_distribution<Whole>(low, high)(engine_);
  }
  // real() draws a double (53 random bits) from [low, high) and uniform() a
  // long double (64): the six-constant tests take the one and the orthotropic
  // tests the other, and a seed gives its cases only with its kind of draw.
  Real real(Real low, Real high) {
    return std::uniform_real_distribution<double>(static_cast<double>(low),
                                                  static_cast<double>(high))(engine_);
  }
  Real uniform(Real low, Real high) {
    return std::uniform_real_distribution<Real>(low, high)(engine_);
  }
  bool chance(double probability) { return real(0, 1) < probability; }
  bool coin() { return uniform(0, 1) < 0.5L; }
  // One of the values, each as likely; a list of numbers is taken as reals.
  template <typename Value = Real>
  Value pick(std::initializer_list<std::type_identity_t<Value>> values) {
    return values.begin()[whole<std::size_t>(0, values.size() - 1)];
  }

 private:
  Engine engine_;
};

using RandomDraws = BasicDraws<std::mt19937_64>;

// A six-constant material of the range engineers meet: moduli of 2 to 700
// GPa, nu12 from -0.3 to 0.45, nu13 from 0 to 0.45 and expansivities from -2
// to 25 per MK, with nothing to keep the compliance positive definite.
LayerMaterial randomMaterial(RandomDraws& draw);

// A nine-constant material with moduli of 10 to 400 GPa, ratios of 0.05 to
// 0.45 and expansivities of -2 to 20 per MK, drawn again until the analysis
// admits it.
OrthotropicMaterial randomOrthotropicMaterial(RandomDraws& draw);

// The shape and loads of a stack of one to four cylinders: the first outer
// radius 2 to 20 um, each next one 1.1 to 4 times the last, a bore in half
// of them, a common temperature change, an outer stress and one of an axial
// stress, an axial strain or (with a bore) closed ends.
struct RandomStack {
  Real bore = 0;      // m; 0 is a solid core
  Real pressure = 0;  // Pa, in the bore
  Real outerStress = 0;
  Real axialStress = 0;
  std::optional<Real> axialStrain;
  bool closedEnds = false;
};

// Draws the stack, calling addLayer(outerRadius, temperatureChange) for each
// cylinder from the inside out, where the cylinder's own draws come between.
template <typename AddLayer>
RandomStack randomStack(RandomDraws& draw, AddLayer&& addLayer) {
  RandomStack stack;
  const int n = static_cast<int>(draw.uniform(1, 4.999L));
  Real r = draw.uniform(2, 20) * 1e-6L;
  if (draw.coin()) stack.bore = r * draw.uniform(0.05L, 0.9L);
  const Real change = draw.uniform(-1200, 300);
  for (int k = 0; k < n; ++k) {
    addLayer(r, change);
    r *= draw.uniform(1.1L, 4);
  }
  if (stack.bore != 0) stack.pressure = draw.uniform(-100, 500) * 1e6L;
  stack.outerStress = draw.uniform(-300, 300) * 1e6L;
  switch (static_cast<int>(draw.uniform(0, 2.999L))) {
    case 0:
      stack.axialStress = draw.uniform(-500, 500) * 1e6L;
      break;
    case 1:
      stack.axialStrain = draw.uniform(-3e-3L, 3e-3L);
      break;
    default:
      stack.closedEnds = stack.bore != 0;
      break;
  }
  return stack;
}

}  // namespace coax::testing
