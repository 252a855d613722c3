// The analysis of every problem that is not the dialogue's: a processed
// coating or tube, its cylinders each a layer of its own kind (layer.h),
// with each cylinder's own free strain, a bore (cylinder 1 then a tube with
// its own b, and its pressure) and either end condition. The rows are
// written once, over layers, and eliminated as the textbook ones are.
#pragma once

#include <span>

#include "analysis/linear_solver.h"
#include "analysis/orthotropic_cylinder.h"
#include "model/cylinder_system.h"

namespace coax {

// The elimination of the last matrix solved without a fault, with that
// matrix: the matrix of the layers depends on their geometry and
// stiffnesses alone, the loads and free strains being in the right-hand
// side, so a study whose fastest keys are loads meets it again.
struct KeptSolve {
  bool valid = false;
  Integer equationCount = 0;
  decltype(EquationSystem::coefficientMatrix) matrix{};
  KeptElimination elimination;
};

// What a layered analysis in Real keeps for the next one, owned by the
// caller (a study keeps one a thread): its layers' and its elimination's.
struct LayeredKept {
  OrthotropicKept orthotropic;
  KeptSolve solve;
};

// Equations, layer constants, solution and (withStresses) stress tables of
// the processed case in `system`; false, with no solution, when singular.
// The equations have 2N unknowns, 2N + 1 with a bore: a[1..N], b[1..N]
// (b[1] only with a bore), the axial strain. Computed in `Number` (Real, or
// CheckedReal to look at every operation's faults), keeping in `kept` when
// one is given (in Real).
template <typename Number = Real>
bool analyseLayered(CylinderSystem& system, bool withStresses, LayeredKept* kept = nullptr);

// analyseLayered<Real> with the right-hand sides of the unit load cases
// `loads` (each as its own analysis forms it, `scratch` holding the
// cylinders) eliminated beside the load case's, whose matrix they share;
// their solutions in `extra` (see unpackedLayeredColumn) and `scratch` left
// set up for the last of them. The layers keep in `kept` when one is given.
bool analyseLayeredBeside(CylinderSystem& system, std::span<const LoadCase> loads,
                          CylinderSystem& scratch, ExtraColumns& extra,
                          OrthotropicKept* kept = nullptr);

// An extra column's a, b and axial strain, unpacked as the system's own.
DisplacementSolution unpackedLayeredColumn(const CylinderSystem& system, const ExtraColumns& extra,
                                           int column);

}  // namespace coax
