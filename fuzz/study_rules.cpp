#include "study_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "model/stored_problem.h"
#include "numbers/number_syntax.h"
#include "study/answer_text.h"

namespace coax::fuzzing {
namespace {

using study::CylinderSpec;
using study::OrthotropicConstants;
using study::Problem;
using study::TypedConstants;
using study::WrittenNumber;
using study::WrittenTableRow;

// The keys in the order of the record's arrays, as the manual names them.
constexpr std::string_view sixKeys[] = {
    "axial_modulus_GPa",        "transverse_modulus_GPa",       "nu12", "nu13",
    "axial_expansivity_per_MK", "transverse_expansivity_per_MK"};
constexpr std::string_view nineKeys[] = {"radial_modulus_GPa",
                                         "hoop_modulus_GPa",
                                         "axial_modulus_GPa",
                                         "nu_r_theta",
                                         "nu_z_r",
                                         "nu_z_theta",
                                         "radial_expansivity_per_MK",
                                         "hoop_expansivity_per_MK",
                                         "axial_expansivity_per_MK"};
// The nine constants that decide the exponent.
constexpr std::size_t radialModulus = 0, hoopModulus = 1, axialModulus = 2, nuZR = 4, nuZTheta = 5;

// The axial modulus and expansivity: one key, a place in each array.
struct SharedConstant {
  std::size_t six, nine;
};
constexpr SharedConstant sharedConstants[] = {{0, 2}, {4, 8}};

bool isSharedOfNine(std::size_t nine) {
  return std::any_of(std::begin(sharedConstants), std::end(sharedConstants),
                     [nine](const SharedConstant& s) { return s.nine == nine; });
}

bool isSharedOfSix(std::size_t six) {
  return std::any_of(std::begin(sharedConstants), std::end(sharedConstants),
                     [six](const SharedConstant& s) { return s.six == six; });
}

bool written(const WrittenNumber& number) { return !number.text.empty(); }

bool sameBits(Real a, Real b) { return a == b && std::signbit(a) == std::signbit(b); }

bool same(const WrittenNumber& a, const WrittenNumber& b) {
  return a.text == b.text && sameBits(a.value, b.value);
}

void checkIfWritten(const WrittenNumber& number) {
  if (written(number)) checkNumber(number);
}

bool anyWritten(const auto& numbers) {
  return std::any_of(numbers.begin(), numbers.end(), written);
}

bool anyNineOnly(const OrthotropicConstants& nine) {
  for (std::size_t i = 0; i < nine.size(); ++i) {
    if (!isSharedOfNine(i) && written(nine[i])) return true;
  }
  return false;
}

// A typed-in material's constants, a cylinder's own or a table row's: all
// six or all nine, and a constant of both sets the same text in both arrays
// (a six-constant material made from a library one may lack the nine's
// copy). The copy in the set the material does not use is only ever read
// for its text. Whether they are nine.
bool checkTypedIn(const TypedConstants& six, const OrthotropicConstants& nine) {
  const bool isNine = anyNineOnly(nine);
  if (isNine) {
    for (const WrittenNumber& constant : nine) checkNumber(constant);
    for (std::size_t i = 0; i < six.size(); ++i) check(isSharedOfSix(i) || !written(six[i]));
  } else {
    for (const WrittenNumber& constant : six) checkNumber(constant);
  }
  for (const SharedConstant& s : sharedConstants) {
    if (isNine || written(nine[s.nine])) check(six[s.six].text == nine[s.nine].text);
  }
  return isNine;
}

// Rows in strictly increasing absolute temperature (above 0 K), all of six
// or all of nine constants; whether nine.
bool checkTable(const std::vector<WrittenTableRow>& table) {
  const bool isNine = anyNineOnly(table.front().orthotropic);
  for (std::size_t r = 0; r < table.size(); ++r) {
    checkNumber(table[r].temperatureK);
    check(table[r].temperatureK.value > 0);
    check(checkTypedIn(table[r].constants, table[r].orthotropic) == isNine);
    if (r > 0) check(table[r - 1].temperatureK.value < table[r].temperatureK.value);
  }
  return isNine;
}

// Whether the cylinder's material has nine constants.
bool checkMaterial(const CylinderSpec& cylinder) {
  check(cylinder.material.has_value() == cylinder.libraryLetter.has_value());
  if (!cylinder.table.empty()) {
    check(!cylinder.material);
    check(!anyWritten(cylinder.constants) && !anyWritten(cylinder.orthotropic));
    return checkTable(cylinder.table);
  }
  if (cylinder.libraryLetter) {
    check(*cylinder.libraryLetter >= 'A' && *cylinder.libraryLetter <= 'L');
    check(!anyWritten(cylinder.constants) && !anyWritten(cylinder.orthotropic));
    return false;
  }
  return checkTypedIn(cylinder.constants, cylinder.orthotropic);
}

// The numbers of a processed coating or tube, [loads]' and each cylinder's,
// in the order of their keys below.
std::array<const WrittenNumber*, 4> processedLoads(const Problem& p) {
  return {&p.temperatureK, &p.stressFreeTemperatureK, &p.internalPressureMPa, &p.axialStrain};
}

std::array<const WrittenNumber*, 6> ownNumbers(const CylinderSpec& c) {
  return {&c.temperatureChangeK, &c.stressFreeTemperatureK, &c.misfitStrainTransverse,
          &c.misfitStrainAxial,  &c.misfitStrainRadial,     &c.misfitStrainHoop};
}

constexpr std::string_view processedLoadKeys[] = {"temperature_K", "stress_free_temperature_K",
                                                  "internal_pressure_MPa", "axial_strain"};
constexpr std::string_view ownKeys[] = {"temperature_change_K",     "stress_free_temperature_K",
                                        "misfit_strain_transverse", "misfit_strain_axial",
                                        "misfit_strain_radial",     "misfit_strain_hoop"};

void checkNumbers(const Problem& problem) {
  checkNumber(problem.temperatureChangeK);
  checkNumber(problem.axialStressMPa);
  checkNumber(problem.radialStressMPa);
  checkIfWritten(problem.boreRadiusUm);
  for (const WrittenNumber* load : processedLoads(problem)) checkIfWritten(*load);
  for (const CylinderSpec& cylinder : problem.cylinders) {
    for (const WrittenNumber* own : ownNumbers(cylinder)) checkIfWritten(*own);
  }
}

// Radii that increase outwards from the bore (or the axis), compared in
// metres as the dialogue compares them.
void checkRadii(const Problem& problem) {
  Real inner = 0;
  if (written(problem.boreRadiusUm)) {
    inner = radiusFromMicrons(problem.boreRadiusUm.value);
    check(inner > 0);
  }
  if (problem.defaultSystem) {
    check(problem.cylinders.empty());
    check(radiusFromMicrons(15) > inner);  // the default core's radius
    return;
  }
  check(problem.cylinders.size() >= 2 && problem.cylinders.size() <= 10);
  for (const CylinderSpec& cylinder : problem.cylinders) {
    checkNumber(cylinder.outerRadiusUm);
    const Real outer = radiusFromMicrons(cylinder.outerRadiusUm.value);
    check(outer > inner);
    inner = outer;
  }
}

// A final temperature with stress-free ones, or temperature changes; never
// both for one cylinder.
void checkTemperatures(const Problem& problem) {
  const bool absolute = written(problem.temperatureK);
  if (!absolute) {
    check(!written(problem.stressFreeTemperatureK));
    for (const CylinderSpec& cylinder : problem.cylinders) {
      check(!written(cylinder.stressFreeTemperatureK) && cylinder.table.empty());
    }
    return;
  }
  check(problem.temperatureChangeK.value == 0);
  check(problem.temperatureK.value > 0);
  if (written(problem.stressFreeTemperatureK)) check(problem.stressFreeTemperatureK.value > 0);
  if (problem.defaultSystem) check(written(problem.stressFreeTemperatureK));
  for (const CylinderSpec& cylinder : problem.cylinders) {
    check(!written(cylinder.temperatureChangeK));
    check(written(cylinder.stressFreeTemperatureK) || written(problem.stressFreeTemperatureK));
    if (written(cylinder.stressFreeTemperatureK)) check(cylinder.stressFreeTemperatureK.value > 0);
  }
}

void checkEnds(const Problem& problem) {
  const bool bore = written(problem.boreRadiusUm);
  if (written(problem.internalPressureMPa)) check(bore);
  if (written(problem.axialStrain)) check(problem.axialStressMPa.value == 0);
  if (problem.closedEnds) check(bore && !written(problem.axialStrain));
}

void checkMisfits(const CylinderSpec& cylinder) {
  if (written(cylinder.misfitStrainTransverse)) {
    check(!written(cylinder.misfitStrainRadial) && !written(cylinder.misfitStrainHoop));
  }
}

// The path of a cylinder with a table, from its stress-free temperature to
// the final one, lies within the table's rows.
void checkTablePath(const Problem& problem, const CylinderSpec& cylinder) {
  const WrittenNumber& stressFree = written(cylinder.stressFreeTemperatureK)
                                        ? cylinder.stressFreeTemperatureK
                                        : problem.stressFreeTemperatureK;
  const Real low = cylinder.table.front().temperatureK.value;
  const Real high = cylinder.table.back().temperatureK.value;
  for (const Real t : {problem.temperatureK.value, stressFree.value}) check(t >= low && t <= high);
}

// The five constants that decide the exponent, at one temperature.
struct ExponentConstants {
  Real radialModulus, hoopModulus, axialModulus, nuZR, nuZTheta;
};

ExponentConstants exponentConstantsOf(const OrthotropicConstants& c) {
  return {c[radialModulus].value, c[hoopModulus].value, c[axialModulus].value, c[nuZR].value,
          c[nuZTheta].value};
}

// A table's constants at temperature t, linear between rows; nullopt where
// the interpolation cancels so far that its rounding could change a sign.
std::optional<ExponentConstants> exponentConstantsAt(const std::vector<WrittenTableRow>& table,
                                                     Real t) {
  std::size_t above = 0;
  while (table[above].temperatureK.value < t) ++above;
  const ExponentConstants b = exponentConstantsOf(table[above].orthotropic);
  if (table[above].temperatureK.value == t) return b;
  const ExponentConstants a = exponentConstantsOf(table[above - 1].orthotropic);
  const Real ta = table[above - 1].temperatureK.value, tb = table[above].temperatureK.value;
  const Real f = (t - ta) / (tb - ta);
  bool clear = true;
  const auto between = [f, &clear](Real x, Real y) {
    const Real value = x + f * (y - x);
    if (std::fabs(value) < 1e-6L * std::max(std::fabs(x), std::fabs(y))) clear = false;
    return value;
  };
  const ExponentConstants at{between(a.radialModulus, b.radialModulus),
                             between(a.hoopModulus, b.hoopModulus),
                             between(a.axialModulus, b.axialModulus), between(a.nuZR, b.nuZR),
                             between(a.nuZTheta, b.nuZTheta)};
  if (!clear) return std::nullopt;
  return at;
}

// The sign of E_z - nu^2 E, when rounding cannot have decided it: 0 when it
// could.
int clearSign(Real axial, Real nu, Real modulus) {
  const Real difference = axial - nu * nu * modulus;
  const Real scale = std::fabs(axial) + nu * nu * std::fabs(modulus);
  if (!(std::fabs(difference) > 1e-9L * scale)) return 0;
  return difference > 0 ? 1 : -1;
}

bool moderate(Real x) { return x == 0 || (std::fabs(x) > 1e-200L && std::fabs(x) < 1e200L); }

// Whether C_tt/C_rr is negative beyond doubt. The stiffness is the inverse
// of the compliances S_rr = 1/E_r, S_tt = 1/E_t, S_zz = 1/E_z, S_rz =
// -nu_zr/E_z, S_tz = -nu_zt/E_z; C_tt and C_rr share the determinant, so
// their ratio is that of the cofactors, (E_z - nu_zr^2 E_r) E_t over
// (E_z - nu_zt^2 E_t) E_r, in which nu_rt has no part. Constants so large or
// small that the program's own inverse could overflow are not judged.
bool isClearlyImaginary(const ExponentConstants& c) {
  for (const Real x : {c.radialModulus, c.hoopModulus, c.axialModulus, c.nuZR, c.nuZTheta}) {
    if (!moderate(x)) return false;
  }
  if (c.radialModulus == 0 || c.hoopModulus == 0) return false;
  const int numerator = clearSign(c.axialModulus, c.nuZR, c.radialModulus);
  const int denominator = clearSign(c.axialModulus, c.nuZTheta, c.hoopModulus);
  const int moduli = (c.radialModulus > 0) == (c.hoopModulus > 0) ? 1 : -1;
  return numerator * denominator * moduli < 0;
}

void checkExponent(const Problem& problem, const CylinderSpec& cylinder) {
  if (cylinder.table.empty()) {
    check(!isClearlyImaginary(exponentConstantsOf(cylinder.orthotropic)));
    return;
  }
  const auto atFinal = exponentConstantsAt(cylinder.table, problem.temperatureK.value);
  if (atFinal) check(!isClearlyImaginary(*atFinal));
}

std::optional<std::size_t> indexOf(std::string_view name, const auto& names) {
  const auto found = std::find(std::begin(names), std::end(names), name);
  if (found == std::end(names)) return std::nullopt;
  return static_cast<std::size_t>(found - std::begin(names));
}

// The numbers that "cylinder.K.name" names: one, or two for a constant of
// both sets.
std::vector<const WrittenNumber*> cylinderNumbersAt(const Problem& problem, std::string_view key) {
  const std::size_t dot = key.find('.');
  const std::string number(key.substr(0, dot));
  const std::string_view name = key.substr(dot == std::string_view::npos ? key.size() : dot + 1);
  char* end = nullptr;
  const long k = std::strtol(number.c_str(), &end, 10);
  check(!number.empty() && *end == '\0' && number.front() != '0' && number.front() != '-' &&
        number.front() != '+');
  check(k >= 1 && static_cast<std::size_t>(k) <= problem.cylinders.size());
  const CylinderSpec& cylinder = problem.cylinders[static_cast<std::size_t>(k - 1)];
  if (name == "outer_radius_um") return {&cylinder.outerRadiusUm};
  if (const auto own = indexOf(name, ownKeys)) return {ownNumbers(cylinder)[*own]};
  if (const auto six = indexOf(name, sixKeys)) {
    std::vector<const WrittenNumber*> numbers{&cylinder.constants[*six]};
    for (const SharedConstant& s : sharedConstants) {
      if (s.six == *six) numbers.push_back(&cylinder.orthotropic[s.nine]);
    }
    return numbers;
  }
  if (const auto nine = indexOf(name, nineKeys)) return {&cylinder.orthotropic[*nine]};
  return {};
}

std::vector<const WrittenNumber*> numbersAt(const Problem& problem, std::string_view key) {
  constexpr std::string_view loads = "loads.", cylinder = "cylinder.";
  if (key == "bore_radius_um") return {&problem.boreRadiusUm};
  if (key.starts_with(loads)) {
    const std::string_view name = key.substr(loads.size());
    if (name == "temperature_change_K") return {&problem.temperatureChangeK};
    if (name == "axial_stress_MPa") return {&problem.axialStressMPa};
    if (name == "radial_stress_MPa") return {&problem.radialStressMPa};
    if (const auto i = indexOf(name, processedLoadKeys)) return {processedLoads(problem)[*i]};
  }
  if (key.starts_with(cylinder)) {
    check(!problem.defaultSystem);
    return cylinderNumbersAt(problem, key.substr(cylinder.size()));
  }
  return {};
}

bool sameNumbers(const auto& a, const auto& b) {
  return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b), same);
}

bool sameRow(const WrittenTableRow& a, const WrittenTableRow& b) {
  return same(a.temperatureK, b.temperatureK) && sameNumbers(a.constants, b.constants) &&
         sameNumbers(a.orthotropic, b.orthotropic);
}

bool sameCylinder(const CylinderSpec& a, const CylinderSpec& b) {
  const auto ownA = ownNumbers(a), ownB = ownNumbers(b);
  for (std::size_t i = 0; i < ownA.size(); ++i) {
    if (!same(*ownA[i], *ownB[i])) return false;
  }
  return same(a.outerRadiusUm, b.outerRadiusUm) && a.material == b.material &&
         a.libraryLetter == b.libraryLetter && sameNumbers(a.constants, b.constants) &&
         sameNumbers(a.orthotropic, b.orthotropic) &&
         std::equal(a.table.begin(), a.table.end(), b.table.begin(), b.table.end(), sameRow);
}

}  // namespace

void check(bool condition) {
  if (!condition) std::abort();
}

void checkNumber(const WrittenNumber& number) {
  check(study::isOneAnswerLine(number.text));
  const std::string_view field = study::answerField(number.text);
  check(field.size() <= study::longestRealAnswer);
  const auto value = parseRealNumber(field);
  check(value.has_value() && sameBits(*value, number.value));
}

void checkStudyProblem(const Problem& problem) {
  check(problem.points >= 2 && problem.points <= 30);
  checkNumbers(problem);
  checkRadii(problem);
  checkTemperatures(problem);
  checkEnds(problem);
  for (const CylinderSpec& cylinder : problem.cylinders) {
    const bool nine = checkMaterial(cylinder);
    checkMisfits(cylinder);
    if (!cylinder.table.empty()) checkTablePath(problem, cylinder);
    if (nine) checkExponent(problem, cylinder);
  }
}

bool isBeyondTheDialogue(const Problem& problem) {
  if (problem.closedEnds || written(problem.boreRadiusUm)) return true;
  const auto isWritten = [](const WrittenNumber* number) { return written(*number); };
  if (std::ranges::any_of(processedLoads(problem), isWritten)) return true;
  return std::ranges::any_of(problem.cylinders, [&isWritten](const CylinderSpec& cylinder) {
    return !cylinder.table.empty() || anyNineOnly(cylinder.orthotropic) ||
           std::ranges::any_of(ownNumbers(cylinder), isWritten);
  });
}

void checkKeyHolds(const Problem& problem, std::string_view key, const WrittenNumber& value) {
  if (key == "points") {
    check(problem.points == value.value);
    return;
  }
  const std::vector<const WrittenNumber*> numbers = numbersAt(problem, key);
  check(!numbers.empty());
  for (const WrittenNumber* number : numbers) check(same(*number, value));
}

bool sameProblem(const Problem& a, const Problem& b) {
  const WrittenNumber Problem::*numbers[] = {
      &Problem::temperatureChangeK,  &Problem::axialStressMPa, &Problem::radialStressMPa,
      &Problem::boreRadiusUm,        &Problem::temperatureK,   &Problem::stressFreeTemperatureK,
      &Problem::internalPressureMPa, &Problem::axialStrain};
  for (const auto member : numbers) {
    if (!same(a.*member, b.*member)) return false;
  }
  return a.points == b.points && a.defaultSystem == b.defaultSystem &&
         a.closedEnds == b.closedEnds &&
         std::equal(a.cylinders.begin(), a.cylinders.end(), b.cylinders.begin(), b.cylinders.end(),
                    sameCylinder);
}

}  // namespace coax::fuzzing
