// Console text that many transcripts share.
#pragma once

#include <string>

namespace coax::testing {

// The eight banner lines every run starts with, byte for byte.
inline const std::string bannerTranscript =
    "Stress distributions in a set of Coaxial Cylinders\r\n"
    "coaxstress - thermal and applied stresses in coaxial cylinders\r\n"
    "Generalised plane strain, 2 to 10 cylinders, 80-bit arithmetic\r\n"
    "Results are written as radius (microns) against stress (MPa)\r\n"
    "\r\n"
    "Stresses from differential thermal contraction and/or from axial & radial applied stress\r\n"
    "System is transversely isotropic\r\n"
    "\r\n";

}  // namespace coax::testing
