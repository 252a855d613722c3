// The analysis of a processed coating or tube: the textbook equations with
// each cylinder's own free strain in place of one temperature change, with a
// bore (cylinder 1 then a tube with its own 1/r term, and its pressure) and
// with either end condition. Every cylinder keeps u = a r + b / r, and the
// equations are eliminated as the textbook ones are.
#pragma once

#include "analysis/linear_solver.h"
#include "analysis/orthotropic_analysis.h"
#include "model/cylinder_system.h"

namespace coax {

// Equations, layer constants, solution and (withStresses) stress tables of
// the processed case in `system`; false, with no solution, when singular.
// The equations have 2N unknowns, 2N + 1 with a bore: a[1..N], b[1..N]
// (b[1] only with a bore), the axial strain. Computed in `Number` (Real, or
// CheckedReal to look at every operation's faults); it allocates and holds
// nothing, so a fault that traps may abandon it anywhere. An orthotropic
// problem keeps in `kept`, which its caller holds, when one is given.
template <typename Number = Real>
bool analyseProcessed(CylinderSystem& system, bool withStresses, OrthotropicKept* kept = nullptr);

// The steps of analyseProcessed<Real> apart, for right-hand sides of the
// same matrix eliminated beside the system's own (ExtraColumns), for a
// processed case without orthotropic cylinders: the layer constants and the
// equations as analyseProcessed forms them;
void assembleProcessed(CylinderSystem& system);
// the right-hand side that assembleProcessed would form for `system`, whose
// layer constants are in place, by the same operations, into rows
// 1..equationCount of extra column `column`;
void assembleProcessedRightHandSide(const CylinderSystem& system, ExtraColumns& extra, int column);
// the assembled equations solved with the extra columns beside, unpacked,
// and the stress tables evaluated, as analyseProcessed does (false when
// singular);
bool solveAssembledProcessed(CylinderSystem& system, ExtraColumns& extra);
// and an extra column's a, b and axial strain, unpacked as the system's own.
DisplacementSolution unpackedProcessedColumn(const CylinderSystem& system,
                                             const ExtraColumns& extra, int column);

}  // namespace coax
