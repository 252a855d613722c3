// A written problem as the model the dialogue would fill for the same
// answers, bit for bit.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/orthotropic_table.h"
#include "analysis/processing.h"
#include "model/cylinder_system.h"
#include "study/problem.h"

namespace coax::study {

// Nine checked constants in SI, converted as the dialogue converts six
// (moduli times 1e9, expansivities times 1e-6, Poisson ratios as read).
OrthotropicMaterial orthotropicMaterialOf(const OrthotropicConstants& constants);

// The rows of a checked table of nine constants in SI.
OrthotropicTable orthotropicTableOf(const CylinderSpec& cylinder);

// Whether checked cylinder `number` (from 1) of `problem` has nine constants
// whose C_tt / C_rr is negative (at the problem's final temperature, for a
// table that covers it): no power of r solves its equations.
bool hasImaginaryExponent(const Problem& problem, std::size_t number);
// The first such cylinder, from 1.
std::optional<std::size_t> imaginaryExponentCylinder(const Problem& problem);

// The rows of each cylinder's table as the last problem built gave them, and
// what was stored from them: a table whose rows are the same numbers,
// written or not alike, is not converted again (a study's rows do not vary,
// and a table may have many thousands).
struct KeptTables {
  struct Rows {
    std::vector<Real> values;          // each row's temperature, six and nine constants
    std::vector<std::uint32_t> texts;  // each row's written numbers, one bit each
    bool nine = false;                 // hasNineConstants
    bool valid = false;
  };
  std::vector<Rows> cylinders;
};

// Fills the inputs of `system` (points, cylinders, radii, materials, loads)
// in SI exactly as the dialogue converts the problem's numbers. A processed
// problem's processing is stored in `scratch`, which the caller owns: one
// reused from problem to problem (a study's workspace) allocates no tables;
// so may `admissible` be, which the processing's test of each cylinder's
// constants keeps (see AdmissibleKept).
void buildSystem(const Problem& problem, CylinderSystem& system, Processing& scratch,
                 AdmissibleKept* admissible = nullptr, KeptTables* tables = nullptr);

// What the processing refuses of a checked problem, the refusal buildSystem
// would meet; nullopt for a problem it accepts or that is not processed.
// Worked out under masked faults, the caller's flags left as they were.
std::optional<ProcessingRefusal> processingRefusal(const Problem& problem);

}  // namespace coax::study
