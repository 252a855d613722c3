// The elastic problem of a system whose inelastic cylinders are cut into
// rings: each ring, and each other cylinder whole, a layer of the closed form
// of orthotropic_layer.h (a six-constant cylinder as nine with radial =
// hoop), with the boundary rows of the layered analysis (interfaces, the
// outer and bore radial stress, the axial force or a prescribed axial
// strain) and an elimination that keeps to their band.
//
// A ring's inelastic strain is the compatible field of u* = alpha r +
// beta / r that takes the ring's radial and hoop values at its
// representative radius (alpha -/+ beta / r^2), and a uniform axial one; its
// a and b are those of its whole displacement, so that the strain enters
// the rows of its radial stress and axial force, and its stress at the
// midpoint is C (strain - free strain - inelastic strain) with the strain
// the solution's alone. The incompressible fields of steady creep in a tube
// (u = C / r) are then exactly a ring's: a uniform radial and hoop strain
// would leave a self-stress in every ring that grows without bound over a
// long hold. A core's first ring takes its radial and hoop strains equal
// (beta = 0), as the axis requires.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "analysis/layer.h"
#include "analysis/matrix3.h"
#include "analysis/orthotropic_layer.h"
#include "model/cylinder_system.h"

namespace coax {

struct RingLayer {
  int cylinder = 0;           // of the system, 1..N
  Real inner = 0, outer = 0;  // m; inner 0 for a core
  Real representative = 0;    // m: the midpoint of a ring, where its law is taken
  bool ring = false;          // a ring of an inelastic cylinder, else a cylinder whole
};

struct RingLayout {
  std::vector<RingLayer> layers;
  bool bore = false;
  std::array<int, cylinderSlots + 1> first{}, count{};  // each cylinder's layers, from 0
};

// The layers of `system`, cylinder k cut into rings[k] rings where that is
// above 0: equal widths in a core, equal ratios of outer to inner radius in
// a tube, the cylinder's own radii exactly at its ends.
RingLayout ringLayoutOf(const CylinderSystem& system,
                        const std::array<int, cylinderSlots + 1>& rings);

// The reference radius of a layer's closed form: a core's outer radius,
// else the geometric mean of its wall's, as orthotropicLayerOf takes it.
Real referenceRadius(const RingLayer& layer);

// A ring's inelastic strain at r from its values at the midpoint: radial
// same x_r + other x_theta, hoop other x_r + same x_theta.
struct CompatibleShape {
  Real same = 0, other = 0;
};
CompatibleShape compatibleShape(const RingLayer& layer, Real r);

// The rows' terms of one layer, in its a, b and the axial strain: u and
// sigma_r at its inner and outer radius, its axial force over pi (twice the
// integral of sigma_z r dr).
enum RowTerm : std::size_t { innerU, innerStress, outerU, outerStress, axialForce };
using RowForms = std::array<LinearTerms, 5>;

// What one layer's rows and representative stress take of its constants,
// with the constants of their free strains' terms apart, per unit of each
// strain: every row's constant is linear in the layer's free strains.
struct LayerForms {
  bool valid = false;
  OrthotropicMaterial material;  // what they were worked out from
  OrthotropicStiffness stiffness;
  RowForms rows{};                      // the constants 0
  std::array<Vector3, 5> uniform{};     // per unit uniform free strain (radial, hoop, axial)
  std::array<Vector3, 5> inelastic{};   // per unit inelastic strain, rings only
  std::array<LinearTerms, 3> stress{};  // sigma at the representative radius, the constants 0
  Matrix3 stressUniform{};              // of it per unit uniform free strain ([stress][strain])
};

// The forms of `layer` of `material`, kept in `forms` unless worked out
// from the very same constants already; true where worked out now.
bool updateForms(const RingLayer& layer, const OrthotropicMaterial& material, LayerForms& forms);

// The rows' right-hand sides.
struct RingLoads {
  Real boreStress = 0;   // Pa: sigma_r at the bore (minus the pressure)
  Real outerStress = 0;  // Pa: sigma_r at the outer surface
  bool prescribed = false;
  Real axialStrain = 0;  // prescribed
  Real axialForce = 0;   // over pi: the force row's right-hand side
};

// An unknown as a form in the two that are left to the last rows: the
// first layer's a or b (whichever its bore row does not pivot on) and the
// axial strain.
struct Affine {
  Real free = 0, strain = 0, constant = 0;
};

struct RingSolution {
  std::vector<Real> a, b;  // per layer; b 0 for a core
  Real axialStrain = 0;
};

// Scratch of solveRings, sized once for a layout.
struct RingWork {
  std::vector<Affine> a, b;
};

// The layers' rows solved, `rows` holding each layer's forms with their
// constants. The rows are taken in their order from the bore out: the bore's
// (its pivot the first layer's a or b, the other left free), each
// interface's displacement and radial stress rows (their pivots the a and b
// of the layer outside it), then the outer surface's and the axial force's
// rows in the free unknown and the axial strain, which the others leave as
// their two unknowns: Gaussian elimination of the banded system in row
// order, at O(1) a layer. The pivots are chosen within each pair of rows
// (and between the bore row's two columns) by their size against their
// row's greatest coefficient, b's scaled by r^2 so that metres and pascals
// compare: a ring that flows plastically loses the radial stress of its b
// (that mode is its flow), and a pivot kept in place would then be
// rounding alone. False where a pair of rows is singular to within the
// arithmetic: its determinant, each row taken against its greatest entry,
// at most 2^-40 (a mechanism, plastic flow that leaves a load unresisted,
// leaves it rounding alone).
bool solveRings(const std::vector<RowForms>& rows, bool bore, const RingLoads& loads,
                RingWork& work, RingSolution& solution);

}  // namespace coax
