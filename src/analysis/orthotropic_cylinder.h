// A cylindrically orthotropic cylinder of the layered analysis (or a
// six-constant one whose radial and hoop free strains differ): its terms
// from the closed form of orthotropic_layer.h, and what it keeps from one
// problem to the next.
#pragma once

#include <array>
#include <vector>

#include "analysis/layer.h"
#include "analysis/orthotropic_layer.h"
#include "model/cylinder_system.h"

namespace coax {

bool anyOrthotropic(const CylinderSystem& system);

// A cylinder's layer without its free strains' terms (layerWithoutFreeStrain),
// kept for the constants and radii it was worked out from: every term
// and row of an analysis, and the next problem of the same cylinder, take it
// with their own free strains. Kept only when working it out raised no
// fault and none had been raised before.
// Beside it, the last layer with its free strains' terms, for the free
// strains it was worked out for, on the same terms: the rows and points of
// one analysis take the same layer several times.
struct KeptLayer {
  bool valid = false;
  OrthotropicMaterial material;
  Real inner = 0, outer = 0;
  OrthotropicLayer layer;
  bool lastValid = false;
  OrthotropicFreeStrain lastFree;
  OrthotropicLayer last;
};

// The axial force terms of one cylinder without their free strains' terms
// (axialForceShapeOf), kept with the layer and the radii they were worked
// out for, as its sample points' bases are (see KeptShapes): the assembly's
// row and the summary's mean axial stress take them, and so does the next
// problem of the same cylinder, each with its own free strains.
struct KeptForce {
  bool valid = false;
  OrthotropicLayer layer;
  Real inner = 0, outer = 0;
  AxialForceShape shape;
};

// The bases without their free strains' terms at a cylinder's two radii,
// where its interface and surface rows take them, kept as its sample
// points' are (see KeptShapes).
struct KeptRadius {
  bool valid = false;
  OrthotropicLayer layer;
  Real radius = 0;
  BasisShape shape;
};

// The bases of one orthotropic cylinder's sample points (the axis left
// out) without their free strains' terms, kept for the layer and the points
// they were worked out for: a study whose fastest keys are its loads works
// them out once a geometry, the expensive part of every point (two
// exponentials and a logarithm).
struct KeptShapes {
  OrthotropicLayer layer;
  Real inner = 0, outer = 0;
  int pointCount = -1;
  std::vector<PointShape> points;
  SplitStiffness stiffness;  // the layer's, for its points
};

// What orthotropic cylinders keep for the next analysis, owned by the
// caller (a study keeps one a thread). Each value is matched on the exact
// bits of everything it depends on, so an analysis that takes it gives
// every value, and every fault, of one that works it out afresh;
// CheckedReal never takes it.
struct OrthotropicKept {
  std::array<KeptLayer, cylinderSlots + 1> layers{};
  std::array<KeptForce, cylinderSlots + 1> forces{};
  std::array<std::array<KeptRadius, 2>, cylinderSlots + 1> radii{};
  std::array<KeptShapes, cylinderSlots + 1> shapes{};
};

// Cylinder k's layer (its processing.orthotropic slot active): the reference
// radius is a core's outer radius, else the geometric mean of the wall's.
template <typename Number = Real>
OrthotropicLayer orthotropicLayerOf(const CylinderSystem& system, int k);
// The same in Real, its stiffnesses from `kept` (or kept there) when one is
// given.
OrthotropicLayer orthotropicLayerOf(const CylinderSystem& system, int k, OrthotropicKept* kept);

// The layer kind. A solid orthotropic core's stresses at the axis are their
// limits there, which are infinite where lambda < 1.
template <typename Number>
class OrthotropicCylinderLayer {
 public:
  // Cylinder k, keeping in `kept` (in Real) when one is given.
  OrthotropicCylinderLayer(const CylinderSystem& system, int k, OrthotropicKept* kept);

  LinearTerms displacement(Real r, Side side) const;
  LinearTerms radialStress(Real r, Side side) const;
  // Both from one basis worked out whole, so that each of its operations
  // is made as before.
  void rowTerms(Real r, Side side, LinearTerms& displacementTerms,
                LinearTerms& radialStressTerms) const;
  LinearTerms axialForce() const;
  void evaluate(CylinderSystem& system, int i) const;

  // Of solved cylinder k: u at r (m) of a solution of its cylinders, and
  // its axial force over pi (twice the integral of sigma_z r dr across its
  // wall), its terms taken from `kept` (or kept there) when one is given.
  static Real displacementAt(const CylinderSystem& solved, const DisplacementSolution& solution,
                             int k, Real r);
  static Real axialForceOf(const CylinderSystem& solved, int k, OrthotropicKept* kept);

 private:
  LayerBasis basis(Real r) const;
  bool evaluateKept(CylinderSystem& system, int i) const;

  int index_;
  OrthotropicKept* keeping_;  // null: everything worked out afresh
  Real inner_, outer_;
  OrthotropicLayer layer_;
};

static_assert(LayerKind<OrthotropicCylinderLayer<Real>>);

}  // namespace coax
