// The texts of the problem definition dialogue as a user sees them, for
// building expected transcripts. Written out here, independently of the
// program's own constants, so that a wrong byte there shows up as a
// difference.
#pragma once

#include <string>

namespace coax::dialogue {

inline const std::string crlf = "\r\n";

// The micro sign is the single byte 0xB5.
inline const std::string pointsPrompt =
    "Enter number of data points required per cylinder (2 to 30) ";
inline const std::string defaultPrompt =
    "Default system (graphite core (r=15 \xB5m), SiC sheath r=75 \xB5m))? (Y/N)  ";
inline const std::string countPrompt = "Enter number of cylinders (2 to 10)  ";
inline const std::string radiusPrompt = "Enter outer radius in \xB5m ";
inline const std::string libraryPrompt = "Choose material from library? (Y/N)  ";
inline const std::string loadPrompts =
    "Enter temperature change in K (-ive for cooling) "
    "Enter applied axial stress in MPa "
    "Enter applied radial stress in MPa ";

inline const std::string menu =
    "\r\n"
    "Materials available:\r\n"
    "A - SiC          B - Mg    C - Mg/10wt%Li   D - Al         E - Y              F - Ti \r\n"
    "G - graphite     H - Ni   I - W            J - glass      K - epoxy          L - rubber\r\n"
    "\r\n"
    "Enter a letter (A-L) ";

// The six manual prompts and the empty line after them.
inline const std::string manualEntry =
    "Enter axial Youngs modulus (GPa) "
    "Enter transverse Youngs modulus (GPa) "
    "Enter Poisson ratio (nu12) "
    "Enter Poisson ratio (nu13) "
    "Enter axial thermal expansivity (microstrain/K) "
    "Enter transverse thermal expansivity (microstrain/K) "
    "\r\n";

// The six echo lines of a library material, given the six numbers as the
// echo writes them.
inline std::string echo(const std::string (&values)[6]) {
  static const std::string labels[6] = {
      "Axial Youngs modulus (GPa) = ",
      "Transverse Youngs modulus (GPa) = ",
      "Poisson ratio (nu12) = ",
      "Poisson ratio (nu13) = ",
      "Axial thermal expansivity (microstrain/K) = ",
      "Transverse thermal expansivity (microstrain/K) = ",
  };
  std::string lines;
  for (int i = 0; i < 6; ++i) lines += labels[i] + values[i] + crlf;
  return lines;
}

// The empty line and the "Cylinder number" line that open each cylinder.
inline std::string cylinderHeading(int cylinder) {
  const std::string number = std::to_string(cylinder);
  return crlf + "Cylinder number" + std::string(3 - number.size(), ' ') + number + crlf;
}

inline const std::string completion =
    "Computation complete.  Output is stored in 3 files. \r\n"
    "Enter prefix for these data files ";

inline const std::string inputEnded =
    "\r\nInput ended before an acceptable answer was given - program stopped\r\n";

}  // namespace coax::dialogue
