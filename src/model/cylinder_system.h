// The one model record of a run: the problem as the dialogue defines it, the
// values the analysis derives from it and the stress tables the result files
// print. Every array keeps the numbering the engineers use (cylinders,
// equations and unknowns from 1, sample points and radii from 0), so slot 0
// of the cylinder-numbered arrays is unused.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace coax {

// The whole analysis is defined in the x87 80-bit extended type; a platform
// whose long double is anything else would print different digits.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended type (64-bit significand)");
static_assert(std::numeric_limits<long double>::is_iec559);

using Real = long double;
using Integer = std::int16_t;

inline constexpr int maxCylinders = 10;
inline constexpr int cylinderSlots = 11;
inline constexpr int maxPoints = 30;
inline constexpr int equationSlots = 22;
inline constexpr int maxTextLength = 255;

// A text of up to 255 single-byte characters, held inline so that the model
// record contains no pointers.
struct ShortText {
  std::uint8_t length = 0;
  std::array<char, maxTextLength> chars{};

  std::string_view view() const { return {chars.data(), length}; }
  void assign(std::string_view text);
  bool empty() const { return length == 0; }
};

struct LayerMaterial {
  ShortText materialName;
  Real axialModulus = 0;           // Pa
  Real transverseModulus = 0;      // Pa
  Real poisson12 = 0;              // within the transverse plane
  Real poisson13 = 0;              // between axis and transverse plane
  Real axialExpansivity = 0;       // 1/K
  Real transverseExpansivity = 0;  // 1/K
};

struct LoadCase {
  Real temperatureChange = 0;    // K, negative for cooling
  Real appliedAxialStress = 0;   // Pa, over the whole cross-section
  Real appliedRadialStress = 0;  // Pa, at the outer surface
};

// What a processed coating or tube adds to the textbook problem: each
// cylinder's own stress-free strain, a pressure in the bore and the end
// condition. With `active` false (the dialogue never sets it) none of it is
// read and the analysis is the textbook one, operation for operation.
struct FreeStrain {
  Real transverse = 0;  // radial and hoop alike
  Real axial = 0;
};

// The nine constants of a cylindrically orthotropic layer, in the directions
// r (radial), theta (hoop) and z (axial); its other three Poisson ratios
// follow from the symmetry of the compliances.
struct OrthotropicMaterial {
  Real radialModulus = 0;      // Pa
  Real hoopModulus = 0;        // Pa
  Real axialModulus = 0;       // Pa
  Real nuRTheta = 0;           // -strain_theta / strain_r under radial stress alone
  Real nuZR = 0;               // -strain_r / strain_z under axial stress alone
  Real nuZTheta = 0;           // -strain_theta / strain_z under axial stress alone
  Real radialExpansivity = 0;  // 1/K
  Real hoopExpansivity = 0;    // 1/K
  Real axialExpansivity = 0;   // 1/K
};

// A cylinder of the processed case that is orthotropic, or whose radial and
// hoop free strains differ: its constants (at the final temperature) and its
// free strain take the place of its layer's and of its FreeStrain.
struct OrthotropicCylinder {
  bool active = false;
  OrthotropicMaterial material;
  Real radialFreeStrain = 0, hoopFreeStrain = 0, axialFreeStrain = 0;
};

enum class EndCondition : std::uint8_t {
  forceBalance,      // the axial force balances the applied axial stress
  prescribedStrain,  // the axial strain is given (0: plane strain)
};

struct ProcessedCase {
  bool active = false;
  // Slots 1..11: the strain each cylinder would take free of stress in the
  // final state (thermal and misfit), from its own stress-free state.
  std::array<FreeStrain, cylinderSlots + 1> freeStrain{};
  Real internalPressure = 0;  // Pa on the bore, outerRadius[0]; positive presses outwards
  EndCondition ends = EndCondition::forceBalance;
  Real prescribedAxialStrain = 0;  // with EndCondition::prescribedStrain
  bool closedEnds = false;         // end caps carry the bore pressure into the axial force
  // Slots 1..11; with none active the cylinders are those of u = a r + b / r.
  std::array<OrthotropicCylinder, cylinderSlots + 1> orthotropic{};
};

struct LayerConstants {
  Real c11 = 0, c12 = 0, c13 = 0, c33 = 0;  // Pa
  Real betaR = 0;                           // Pa/K, radial and hoop
  Real betaZ = 0;                           // Pa/K, axial
};

struct EquationSystem {
  Integer equationCount = 0;
  // Rows and columns 1..22; row and column 0 are unused.
  std::array<std::array<Real, equationSlots + 1>, equationSlots + 1> coefficientMatrix{};
  std::array<Real, equationSlots + 1> rightHandSide{};
  // Columns 1..equationCount hold coefficients, the next one the right-hand side.
  std::array<std::array<Real, equationSlots + 2>, equationSlots + 1> augmentedMatrix{};
};

struct DisplacementSolution {
  std::array<Real, cylinderSlots + 1> a{};  // slots 1..11
  std::array<Real, cylinderSlots + 1> b{};  // m^2, slots 1..11, b[1] = 0
  Real axialStrain = 0;
};

struct StressTables {
  using Table = std::array<std::array<Real, maxPoints + 1>, cylinderSlots + 1>;
  Table sigmar{};  // Pa, [cylinder 1..11][point 0..30]
  Table sigmah{};
  Table sigmaz{};
};

struct CylinderSystem {
  Integer cylinderCount = 0;
  Integer pointCount = 0;
  // m, entries 0..11; entry 0 is the axis (0), or with the processed case
  // the bore's radius
  std::array<Real, cylinderSlots + 1> outerRadius{};
  Integer currentCylinder = 0;
  std::array<LayerMaterial, cylinderSlots + 1> layers{};
  LoadCase loadCase;
  ProcessedCase processing;
  std::array<LayerConstants, cylinderSlots + 1> layerConstants{};
  EquationSystem equations;
  DisplacementSolution solution;
  StressTables stresses;
};

}  // namespace coax
