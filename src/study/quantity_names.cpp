#include "study/quantity_names.h"

#include <string_view>

namespace coax::study {
namespace {

constexpr std::string_view interfaceQuantities[] = {
    "r_um",
    "sigma_r_MPa",
    "sigma_theta_inner_MPa",
    "sigma_theta_outer_MPa",
    "sigma_z_inner_MPa",
    "sigma_z_outer_MPa",
};

constexpr std::string_view cylinderQuantities[] = {
    "sigma_r_min_MPa", "sigma_r_max_MPa", "sigma_theta_min_MPa", "sigma_theta_max_MPa",
    "sigma_z_min_MPa", "sigma_z_max_MPa", "von_mises_max_MPa",   "tresca_max_MPa",
};

void addNumbered(std::vector<std::string>& names, std::string_view kind, int number,
                 std::string_view quantity) {
  names.push_back(std::string(kind) + "_" + std::to_string(number) + "_" + std::string(quantity));
}

}  // namespace

std::vector<std::string> quantityNames(int cylinderCount) {
  std::vector<std::string> names{"axial_strain", "outer_displacement_um"};
  for (int k = 1; k < cylinderCount; ++k) {
    for (std::string_view quantity : interfaceQuantities)
      addNumbered(names, "interface", k, quantity);
  }
  for (int c = 1; c <= cylinderCount; ++c) {
    for (std::string_view quantity : cylinderQuantities)
      addNumbered(names, "cylinder", c, quantity);
  }
  names.insert(names.end(),
               {"effective_axial_expansivity_per_MK", "effective_transverse_expansivity_per_MK",
                "effective_axial_modulus_GPa"});
  return names;
}

}  // namespace coax::study
