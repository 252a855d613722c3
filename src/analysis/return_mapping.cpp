#include "analysis/return_mapping.h"

#include <algorithm>
#include <cmath>

#include "analysis/return_parts.h"

namespace coax {

ElasticMatrices elasticMatricesOf(const OrthotropicMaterial& m,
                                  const OrthotropicStiffness& stiffness) {
  const Matrix3 c = stiffnessMatrix(stiffness);
  const bool isotropic = m.radialModulus == m.hoopModulus && m.hoopModulus == m.axialModulus &&
                         m.nuRTheta == m.nuZR && m.nuZR == m.nuZTheta;
  const Real shear = isotropic ? m.radialModulus / (2 * (1 + m.nuRTheta)) : 0.0L;
  return {c, inverse(c), shear};
}

Real equivalentStress(YieldCriterion criterion, const Vector3& s) {
  if (criterion == YieldCriterion::tresca) {
    return std::max({s[0], s[1], s[2]}) - std::min({s[0], s[1], s[2]});
  }
  const Real rh = s[0] - s[1], hz = s[1] - s[2], zr = s[2] - s[0];
  return std::sqrt((rh * rh + hz * hz + zr * zr) / 2);
}

ReturnedStrain returnMap(const LawConstants& law, const ElasticMatrices& elastic,
                         const Vector3& trial, Real plasticStrain) {
  if (law.criterion == YieldCriterion::tresca) {
    return trescaReturn(law, elastic, trial, plasticStrain);
  }
  return misesReturn(law, elastic, trial, plasticStrain);
}

}  // namespace coax
