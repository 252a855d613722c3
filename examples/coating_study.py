"""The coated fibre's interface radial stresses and the matrix's greatest hoop
stress against the coating's thickness, at two temperature changes.

A SiC fibre of 7 µm radius with a compliant coating in a titanium matrix of
20 µm outer radius, cooled and loaded by 100 MPa along the axis. The coating's
outer radius runs from 7.1 to 12 µm; the picture goes to the PNG file named
on the command line (coating_study.png without one):

    PYTHONPATH=build/default/python python3 examples/coating_study.py coating.png
"""

import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt
import numpy as np

import coaxstress as cx

FIBRE_RADIUS_UM = 7
COATING = cx.Material(axial_modulus_GPa="30", transverse_modulus_GPa="20", nu12="0.25",
                      nu13="0.2", axial_expansivity_per_MK="1",
                      transverse_expansivity_per_MK="10")
TEMPERATURE_CHANGES_K = ["-1000", "-800"]


def coated_fibre() -> cx.Problem:
    return cx.Problem(
        points=20,
        cylinders=[cx.Cylinder(outer_radius_um=str(FIBRE_RADIUS_UM), material="SiC"),
                   cx.Cylinder(outer_radius_um="8", material=COATING),
                   cx.Cylinder(outer_radius_um="20", material="Ti")],
        axial_stress_MPa="100")


def main(output: str) -> None:
    table = cx.study(coated_fibre(), vary={
        "loads.temperature_change_K": TEMPERATURE_CHANGES_K,
        "cylinder.2.outer_radius_um": {"from": "7.1", "to": "12", "count": 50}})
    figure, (interfaces, matrix) = plt.subplots(2, 1, sharex=True, figsize=(7, 7))
    for temperature, style in zip(TEMPERATURE_CHANGES_K, ("-", "--")):
        rows = table.texts["loads.temperature_change_K"] == temperature
        # The stresses are extended reals; matplotlib draws doubles.
        thickness = table["cylinder.2.outer_radius_um"][rows] - np.longdouble(FIBRE_RADIUS_UM)
        thickness = thickness.astype(float)
        label = f"ΔT = {temperature} K"
        interfaces.plot(thickness, table["interface_1_sigma_r_MPa"][rows].astype(float), style,
                        color="tab:blue", label=f"fibre/coating, {label}")
        interfaces.plot(thickness, table["interface_2_sigma_r_MPa"][rows].astype(float), style,
                        color="tab:orange", label=f"coating/matrix, {label}")
        matrix.plot(thickness, table["cylinder_3_sigma_theta_max_MPa"][rows].astype(float),
                    style, color="tab:green", label=label)
    interfaces.set_ylabel("interface radial stress (MPa)")
    interfaces.set_title("SiC fibre (7 µm) with a compliant coating in Ti (20 µm), 100 MPa axial")
    matrix.set_ylabel("greatest hoop stress in the matrix (MPa)")
    matrix.set_xlabel("coating thickness (µm)")
    for axes in (interfaces, matrix):
        axes.axhline(0, color="grey", linewidth=0.5)
        axes.grid(True, alpha=0.3)
        axes.legend(fontsize="small")
    figure.tight_layout()
    figure.savefig(output, dpi=100)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "coating_study.png")
