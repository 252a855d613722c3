"""The published cases of docs/verification.md: each is run through coaxstudy
(or the package) and compared with its closed form, evaluated here in
40-digit decimal arithmetic from the same decimal inputs and sharing nothing
with the programs, within the tolerance the document states; and the
document's tables are the ones these runs give today.

After a change that moves a figure, rewrite the tables with

    COAXSTUDY=build/default/coaxstudy COAXSTRESS=build/default/coaxstress \
    COAX_SOURCE_DIR=. PYTHONPATH=build/default/python \
    /usr/bin/python3 tests/python/test_verification.py --write
"""

from __future__ import annotations

import re
import sys
import tempfile
from dataclasses import dataclass, field
from decimal import Decimal, getcontext
from pathlib import Path
from typing import Callable

import pytest

from coax_support import SOURCE_DIR, csv_rows, run_coaxstudy

getcontext().prec = 40
D = Decimal
DOCUMENT = SOURCE_DIR / "docs" / "verification.md"


# ------------------------------------------------------ closed forms --

def compliances(Er, Et, Ez, nu_rt, nu_zr, nu_zt):
    """The compliance matrix in (r, theta, z) of a cylindrically orthotropic
    material; nu_ij is -eps_j/eps_i under a stress along i alone."""
    return [[1 / Er, -nu_rt / Er, -nu_zr / Ez],
            [-nu_rt / Er, 1 / Et, -nu_zt / Ez],
            [-nu_zr / Ez, -nu_zt / Ez, 1 / Ez]]


def isotropic(E, nu):
    return compliances(E, E, E, nu, nu, nu)


def inverse(matrix):
    """The inverse of a square matrix, by Gauss-Jordan elimination with
    partial pivoting, in the decimal context."""
    n = len(matrix)
    rows = [list(row) + [D(int(i == j)) for j in range(n)] for i, row in enumerate(matrix)]
    for k in range(n):
        pivot = max(range(k, n), key=lambda i: abs(rows[i][k]))
        rows[k], rows[pivot] = rows[pivot], rows[k]
        rows[k] = [value / rows[k][k] for value in rows[k]]
        for i in range(n):
            if i != k and rows[i][k] != 0:
                factor = rows[i][k]
                rows[i] = [a - factor * b for a, b in zip(rows[i], rows[k])]
    return [row[n:] for row in rows]


@dataclass
class Layer:
    """One cylinder of a layered tube: its outer radius, compliances (r,
    theta, z) and expansivities (r, theta, z, per K)."""

    outer: Decimal
    S: list
    alpha: list


def layered_tube(bore, layers, pressure, change, closed_ends=False):
    """Lekhnitskii's solution in each cylinder, joined by continuity of u and
    sigma_r, with sigma_r = -p at the bore, 0 outside and the axial force of
    free (or closed) ends: u = A r^k + B r^-k + K r with k = sqrt(C_tt/C_rr)
    and K r the particular solution of the thermal and axial-strain terms
    (none where C_rr = C_tt, as in an isotropic cylinder). Returns the
    stresses (sigma_r, sigma_theta, sigma_z) at radius r of cylinder i."""
    stiff = [inverse(layer.S) for layer in layers]

    def state(x, i, r):
        C, alpha = stiff[i], layers[i].alpha
        A, B, strain = x[2 * i], x[2 * i + 1], x[-1]
        beta = [sum(C[j][m] * alpha[m] for m in range(3)) * change for j in range(3)]
        k = (C[1][1] / C[0][0]).sqrt()
        c_r, c_t = C[0][2] * strain - beta[0], C[1][2] * strain - beta[1]
        if C[0][0] == C[1][1]:
            assert C[0][2] == C[1][2] and beta[0] == beta[1]
            K = D(0)
        else:
            K = (c_r - c_t) / (C[1][1] - C[0][0])
        radial = k * A * r ** (k - 1) - k * B * r ** (-k - 1) + K
        hoop = A * r ** (k - 1) + B * r ** (-k - 1) + K
        stress = [C[j][0] * radial + C[j][1] * hoop + C[j][2] * strain - beta[j]
                  for j in range(3)]
        # the axial force of the cylinder over 2 pi, integrated term by term
        inner = bore if i == 0 else layers[i - 1].outer
        outer = layers[i].outer
        log_or_power = ((outer / inner).ln() if k == 1
                        else (outer ** (1 - k) - inner ** (1 - k)) / (1 - k))
        force = (A * (C[2][0] * k + C[2][1]) * (outer ** (k + 1) - inner ** (k + 1)) / (k + 1)
                 + B * (C[2][1] - C[2][0] * k) * log_or_power
                 + (K * (C[2][0] + C[2][1]) + C[2][2] * strain - beta[2])
                 * (outer ** 2 - inner ** 2) / 2)
        return stress, A * r ** k + B * r ** -k + K * r, force

    def residuals(x):
        equations = [state(x, 0, bore)[0][0] + pressure]
        for i in range(len(layers) - 1):
            r = layers[i].outer
            (inside, u_inside, _), (outside, u_outside, _) = state(x, i, r), state(x, i + 1, r)
            equations += [u_inside - u_outside, inside[0] - outside[0]]
        equations.append(state(x, len(layers) - 1, layers[-1].outer)[0][0])
        caps = pressure * bore ** 2 / 2 if closed_ends else 0
        equations.append(sum(state(x, i, layers[i].outer)[2] for i in range(len(layers))) - caps)
        return equations

    # The equations are affine in the unknowns: their matrix column by column.
    size = 2 * len(layers) + 1
    zero = [D(0)] * size
    constant = residuals(zero)
    columns = [[a - b for a, b in zip(residuals([D(int(i == j)) for i in range(size)]),
                                      constant)] for j in range(size)]
    matrix = [[columns[j][i] for j in range(size)] for i in range(size)]
    solved = inverse(matrix)
    x = [-sum(solved[i][j] * constant[j] for j in range(size)) for i in range(size)]
    return lambda i, r: state(x, i, r)[0]


def lame(a, b, p, r):
    """Lame's thick tube under an internal pressure p: sigma_r, sigma_theta."""
    A, B = p * a ** 2 / (b ** 2 - a ** 2), p * a ** 2 * b ** 2 / (b ** 2 - a ** 2)
    return A - B / r ** 2, A + B / r ** 2


def reduced(S):
    """The plane-strain (reduced) compliances beta_ij = S_ij - S_i3 S_j3 / S_33."""
    return [[S[i][j] - S[i][2] * S[j][2] / S[2][2] for j in range(2)] for i in range(2)]


# ------------------------------------------------------------ cases --

@dataclass
class Row:
    quantity: str
    program: Decimal
    expected: Decimal
    target: Decimal | None = None  # a published figure, where there is one


@dataclass
class Case:
    """A case as the document shows it: the input, a table of rows and the
    tolerance, |program - closed form| <= tolerance * scale."""

    name: str
    input_text: str
    input_language: str
    rows: list
    scale: Decimal
    tolerance: Decimal
    digits: int = 7
    target_tolerance: Decimal | None = None  # relative, to the report's own figures
    notes: list = field(default_factory=list)
    relative: bool = False  # the scale is each row's own closed form


def run_study(text: str, directory: Path):
    directory.mkdir(parents=True, exist_ok=True)
    (directory / "study.toml").write_text(text)
    done = run_coaxstudy(["study.toml", "-o", "summary.csv", "--profiles", "profiles.csv"],
                         directory)
    assert done.returncode == 0, done.stderr.decode()
    assert done.stderr == b"", done.stderr.decode()
    summary = csv_rows((directory / "summary.csv").read_bytes())
    assert all(row["outcome"] == "complete" for row in summary)
    profiles = {(int(row["variant"]), int(row["cylinder"]), int(row["point"])): row
                for row in csv_rows((directory / "profiles.csv").read_bytes())}
    return summary, profiles


def isotropic_keys(E: str, nu: str, alpha: str) -> dict:
    """A typed-in isotropic material as the six keys of a study file."""
    return {"axial_modulus_GPa": E, "transverse_modulus_GPa": E, "nu12": nu, "nu13": nu,
            "axial_expansivity_per_MK": alpha, "transverse_expansivity_per_MK": alpha}


def cylinder(radius_um: str, keys: dict, comment: str = "") -> str:
    """A [[cylinder]] table; a key's value may carry its own comment."""
    lines = [f"{'[[cylinder]]':<37} # {comment}" if comment else "[[cylinder]]",
             f"outer_radius_um = {radius_um}"]
    lines += [f"{key} = {value}" for key, value in keys.items()]
    return "\n".join(lines) + "\n"


WRAPPED = """\
points = 4
bore_radius_um = 23000                # 23 mm

[loads]
internal_pressure_MPa = 200           # open ends: no axial force

""" + cylinder("25000", isotropic_keys("210", "0.3", "20"), "the steel tube, 23 to 25 mm") + """
""" + cylinder("27000", {
    "radial_modulus_GPa": "5", "hoop_modulus_GPa": "130                # along the fibres",
    "axial_modulus_GPa": "5", "nu_r_theta": "{minor}     # 0.25 * 5/130", "nu_z_r": "0.25",
    "nu_z_theta": "{minor}     # 0.25 * 5/130", "radial_expansivity_per_MK": "20",
    "hoop_expansivity_per_MK": "3", "axial_expansivity_per_MK": "20"},
    "the hoop-wound layer, 25 to 27 mm") + """
[vary]
"loads.temperature_change_K" = [0, 130]
"""
MINOR = "0.009615384615384615384615384615"
# The published hoop stresses at 23 mm, 25 mm (steel), 25 mm (wound), 27 mm.
WRAPPED_TARGETS = {"0": ("1565.3", "1429.7", "874.7", "759.1"),
                   "130": ("1381.0", "1259.6", "1056.0", "936.1")}


def wrapped_cylinder(directory: Path) -> Case:
    text = WRAPPED.format(minor=MINOR)
    summary, profiles = run_study(text, directory)
    steel = isotropic(D(210000), D("0.3"))
    wound = compliances(D(5000), D(130000), D(5000), D(MINOR), D("0.25"), D(MINOR))
    rows = []
    for variant, row in enumerate(summary, start=1):
        change = row["loads.temperature_change_K"]
        solution = layered_tube(D(23), [Layer(D(25), steel, [D("2e-5")] * 3),
                                        Layer(D(27), wound, [D("2e-5"), D("3e-6"), D("2e-5")])],
                                D(200), D(change))
        program = [row["bore_sigma_theta_MPa"], row["interface_1_sigma_theta_inner_MPa"],
                   row["interface_1_sigma_theta_outer_MPa"],
                   profiles[(variant, 2, 4)]["sigma_theta_MPa"]]
        places = [(0, D(23), "23 mm"), (0, D(25), "25 mm, steel"), (1, D(25), "25 mm, wound"),
                  (1, D(27), "27 mm")]
        for (layer, r, where), text_value, target in zip(places, program,
                                                         WRAPPED_TARGETS[change]):
            rows.append(Row(f"σθ at {where}, ΔT = {change} K", D(text_value),
                            solution(layer, r)[1], D(target)))
    return Case("wrapped-cylinder", text, "toml", rows, D(200), D("1e-15"),
                target_tolerance=D("0.001"))


STEEL = isotropic_keys("200", "0.3", "12")
LAME = """\
points = 10
bore_radius_um = 50000                # a = 50 mm

[loads]
internal_pressure_MPa = 100
closed_ends = false                   # and a second run with true

""" + cylinder("80000", STEEL, "a steel tube to b = 100 mm, in two cylinders") + "\n" + cylinder(
    "100000", STEEL)


def lame_tube(directory: Path) -> Case:
    a, b, p, E, nu = D(50), D(100), D(100), D(200000), D("0.3")
    rows = []
    for closed in (False, True):
        ends = "closed ends" if closed else "open ends"
        text = LAME.replace("closed_ends = false", f"closed_ends = {str(closed).lower()}")
        [row], profiles = run_study(text, directory / ends.replace(" ", "-"))
        axial = p * a ** 2 / (b ** 2 - a ** 2) if closed else D(0)
        radial_a, hoop_a = lame(a, b, p, a)
        radial_b, hoop_b = lame(a, b, p, b)
        radial_m, hoop_m = lame(a, b, p, D(80))
        strain = (axial - nu * (radial_a + hoop_a)) / E  # sigma_r + sigma_theta is constant
        bore_u = a * (hoop_a - nu * (radial_a + axial)) / E * 1000  # mm to um
        outer = profiles[(1, 2, 10)]
        rows += [
            Row(f"σθ at a, {ends}", D(row["bore_sigma_theta_MPa"]), hoop_a),
            Row(f"σθ at 80 mm, {ends}", D(row["interface_1_sigma_theta_outer_MPa"]), hoop_m),
            Row(f"σr at 80 mm, {ends}", D(row["interface_1_sigma_r_MPa"]), radial_m),
            Row(f"σθ at b, {ends}", D(outer["sigma_theta_MPa"]), hoop_b),
            Row(f"σr at b, {ends}", D(outer["sigma_r_MPa"]), radial_b),
            Row(f"σz, {ends}", D(row["bore_sigma_z_MPa"]), axial),
            Row(f"εz × 10⁶, {ends}", D(row["axial_strain"]) * 10 ** 6, strain * 10 ** 6),
            Row(f"u at a (µm), {ends}", D(row["bore_displacement_um"]), bore_u),
        ]
    return Case("lame-tube", LAME, "toml", rows, D(100), D("1e-15"))


SHRINK_FIT = """\
points = 10
bore_radius_um = 20000                # a = 20 mm

[loads]
axial_strain = 0                      # plane strain

""" + cylinder("40000", {
    **isotropic_keys("70", "0.33", "23"),
    "misfit_strain_transverse": "0.0005     # free, 0.02 mm larger in radius: the interference"},
    "an aluminium alloy tube to b = 40 mm") + "\n" + cylinder(
    "80000", STEEL, "a steel tube to c = 80 mm")


def shrink_fit(directory: Path) -> Case:
    [row], profiles = run_study(SHRINK_FIT, directory)
    a, b, c, misfit = D(20), D(40), D(80), D("0.0005")

    def plane_strain(E, nu):  # the plane-stress formulas take E/(1 - nu^2), nu/(1 - nu)
        return E / (1 - nu ** 2), nu / (1 - nu)

    (E_i, nu_i), (E_o, nu_o) = plane_strain(D(70000), D("0.33")), plane_strain(D(200000), D("0.3"))
    interference = misfit * b
    pressure = interference / b / ((c ** 2 + b ** 2) / (c ** 2 - b ** 2) / E_o + nu_o / E_o
                                   + (b ** 2 + a ** 2) / (b ** 2 - a ** 2) / E_i - nu_i / E_i)
    hoop_inner_a = -2 * pressure * b ** 2 / (b ** 2 - a ** 2)
    hoop_inner_b = -pressure * (b ** 2 + a ** 2) / (b ** 2 - a ** 2)
    hoop_outer_b = pressure * (c ** 2 + b ** 2) / (c ** 2 - b ** 2)
    hoop_outer_c = 2 * pressure * b ** 2 / (c ** 2 - b ** 2)
    outside = profiles[(1, 2, 10)]
    rows = [
        Row("σr at b: −p", D(row["interface_1_sigma_r_MPa"]), -pressure),
        Row("σθ at a, inner tube", D(row["bore_sigma_theta_MPa"]), hoop_inner_a),
        Row("σθ at b, inner tube", D(row["interface_1_sigma_theta_inner_MPa"]), hoop_inner_b),
        Row("σθ at b, outer tube", D(row["interface_1_sigma_theta_outer_MPa"]), hoop_outer_b),
        Row("σθ at c, outer tube", D(outside["sigma_theta_MPa"]), hoop_outer_c),
        Row("σz, inner tube: ν·(σr + σθ)", D(row["interface_1_sigma_z_inner_MPa"]),
            D("0.33") * (hoop_inner_b - pressure)),
        Row("σz, outer tube: ν·(σr + σθ)", D(row["interface_1_sigma_z_outer_MPa"]),
            D("0.3") * (hoop_outer_b - pressure)),
    ]
    return Case("shrink-fit", SHRINK_FIT, "toml", rows, pressure, D("1e-15"))


def lekhnitskii_k(S) -> Decimal:
    """k = sqrt(beta_rr / beta_tt), the reduced compliances of plane strain."""
    beta = reduced(S)
    return (beta[0][0] / beta[1][1]).sqrt()


def axial_stress(S, radial, hoop) -> Decimal:
    """sigma_z of plane strain: eps_z = 0."""
    return -(S[2][0] * radial + S[2][1] * hoop) / S[2][2]


WOUND_KEYS = {"radial_modulus_GPa": "9", "hoop_modulus_GPa": "135", "axial_modulus_GPa": "9",
              "nu_r_theta": "0.02", "nu_z_r": "0.45", "nu_z_theta": "0.02",
              "radial_expansivity_per_MK": "30", "hoop_expansivity_per_MK": "-0.3",
              "axial_expansivity_per_MK": "30"}
ORTHOTROPIC_TUBE = """\
points = 10
bore_radius_um = 50000                # a = 50 mm

[loads]
internal_pressure_MPa = 100
axial_strain = 0                      # plane strain

""" + cylinder("60000", WOUND_KEYS, "a hoop-wound carbon/epoxy tube to b = 70 mm, in two") + (
    "\n" + cylinder("70000", WOUND_KEYS))
WOUND = (D(9000), D(135000), D(9000), D("0.02"), D("0.45"), D("0.02"))


def lekhnitskii_tube(directory: Path) -> Case:
    _, profiles = run_study(ORTHOTROPIC_TUBE, directory)
    S = compliances(*WOUND)
    a, b, p, k = D(50), D(70), D(100), lekhnitskii_k(S)
    c = a / b
    factor = p * c ** (k + 1) / (1 - c ** (2 * k))
    rows = []
    for cylinder, point, r in ((1, 0, D(50)), (1, 5, D(55)), (2, 0, D(60)), (2, 5, D(65)),
                               (2, 10, D(70))):
        radial = factor * ((r / b) ** (k - 1) - (b / r) ** (k + 1))
        hoop = factor * k * ((r / b) ** (k - 1) + (b / r) ** (k + 1))
        at = profiles[(1, cylinder, point)]
        rows += [Row(f"σr at {r} mm", D(at["sigma_r_MPa"]), radial),
                 Row(f"σθ at {r} mm", D(at["sigma_theta_MPa"]), hoop),
                 Row(f"σz at {r} mm", D(at["sigma_z_MPa"]), axial_stress(S, radial, hoop))]
    return Case("lekhnitskii-tube", ORTHOTROPIC_TUBE, "toml", rows, p, D("1e-14"),
                notes=[f"k = {k:.10f}"])


TEXTURED_KEYS = {"radial_modulus_GPa": "200", "hoop_modulus_GPa": "20",
                 "axial_modulus_GPa": "300", "nu_r_theta": "0.3", "nu_z_r": "0.2",
                 "nu_z_theta": "0.2", "radial_expansivity_per_MK": "5",
                 "hoop_expansivity_per_MK": "5", "axial_expansivity_per_MK": "-1"}
ORTHOTROPIC_ROD = """\
points = 4

[loads]
radial_stress_MPa = -100              # an outside pressure of 100 MPa
axial_strain = 0                      # plane strain

""" + cylinder("2", TEXTURED_KEYS, "a radially textured carbon rod of 5 um, in two") + "\n" + (
    cylinder("5", TEXTURED_KEYS)) + """
[vary]                                # and the same rod stiffer around than across
"cylinder.1.hoop_modulus_GPa" = [20, 400]
"cylinder.2.hoop_modulus_GPa" = [20, 400]
"""


def lekhnitskii_rod(directory: Path) -> Case:
    summary, profiles = run_study(ORTHOTROPIC_ROD, directory)
    b, p = D(5), D(100)
    rows, notes = [], []
    for variant, row in enumerate(summary, start=1):
        hoop_modulus = row["cylinder.1.hoop_modulus_GPa"]
        if row["cylinder.2.hoop_modulus_GPa"] != hoop_modulus:
            continue
        S = compliances(D(200000), D(hoop_modulus) * 1000, D(300000), D("0.3"), D("0.2"),
                        D("0.2"))
        k = lekhnitskii_k(S)
        notes.append(f"k = {k:.10f} with E_θ = {hoop_modulus} GPa")
        for cylinder, point, r in ((1, 0, D(0)), (1, 2, D(1)), (2, 0, D(2)), (2, 4, D(5))):
            power = (r / b) ** (k - 1) if r != 0 else (D("Infinity") if k < 1 else D(0))
            radial, hoop = -p * power, -p * k * power
            at = profiles[(variant, cylinder, point)]
            where = f"{r} µm, E_θ = {hoop_modulus} GPa"
            rows += [Row(f"σr at {where}", D(at["sigma_r_MPa"]), radial),
                     Row(f"σθ at {where}", D(at["sigma_theta_MPa"]), hoop)]
    return Case("lekhnitskii-rod", ORTHOTROPIC_ROD, "toml", rows, p, D("1e-14"), notes=notes)


COMPOSITE_CYLINDER = """\
import coaxstress as cx

fibre_in_matrix = cx.Problem(points=10, cylinders=[
    cx.Cylinder(outer_radius_um="50", material="SiC"),   # E 400 GPa, nu 0.19, alpha 4.34
    cx.Cylinder(outer_radius_um="100", material="Ti")])  # E 120.2 GPa, nu 0.361, alpha 8.9
table = cx.study(fibre_in_matrix, vary={"cylinder.1.outer_radius_um": ["50", "60", "70"]})
"""


def exact(value) -> Decimal:
    numerator, denominator = value.as_integer_ratio()
    return D(numerator) / D(denominator)


def composite_cylinder(directory: Path) -> Case:
    namespace: dict = {}
    exec(COMPOSITE_CYLINDER, namespace)
    table = namespace["table"]
    assert list(table["outcome"]) == ["complete"] * 3
    E_f, nu_f, alpha_f = D(400), D("0.19"), D("4.34")
    E_m, nu_m, alpha_m = D("120.2"), D("0.361"), D("8.9")

    def moduli(E, nu):  # plane-strain bulk, shear and bulk modulus
        return E / (2 * (1 + nu) * (1 - 2 * nu)), E / (2 * (1 + nu)), E / (3 * (1 - 2 * nu))

    (k_f, _, K_f), (k_m, G_m, K_m) = moduli(E_f, nu_f), moduli(E_m, nu_m)
    rows = []
    for i, radius in enumerate(table.texts["cylinder.1.outer_radius_um"]):
        V_f = (D(radius) / 100) ** 2
        V_m = 1 - V_f
        denominator = V_f / k_m + V_m / k_f + 1 / G_m
        E_L = E_f * V_f + E_m * V_m + 4 * V_f * V_m * (nu_f - nu_m) ** 2 / denominator
        nu_L = nu_f * V_f + nu_m * V_m + (V_f * V_m * (nu_f - nu_m) * (1 / k_m - 1 / k_f)
                                          / denominator)
        k_T = k_m + V_f / (1 / (k_f - k_m) + V_m / (k_m + G_m))
        mean = V_f * alpha_f + V_m * alpha_m
        levin = (alpha_f - alpha_m) / (1 / K_f - 1 / K_m)
        inverse_bulk = V_f / K_f + V_m / K_m
        alpha_L = mean + levin * (3 * (1 - 2 * nu_L) / E_L - inverse_bulk)
        alpha_T = mean + levin * (3 / (2 * k_T) - 3 * nu_L * (1 - 2 * nu_L) / E_L - inverse_bulk)
        where = f"V_f = {V_f}"
        for name, quantity, expected in (
                ("E_L (GPa)", "effective_axial_modulus_GPa", E_L),
                ("α_L (10⁻⁶/K)", "effective_axial_expansivity_per_MK", alpha_L),
                ("α_T (10⁻⁶/K)", "effective_transverse_expansivity_per_MK", alpha_T)):
            rows.append(Row(f"{name}, {where}", exact(table[quantity][i]), expected))
    return Case("composite-cylinder", COMPOSITE_CYLINDER, "python", rows, D(1), D("1e-15"),
                relative=True)


CASES: list[Callable[[Path], Case]] = [wrapped_cylinder, lame_tube, shrink_fit,
                                       lekhnitskii_tube, lekhnitskii_rod, composite_cylinder]


# ---------------------------------------------------------- the document --

def fixed(value: Decimal, digits: int) -> str:
    if value.is_infinite():
        return "−∞" if value < 0 else "∞"
    text = f"{value:.{digits}f}"
    return text[1:] if re.fullmatch(r"-0\.0*", text) else text.replace("-", "−")


def bound(value: Decimal) -> str:
    """A relative difference as the power of ten above it; below 1e-17, a
    hundred units of the 80-bit rounding, the last bits of a build are not
    shown."""
    exponent = value.adjusted() + 1 if value != 0 else -17
    return f"< 1e{max(exponent, -17)}" if exponent < 0 else f"{value:.1e}"


def difference(row: Row, case: Case) -> Decimal:
    if row.expected.is_infinite() or row.program.is_infinite():
        return D(0) if row.program == row.expected else D("Infinity")
    return abs(row.program - row.expected) / (abs(row.expected) if case.relative else case.scale)


def markdown(case: Case) -> str:
    lines = [f"```{case.input_language}", case.input_text.rstrip("\n"), "```", ""]
    if case.target_tolerance is None:
        lines += ["| Quantity | Closed form | Program | Difference |", "|---|---:|---:|---:|"]
        lines += [f"| {row.quantity} | {fixed(row.expected, case.digits)} | "
                  f"{fixed(row.program, case.digits)} | {bound(difference(row, case))} |"
                  for row in case.rows]
    else:
        lines += ["| Quantity | Published | Closed form | Program | Program − published | "
                  "Difference from the closed form |", "|---|---:|---:|---:|---:|---:|"]
        lines += [f"| {row.quantity} | {row.target} | {fixed(row.expected, case.digits)} | "
                  f"{fixed(row.program, case.digits)} | "
                  f"{fixed(row.program - row.target, 2)} "
                  f"({fixed(100 * (row.program - row.target) / row.target, 3)} %) | "
                  f"{bound(difference(row, case))} |" for row in case.rows]
    if case.notes:
        lines += ["", "; ".join(case.notes) + "."]
    return "\n".join(lines) + "\n"


def begin_marker(name: str) -> str:
    return f"<!-- verification {name}: written by tests/python/test_verification.py -->\n"


def end_marker(name: str) -> str:
    return f"<!-- end of verification {name} -->\n"


def between(text: str, name: str) -> str | None:
    start, stop = text.find(begin_marker(name)), text.find(end_marker(name))
    if start < 0 or stop < start:
        return None
    return text[start + len(begin_marker(name)):stop]


# ------------------------------------------------------------------ tests --

@pytest.fixture(scope="module")
def cases(tmp_path_factory) -> dict:
    directory = tmp_path_factory.mktemp("verification")
    return {case.name: case for case in (make(directory / make.__name__) for make in CASES)}


@pytest.mark.parametrize("name", [make.__name__.replace("_", "-") for make in CASES])
def test_the_program_gives_the_closed_form(cases, name):
    case = cases[name]
    for row in case.rows:
        assert difference(row, case) <= case.tolerance, (row, difference(row, case))
        if case.target_tolerance is not None:
            off = abs(row.program - row.target) / row.target
            assert off <= case.target_tolerance, (row, off)


def test_the_document_shows_what_the_program_gives(cases):
    text = DOCUMENT.read_text(encoding="utf-8")
    for name, case in cases.items():
        assert between(text, name) == markdown(case), (
            f"docs/verification.md: the {name} block is not what the program gives today; "
            "rewrite it as this file's docstring says")


def write_document() -> None:
    text = DOCUMENT.read_text(encoding="utf-8")
    with tempfile.TemporaryDirectory() as directory:
        for make in CASES:
            case = make(Path(directory) / make.__name__)
            old = between(text, case.name)
            assert old is not None, f"docs/verification.md has no block {case.name}"
            text = text.replace(begin_marker(case.name) + old + end_marker(case.name),
                                begin_marker(case.name) + markdown(case) + end_marker(case.name))
    DOCUMENT.write_text(text, encoding="utf-8")


if __name__ == "__main__" and sys.argv[1:] == ["--write"]:
    write_document()
