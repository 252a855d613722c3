// The numbers a design study looks at, derived from a complete analysis,
// each in the dialogue's units (microns, MPa, GPa, microstrain per K). One
// table says what they are: their order, names, units and how each is
// taken; the evaluation, the summary's columns, the package's keys and the
// documentation's list all come from it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/stress_evaluation.h"
#include "analysis/summary.h"
#include "model/cylinder_system.h"

namespace coax {

// What a quantity is taken of: the model once, each interface k = 1..N-1
// (between cylinders k and k+1), each cylinder c = 1..N, or the assemblage
// once, from unit load cases on the same equations; then, for a processed
// coating or tube only, its bore once (when it has one) and the processed
// problem once.
enum class QuantityScope { model, interface, cylinder, assemblage, bore, processed };

QuantityColumns columnsOf(const CylinderSystem& system);

// Where the quantities of one solved model are taken from.
struct QuantitySources;

struct DerivedQuantity {
  QuantityScope scope;
  std::string_view name;  // after "interface_k_" or "cylinder_c_" for those scopes
  std::string_view unit;  // as a person reads it; empty for a pure number
  std::string_view meaning;
  Real (*take)(QuantitySources& sources, int number);  // number: k or c, else 1
};

// In column order: the scopes in the order above, every quantity of an
// interface or a cylinder for it before the next.
extern const std::array<DerivedQuantity, 24> derivedQuantityTable;

// Calls visit(quantity, number) for every column, in column order.
template <typename Visit>
void forEachQuantity(const QuantityColumns& columns, Visit visit) {
  for (const QuantityScope scope :
       {QuantityScope::model, QuantityScope::interface, QuantityScope::cylinder,
        QuantityScope::assemblage, QuantityScope::bore, QuantityScope::processed}) {
    const int numbers = scope == QuantityScope::interface   ? columns.cylinderCount - 1
                        : scope == QuantityScope::cylinder  ? columns.cylinderCount
                        : scope == QuantityScope::bore      ? (columns.bore ? 1 : 0)
                        : scope == QuantityScope::processed ? (columns.processed ? 1 : 0)
                                                            : 1;
    for (int number = 1; number <= numbers; ++number) {
      for (const DerivedQuantity& quantity : derivedQuantityTable) {
        if (quantity.scope == scope) visit(quantity, number);
      }
    }
  }
}

// The same for the textbook problem of cylinderCount cylinders.
template <typename Visit>
void forEachQuantity(int cylinderCount, Visit visit) {
  forEachQuantity(QuantityColumns{cylinderCount}, visit);
}

// "axial_strain", "interface_1_sigma_r_MPa", "cylinder_2_tresca_max_MPa".
std::string columnName(const DerivedQuantity& quantity, int number);

// Every quantity of a solved model in column order. The stresses are the
// very values of the stress tables, converted to MPa as the result files
// convert them; an effective property is NaN where its unit load case does
// not solve.
std::vector<Real> derivedQuantities(const CylinderSystem& solved);

// The same, with the unit load cases taken from `cases` when its cylinders
// are the solved model's, and solved there otherwise.
// With `ends` (from analyseForSummary), the extremes of a cylinder whose
// tables hold only its ends are taken there when that provably gives what
// every point would, bit for bit, and from every point otherwise.
std::vector<Real> derivedQuantities(const CylinderSystem& solved, UnitLoadCases& cases,
                                    const SampledEnds* ends = nullptr);
// The same into `quantities`.
void derivedQuantities(const CylinderSystem& solved, UnitLoadCases& cases, const SampledEnds* ends,
                       std::vector<Real>& quantities);

}  // namespace coax
