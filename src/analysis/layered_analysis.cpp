#include "analysis/layered_analysis.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <type_traits>

#include "analysis/checked_real.h"
#include "analysis/equation_assembly.h"
#include "analysis/equation_layout.h"
#include "analysis/kept_if_clean.h"
#include "analysis/layer_kinds.h"
#include "analysis/processed_quantities.h"
#include "model/same_bits.h"

namespace coax {
namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

// An analysis's layers. In checked arithmetic each is made where a step
// takes it, so that its operations come in the order that the first fault
// follows; in Real each is made once for the analysis, since making it again
// would make the same operations on the same inputs, which give the same
// values and raise the same faults, and in Real only which faults were
// raised is looked at.
template <typename Number>
class Layers {
 public:
  Layers(const CylinderSystem& system, OrthotropicKept* kept) : system_(system), kept_(kept) {}
  AnyLayer<Number> operator[](int k) const {
    std::optional<AnyLayer<Number>> layer;
    makeLayer<Number>(layer, system_, k, kept_);
    return std::move(*layer);
  }

 private:
  const CylinderSystem& system_;
  OrthotropicKept* kept_;
};

template <>
class Layers<Real> {
 public:
  Layers(const CylinderSystem& system, OrthotropicKept* kept) {
    for (int k = 1; k <= system.cylinderCount; ++k)
      makeLayer<Real>(made_[slot(k)], system, k, kept);
  }
  const AnyLayer<Real>& operator[](int k) const { return *made_[slot(k)]; }

 private:
  std::array<std::optional<AnyLayer<Real>>, cylinderSlots + 1> made_;
};

template <typename Number>
void prepareLayers(CylinderSystem& system) {
  for (int k = 1; k <= system.cylinderCount; ++k) prepareLayer<Number>(system, k);
}

template <typename Number>
LinearTerms displacementOf(const AnyLayer<Number>& layer, Real r, Side side) {
  return std::visit([r, side](const auto& kind) { return kind.displacement(r, side); }, layer);
}

template <typename Number>
LinearTerms radialStressOf(const AnyLayer<Number>& layer, Real r, Side side) {
  return std::visit([r, side](const auto& kind) { return kind.radialStress(r, side); }, layer);
}

template <typename Number>
void rowTermsOf(const AnyLayer<Number>& layer, Real r, Side side, LinearTerms& displacement,
                LinearTerms& radialStress) {
  std::visit([&](const auto& kind) { kind.rowTerms(r, side, displacement, radialStress); }, layer);
}

template <typename Number>
LinearTerms axialForceOf(const AnyLayer<Number>& layer) {
  return std::visit([](const auto& kind) { return kind.axialForce(); }, layer);
}

// Where the rows go: the whole equations, or one extra column's right-hand
// side alone (whose coefficients are the equations' own).
template <typename Number>
class MatrixRows {
 public:
  MatrixRows(EquationSystem& equations, const EquationLayout& layout)
      : equations_(equations), layout_(layout) {}

  // Layer k's coefficients into a row: its a and b columns are its own,
  // taken as they are; the strain column is the row's first sum, or added
  // to it.
  void add(std::size_t rowNumber, int k, const LinearTerms& terms, bool firstSum) {
    auto& row = equations_.coefficientMatrix[rowNumber];
    row[layout_.a(k)] = terms.a;
    if (layout_.hasB(k)) row[layout_.b(k)] = terms.b;
    Real& strain = row[layout_.strain()];
    strain = firstSum ? terms.strain : valueOf(Number(strain) + terms.strain);
  }
  void set(std::size_t rowNumber, std::size_t column, Real value) {
    equations_.coefficientMatrix[rowNumber][column] = value;
  }
  void rightHandSide(std::size_t rowNumber, Real value) {
    equations_.rightHandSide[rowNumber] = value;
  }

 private:
  EquationSystem& equations_;
  const EquationLayout& layout_;
};

class RightHandColumn {
 public:
  RightHandColumn(ExtraColumns& extra, int column)
      : extra_(extra), column_(static_cast<std::size_t>(column)) {}

  void add(std::size_t, int, const LinearTerms&, bool) {}
  void set(std::size_t, std::size_t, Real) {}
  void rightHandSide(std::size_t rowNumber, Real value) { extra_.rows[rowNumber][column_] = value; }

 private:
  ExtraColumns& extra_;
  std::size_t column_;
};

// u and sigma_r continuous at interface k: the inner side's terms less the
// outer side's, the constants' difference on the right.
template <typename Number, typename Rows>
void writeInterfaceRows(const CylinderSystem& system, const EquationLayout& layout, int k,
                        const Layers<Number>& layers, Rows& rows) {
  const Real r = system.outerRadius[slot(k)];
  const AnyLayer<Number>& inner = layers[k];
  const AnyLayer<Number>& outer = layers[k + 1];
  LinearTerms inDisplacement, inStress, outDisplacement, outStress;
  if constexpr (std::is_same_v<Number, Real>) {
    // Each side's terms from one basis where its kind has one.
    rowTermsOf(inner, r, Side::inner, inDisplacement, inStress);
    rowTermsOf(outer, r, Side::outer, outDisplacement, outStress);
  } else {
    inDisplacement = displacementOf(inner, r, Side::inner);
    outDisplacement = displacementOf(outer, r, Side::outer);
  }
  rows.add(slot(k), k, inDisplacement, true);
  rows.add(slot(k), k + 1, outDisplacement, false);
  rows.rightHandSide(slot(k), valueOf(Number(outDisplacement.constant) - inDisplacement.constant));
  if constexpr (!std::is_same_v<Number, Real>) {
    inStress = radialStressOf(inner, r, Side::inner);
    outStress = radialStressOf(outer, r, Side::outer);
  }
  const std::size_t stressRow = layout.radialStressRow(k);
  rows.add(stressRow, k, inStress, true);
  rows.add(stressRow, k + 1, outStress, false);
  rows.rightHandSide(stressRow, valueOf(Number(outStress.constant) - inStress.constant));
}

// The radial stress of layer k at `radius` equals `stress`.
template <typename Number, typename Rows>
void writeSurfaceRow(std::size_t rowNumber, int k, Real radius, Real stress,
                     const Layers<Number>& layers, Rows& rows) {
  const LinearTerms terms = radialStressOf(layers[k], radius, Side::inner);
  rows.add(rowNumber, k, terms, true);
  rows.rightHandSide(rowNumber, valueOf(Number(stress) - terms.constant));
}

// The axial force of the layers (divided by pi) balances the applied axial
// stress over the cross-section, with closed ends also the pressure on the
// end caps.
template <typename Number, typename Rows>
void writeAxialForceRow(const CylinderSystem& system, const EquationLayout& layout,
                        const Layers<Number>& layers, Rows& rows) {
  const auto& radii = system.outerRadius;
  const Number bore = radii[0];
  const Number outside = radii[slot(layout.n)];
  const Number axialStress = system.loadCase.appliedAxialStress;
  Number rhs = axialStress * (outside * outside - bore * bore);
  if (system.processing.closedEnds) {
    const Number pressure = system.processing.internalPressure;
    rhs = (pressure * bore) * bore + rhs;
  }
  for (int k = 1; k <= layout.n; ++k) {
    const LinearTerms terms = axialForceOf(layers[k]);
    // Summed onto the cleared row: +0 plus the first.
    rows.add(layout.strain(), k, terms, false);
    rhs = rhs - terms.constant;
  }
  rows.rightHandSide(layout.strain(), valueOf(rhs));
}

template <typename Number, typename Rows>
void assemble(const CylinderSystem& system, const EquationLayout& layout,
              const Layers<Number>& layers, Rows& rows) {
  const int n = layout.n;
  for (int k = 1; k <= n - 1; ++k) writeInterfaceRows(system, layout, k, layers, rows);
  writeSurfaceRow(slot(n), n, system.outerRadius[slot(n)], system.loadCase.appliedRadialStress,
                  layers, rows);
  if (layout.bore) {
    writeSurfaceRow(layout.boreRow(), 1, system.outerRadius[0], -system.processing.internalPressure,
                    layers, rows);
  }
  if (system.processing.ends == EndCondition::prescribedStrain) {
    // 1 x strain = value: the elimination hands the value back unchanged.
    rows.set(layout.strain(), layout.strain(), 1.0L);
    rows.rightHandSide(layout.strain(), system.processing.prescribedAxialStrain);
  } else {
    writeAxialForceRow(system, layout, layers, rows);
  }
}

template <typename Number>
void assembleEquations(CylinderSystem& system, const EquationLayout& layout,
                       const Layers<Number>& layers) {
  system.equations.equationCount = static_cast<Integer>(layout.unknowns());
  for (auto& row : system.equations.coefficientMatrix) row.fill(0.0L);
  MatrixRows<Number> rows(system.equations, layout);
  assemble(system, layout, layers, rows);
}

bool sameMatrix(const EquationSystem& equations, const KeptSolve& kept) {
  const int n = equations.equationCount;
  if (!kept.valid || kept.equationCount != n) return false;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      if (!sameBits(kept.matrix[slot(i)][slot(j)], equations.coefficientMatrix[slot(i)][slot(j)])) {
        return false;
      }
    }
  }
  return true;
}

// eliminateEquations<Real>, by the kept elimination where the matrix is
// the kept one: the same column, bit for bit (solveKept), and the faults
// the same, since what it leaves out raised none for that matrix.
bool eliminateKeeping(CylinderSystem& system, KeptSolve& keptSolve) {
  if (sameMatrix(system.equations, keptSolve)) {
    solveKept(system, keptSolve.elimination);
    return true;
  }
  keptSolve.valid = false;
  const FaultWatch watch;
  ExtraColumns none;
  if (!solveEquations(system, none, keptSolve.elimination)) return false;
  if (watch.clean()) {
    keptSolve.matrix = system.equations.coefficientMatrix;
    keptSolve.equationCount = system.equations.equationCount;
    keptSolve.valid = true;
  }
  return true;
}

template <typename Number>
bool eliminate(CylinderSystem& system, LayeredKept* kept) {
  if constexpr (std::is_same_v<Number, Real>) {
    if (kept) return eliminateKeeping(system, kept->solve);
  }
  return eliminateEquations<Number>(system);
}

template <typename Number>
void evaluateLayers(CylinderSystem& system, const Layers<Number>& layers) {
  for (int i = 1; i <= system.cylinderCount; ++i) {
    std::visit([&](const auto& kind) { kind.evaluate(system, i); }, layers[i]);
  }
}

}  // namespace

template <typename Number>
bool analyseLayered(CylinderSystem& system, bool withStresses, LayeredKept* kept) {
  const EquationLayout layout = layoutOf(system);
  prepareLayers<Number>(system);
  const Layers<Number> layers(system, kept ? &kept->orthotropic : nullptr);
  assembleEquations(system, layout, layers);
  if (!eliminate<Number>(system, kept)) return false;
  unpackLayered(system, layout);
  if (withStresses) evaluateLayers(system, layers);
  return true;
}

bool analyseLayeredBeside(CylinderSystem& system, std::span<const LoadCase> loads,
                          CylinderSystem& scratch, ExtraColumns& extra, OrthotropicKept* kept) {
  const EquationLayout layout = layoutOf(system);
  const auto n = static_cast<std::size_t>(system.cylinderCount);
  prepareLayers<Real>(system);
  const Layers<Real> layers(system, kept);
  assembleEquations(system, layout, layers);
  extra.count = static_cast<int>(loads.size());
  for (int c = 0; c < extra.count; ++c) {
    const LoadCase& load = loads[static_cast<std::size_t>(c)];
    setUnitLoadCase(scratch, load);
    if (!scratch.processing.active) {
      // Without a bore or an orthotropic cylinder the unit case is the
      // textbook problem.
      assembleRightHandSide<Real>(system, load, extra, c);
      continue;
    }
    // The unit case's layer constants are the load case's: the same layers
    // give the same constants.
    std::copy_n(system.layerConstants.begin(), n + 1, scratch.layerConstants.begin());
    const Layers<Real> unit(scratch, kept);
    RightHandColumn column(extra, c);
    assemble(scratch, layout, unit, column);
  }
  if (!eliminateEquations(system, extra)) return false;
  unpackLayered(system, layout);
  evaluateLayers(system, layers);
  return true;
}

DisplacementSolution unpackedLayeredColumn(const CylinderSystem& system, const ExtraColumns& extra,
                                           int column) {
  const EquationLayout layout = layoutOf(system);
  const auto c = static_cast<std::size_t>(column);
  DisplacementSolution solution;
  for (int k = 1; k <= layout.n; ++k) {
    solution.a[slot(k)] = extra.rows[layout.a(k)][c];
    solution.b[slot(k)] = layout.hasB(k) ? extra.rows[layout.b(k)][c] : 0.0L;
  }
  solution.axialStrain = extra.rows[layout.strain()][c];
  return solution;
}

template bool analyseLayered<Real>(CylinderSystem&, bool, LayeredKept*);
template bool analyseLayered<CheckedReal>(CylinderSystem&, bool, LayeredKept*);

}  // namespace coax
