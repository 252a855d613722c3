#include "app/run_program.h"
#include "textio/text_writer.h"

namespace coax {

void showBanner(TextSink& out) {
  static constexpr std::string_view lines[] = {
      "Stress distributions in a set of Coaxial Cylinders",
      "coaxstress - thermal and applied stresses in coaxial cylinders",
      "Generalised plane strain, 2 to 10 cylinders, 80-bit arithmetic",
      "Results are written as radius (microns) against stress (MPa)",
      "",
      "Stresses from differential thermal contraction and/or from axial & radial applied stress",
      "System is transversely isotropic",
      "",
  };
  for (std::string_view line : lines) {
    writeText(out, line);
    writeLineEnd(out);
  }
}

}  // namespace coax
