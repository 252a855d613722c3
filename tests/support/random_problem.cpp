#include "support/random_problem.h"

#include "analysis/orthotropic_layer.h"

namespace coax::testing {

LayerMaterial randomMaterial(RandomDraws& draw) {
  LayerMaterial m;
  m.axialModulus = draw.real(2, 700) * 1e9L;
  m.transverseModulus = draw.real(2, 700) * 1e9L;
  m.poisson12 = draw.real(-0.3L, 0.45L);
  m.poisson13 = draw.real(0, 0.45L);
  m.axialExpansivity = draw.real(-2, 25) * 1e-6L;
  m.transverseExpansivity = draw.real(-2, 25) * 1e-6L;
  return m;
}

OrthotropicMaterial randomOrthotropicMaterial(RandomDraws& draw) {
  constexpr Real gpa = 1e9L;
  for (;;) {
    const OrthotropicMaterial m{
        draw.uniform(10, 400) * gpa,  draw.uniform(10, 400) * gpa,  draw.uniform(10, 400) * gpa,
        draw.uniform(0.05L, 0.45L),   draw.uniform(0.05L, 0.4L),    draw.uniform(0.05L, 0.4L),
        draw.uniform(-2, 20) * 1e-6L, draw.uniform(-2, 20) * 1e-6L, draw.uniform(-2, 20) * 1e-6L};
    if (admissibilityOf(m, orthotropicStiffness(m)) == Admissibility::admissible) return m;
  }
}

}  // namespace coax::testing
