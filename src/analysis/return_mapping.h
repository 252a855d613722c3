// The return mapping of one ring over one increment of a path, by backward
// Euler: from the trial stress (the stress its strain would give with the
// inelastic strain of the increment's start) to the increment of its
// inelastic strain, with the derivative of that increment with respect to
// the trial stress (the consistent tangent), which makes the iteration over
// the rings Newton's. Plastic and creep flow share one direction, the yield
// criterion's normal, and one multiplier, the increment of the equivalent
// inelastic strain (work conjugate to the criterion's equivalent stress):
// the plastic part where the stress is on the yield surface, the creep part
// the increment's creep strain at the returned equivalent stress.
#pragma once

#include "analysis/inelastic_law.h"
#include "analysis/matrix3.h"

namespace coax {

struct ElasticMatrices {
  Matrix3 stiffness{};   // Pa, radial, hoop, axial
  Matrix3 compliance{};  // 1/Pa, its inverse
  Real shear = 0;        // Pa, G of an isotropic material; 0 for any other
};

// Of a material's stiffnesses; isotropic where its three moduli and its
// three Poisson ratios are each the same, whose von Mises return is then
// radial (along the trial's deviator, q = q_trial - 3 G Gamma), where any
// other's is the closest point of C's own metric.
ElasticMatrices elasticMatricesOf(const OrthotropicMaterial& material,
                                  const OrthotropicStiffness& stiffness);

struct ReturnedStrain {
  Vector3 increment{};          // of the inelastic strain
  Real plastic = 0, creep = 0;  // of the equivalent plastic and creep strains
  Matrix3 derivative{};         // of the increment by the trial stress, 1/Pa
  Real equivalentStress = 0;    // Pa, of the returned stress
  bool yielding = false;        // a plastic increment: the returned stress on the yield surface
};

// The criterion's equivalent stress: sqrt(3 J2), or the greatest principal
// difference.
Real equivalentStress(YieldCriterion criterion, const Vector3& stress);

// The increment from `trial` (Pa) for a ring whose equivalent plastic strain
// at the increment's start is `plasticStrain`. Elastic (all zero, the
// equivalent stress the trial's) inside the yield surface without creep, or
// with no deviatoric stress.
//
// Tresca: the trial's principal stresses ordered s1 >= s2 >= s3 (ties in the
// order radial, hoop, axial) return to the face s1 - s3 = sigma_y; where the
// returned stress leaves that order (s2 above s1, or below s3) they return to
// the corner of the face with the one s2 crossed into, both faces on the
// surface and the equivalent plastic strain growing by the sum of their
// multipliers (work conjugate: the rate of dissipation over sigma_y).
ReturnedStrain returnMap(const LawConstants& law, const ElasticMatrices& elastic,
                         const Vector3& trial, Real plasticStrain);

}  // namespace coax
