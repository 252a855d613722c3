// The steps of analyse apart, for the summary of a study: the analysis up
// to the solution, what is kept from one problem to the next, and the unit
// load cases of the effective properties eliminated beside the load case.
// Each gives analyse's outcome and values, bit for bit.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "analysis/analysis.h"
#include "analysis/layered_analysis.h"
#include "analysis/linear_solver.h"
#include "analysis/stress_evaluation.h"
#include "model/cylinder_system.h"

namespace coax {

// analyse up to the solution (a, b, the axial strain), without the stress
// tables.
AnalysisOutcome solveDisplacements(CylinderSystem& system);

// analyse and solveDisplacements keeping in `kept`, which the caller holds
// from one layered problem to the next (see analyseLayered): the same
// outcome and values, bit for bit.
AnalysisOutcome analyse(CylinderSystem& system, LayeredKept* kept);
AnalysisOutcome solveDisplacements(CylinderSystem& system, LayeredKept* kept);

// The steps of analyse for a textbook problem (no processed case) with the
// right-hand sides of `loads` (at most maxExtraColumns) eliminated beside the
// load case's, the matrix being the same: whether it solved, with the
// solutions of `loads` in `extra` and the stress tables as analyse leaves
// them (with `ends`, as evaluateStressEnds leaves them); nothing when any
// step raised a fault, whose outcome is then analyse's, the other load cases
// being no part of it.
std::optional<bool> analyseBeside(CylinderSystem& system, std::span<const LoadCase> loads,
                                  ExtraColumns& extra, SampledEnds* ends = nullptr);

// Whether the unit load cases of the effective properties of the processed
// problem in `system` (free ends, no pressure, the same bore, see
// setUnitLoadCase) have the load case's very matrix: with free ends (closed
// ends and a pressure change only the right-hand side), and with a bore, an
// orthotropic cylinder or two or more cylinders (without either of the
// first two the unit cases are textbook problems, whose matrix is the
// processed one but for a single cylinder).
bool sharesUnitMatrix(const CylinderSystem& system);

// analyseLayeredBeside for a processed problem of which sharesUnitMatrix
// holds, `scratch` holding its cylinders, keeping in `kept` when given:
// whether it solved; nothing when any step raised a fault.
std::optional<bool> analyseProcessedBeside(CylinderSystem& system, std::span<const LoadCase> loads,
                                           CylinderSystem& scratch, ExtraColumns& extra,
                                           OrthotropicKept* kept = nullptr);

// What the analysis of a textbook problem of two or more cylinders keeps for
// the next problem with the same cylinders: their layer constants and the
// elimination of their matrix, both of which depend on the cylinders alone.
struct KeptMatrix {
  std::array<LayerConstants, cylinderSlots + 1> layerConstants{};
  KeptElimination elimination;
};

// analyseBeside, keeping the layer constants and the elimination in `kept`:
// true in `keptWhole` when it solved and no step raised a fault.
std::optional<bool> analyseBeside(CylinderSystem& system, std::span<const LoadCase> loads,
                                  ExtraColumns& extra, SampledEnds* ends, KeptMatrix& kept,
                                  bool& keptWhole);

// The steps of analyseBeside without other load cases, for a problem whose
// cylinders are those of a `kept` that analyseBeside kept whole: the layer
// constants and the elimination are taken from it, so only the right-hand
// side is formed and solved. The faults that the steps left out would raise
// are none (they raised none for these cylinders), and the solution and the
// stress tables are what analyseBeside gives, bit for bit. False when a
// step raised a fault, whose outcome is then analyse's.
bool analyseKept(CylinderSystem& system, const KeptMatrix& kept, SampledEnds* ends);

}  // namespace coax
