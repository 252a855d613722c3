#include "analysis/summary.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <span>

#include "analysis/analysis_steps.h"
#include "analysis/orthotropic_cylinder.h"
#include "analysis/processed_quantities.h"
#include "model/same_bits.h"

namespace coax {
namespace {

constexpr Real pascalsPerGigapascal = 1e9L;
constexpr Real perMegakelvin = 1e6L;
// The applied axial stress of the modulus load case: 1 MPa, as typed.
constexpr Real unitAxialStress = 1e6L;
constexpr Real notSolved = std::numeric_limits<Real>::quiet_NaN();

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

bool sameMaterial(const LayerMaterial& a, const LayerMaterial& b) {
  return sameBits(a.axialModulus, b.axialModulus) &&
         sameBits(a.transverseModulus, b.transverseModulus) && sameBits(a.poisson12, b.poisson12) &&
         sameBits(a.poisson13, b.poisson13) && sameBits(a.axialExpansivity, b.axialExpansivity) &&
         sameBits(a.transverseExpansivity, b.transverseExpansivity);
}

bool sameOrthotropic(const OrthotropicCylinder& a, const OrthotropicCylinder& b) {
  if (a.active != b.active) return false;
  if (!a.active) return true;
  return sameBits(a.material, b.material);
}

// Whether `scratch` holds the very cylinders of `system`.
bool sameCylinders(const CylinderSystem& system, const CylinderSystem& scratch) {
  if (scratch.cylinderCount != system.cylinderCount) return false;
  if (!sameBits(scratch.outerRadius[0], system.outerRadius[0])) return false;
  for (int k = 1; k <= system.cylinderCount; ++k) {
    if (!sameBits(scratch.outerRadius[slot(k)], system.outerRadius[slot(k)]) ||
        !sameMaterial(scratch.layers[slot(k)], system.layers[slot(k)]) ||
        !sameOrthotropic(scratch.processing.orthotropic[slot(k)],
                         system.processing.orthotropic[slot(k)])) {
      return false;
    }
  }
  return true;
}

// The same cylinders under another load case, solved in `scratch`: only the
// inputs are copied, and only the displacements are worked out.
bool solveUnderLoad(const LoadCase& load, CylinderSystem& scratch, LayeredKept& kept) {
  setUnitLoadCase(scratch, load);
  return solveDisplacements(scratch, &kept).outcome == Outcome::complete;
}

// The unit load cases: a unit temperature change, a unit axial stress.
constexpr std::array<LoadCase, 2> unitLoads{LoadCase{1, 0, 0}, LoadCase{0, unitAxialStress, 0}};

void takeCylinders(const CylinderSystem& system, CylinderSystem& scratch) {
  scratch.cylinderCount = system.cylinderCount;
  scratch.pointCount = system.pointCount;
  scratch.outerRadius = system.outerRadius;
  for (int k = 1; k <= system.cylinderCount; ++k) {
    scratch.layers[slot(k)] = system.layers[slot(k)];
    scratch.processing.orthotropic[slot(k)] = system.processing.orthotropic[slot(k)];
  }
}

void setExpansivities(const CylinderSystem& system, const DisplacementSolution& solution,
                      std::array<Real, 3>& properties) {
  properties[0] = solution.axialStrain * perMegakelvin;
  properties[1] = outerDisplacement(system, solution) /
                  system.outerRadius[slot(system.cylinderCount)] * perMegakelvin;
}

void setModulus(const DisplacementSolution& solution, std::array<Real, 3>& properties) {
  properties[2] = unitAxialStress / solution.axialStrain / pascalsPerGigapascal;
}

std::array<Real, 3> effectiveProperties(const CylinderSystem& system, CylinderSystem& scratch,
                                        LayeredKept& kept) {
  takeCylinders(system, scratch);
  std::array<Real, 3> properties{notSolved, notSolved, notSolved};
  if (solveUnderLoad(unitLoads[0], scratch, kept))
    setExpansivities(scratch, scratch.solution, properties);
  if (solveUnderLoad(unitLoads[1], scratch, kept)) setModulus(scratch.solution, properties);
  return properties;
}

}  // namespace

const std::array<Real, 3>& propertiesOf(const CylinderSystem& system, UnitLoadCases& cases) {
  if (!cases.known || !sameCylinders(system, cases.scratch)) {
    cases.known = false;
    cases.matrixKept = false;
    cases.properties = effectiveProperties(system, cases.scratch, cases.layered);
    cases.known = true;
  }
  return cases.properties;
}

namespace {

// A processed problem's tables are filled at every point. Its unit cases,
// when new and of the same matrix, are eliminated beside it.
AnalysisOutcome analyseProcessedForSummary(CylinderSystem& system, UnitLoadCases& cases) {
  const bool known = cases.known && sameCylinders(system, cases.scratch);
  if (known || !sharesUnitMatrix(system)) return analyse(system, &cases.layered);
  cases.known = false;
  cases.matrixKept = false;
  takeCylinders(system, cases.scratch);
  ExtraColumns extra;
  const std::optional<bool> solved =
      analyseProcessedBeside(system, unitLoads, cases.scratch, extra, &cases.layered.orthotropic);
  if (!solved) return analyse(system);
  if (!*solved) return AnalysisOutcome{Outcome::singular};
  // The outer displacement of an orthotropic cylinder takes its free
  // strains, those of the unit case of the temperature change.
  setUnitLoadCase(cases.scratch, unitLoads[0]);
  setExpansivities(cases.scratch, unpackedLayeredColumn(system, extra, 0), cases.properties);
  setModulus(unpackedLayeredColumn(system, extra, 1), cases.properties);
  cases.known = true;
  return AnalysisOutcome{Outcome::complete};
}

}  // namespace

AnalysisOutcome analyseForSummary(CylinderSystem& system, UnitLoadCases& cases, SampledEnds* ends) {
  if (ends) ends->only.fill(false);
  const bool textbook = !system.processing.active && system.outerRadius[0] == 0;
  if (!textbook) return analyseProcessedForSummary(system, cases);
  // Cylinders already known need no unit cases, and once their matrix is
  // kept, no elimination.
  const bool known = cases.known && sameCylinders(system, cases.scratch);
  const auto alone = [&] {
    if (ends) ends->only.fill(false);
    return analyse(system);
  };
  if (known && cases.matrixKept) {
    return analyseKept(system, cases.matrix, ends) ? AnalysisOutcome{Outcome::complete} : alone();
  }
  const std::span<const LoadCase> loads = known ? std::span<const LoadCase>{} : unitLoads;
  ExtraColumns extra;
  bool keptWhole = false;
  cases.matrixKept = false;
  const std::optional<bool> solved =
      analyseBeside(system, loads, extra, ends, cases.matrix, keptWhole);
  if (!solved) return alone();
  if (!*solved) return AnalysisOutcome{Outcome::singular};
  if (!known) {
    cases.known = false;
    takeCylinders(system, cases.scratch);
    setExpansivities(system, unpackedColumn(system, extra, 0), cases.properties);
    setModulus(unpackedColumn(system, extra, 1), cases.properties);
    cases.known = true;
  }
  cases.matrixKept = keptWhole;
  return AnalysisOutcome{Outcome::complete};
}

}  // namespace coax
