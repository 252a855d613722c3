"""coaxstudy and the package against the numpy script an engineer writes instead.

The script solves the equations of the README in float64, batched over the
variants: each variant's matrix is built once and solved by np.linalg.solve
for three right-hand sides at once (the load case, a unit temperature change
and a unit axial stress, the last two giving the effective properties), and
every summary column is worked out from the solutions. It is first checked
against coaxstudy on smaller grids of the same studies (every entry within
1e-9 of its column's largest magnitude, a stress column's at least a millionth
of the study's largest stress), then timed beside coaxstudy and the
package on the two studies of coaxstudybench:

- 2 cylinders: the default system, 10 points, 100 x 40 x 100 loads (400 000 variants);
- 10 cylinders: SiC and Ti alternating, 30 points, 400 radii x 100 temperature
  changes (40 000 variants, every one a new geometry).

It prints the ratios of the targets, each from one run of this script:

- study(threads=1) with no text against the script without text;
- coaxstudy -j 1 writing its CSV against the script with np.savetxt;
- coaxstudy -j N over -j 1 to /dev/null, on a quiet machine and beside N
  spinning processes at nice 19 that the script starts itself (the runs of
  both taken in turn, once the tables written before are on the disk);

and beside the last two, what the machine gives at that time: N one-thread
coaxstudy processes of about 1/N of the study each, all at once, against one
of them alone (N times its time over theirs), which no number of threads in
one process can pass.

Not a test: run it by hand, on a machine otherwise quiet.

    cmake --build --preset default
    PYTHONPATH=build/default/python /usr/bin/python3 bench/float64_peer.py build/default
"""

import argparse
import csv
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

import coaxstress as cx

TWO_CYLINDERS = 'two'
TEN_CYLINDERS = 'ten'
VARIANTS = {TWO_CYLINDERS: 400000, TEN_CYLINDERS: 40000}


def two_cylinder_study(counts=(100, 40, 100)):
    t, a, r = counts
    return ('points = 10\ndefault = true\n[vary]\n'
            f'"loads.temperature_change_K" = {{ from = -1500, to = 0, count = {t} }}\n'
            f'"loads.axial_stress_MPa" = {{ from = 0, to = 500, count = {a} }}\n'
            f'"loads.radial_stress_MPa" = {{ from = -100, to = 100, count = {r} }}\n')


def ten_cylinder_study(counts=(400, 100)):
    radii, temperatures = counts
    text = 'points = 30\n[loads]\naxial_stress_MPa = 50\n'
    for c in range(1, 11):
        text += f'[[cylinder]]\nouter_radius_um = {5 * c}\nmaterial = "{"A" if c % 2 else "F"}"\n'
    return text + ('[vary]\n'
                   f'"cylinder.3.outer_radius_um" = {{ from = 10.5, to = 19.5, count = {radii} }}\n'
                   f'"loads.temperature_change_K" = {{ from = -1000, to = 0, count = {temperatures} }}\n')


# ------------------------------------------------------------- the script --

def material(letter):
    """A library material's six constants in SI units, as float64."""
    row = next(m for m in cx.library if m.letter == letter)
    return (float(row.axial_modulus_GPa) * 1e9, float(row.transverse_modulus_GPa) * 1e9,
            float(row.nu12), float(row.nu13),
            float(row.axial_expansivity_per_MK) * 1e-6,
            float(row.transverse_expansivity_per_MK) * 1e-6)


class Grid:
    """Every variant of a study as arrays: the radii (variants x N, metres),
    one material per cylinder, the loads (variants x 3: K, Pa, Pa), the points."""

    def __init__(self, radii_um, materials, loads, points, inputs):
        self.radii = np.asarray(radii_um, dtype=np.float64) * 1e-6
        self.materials = [material(letter) for letter in materials]
        self.loads = np.asarray(loads, dtype=np.float64) * np.array([1.0, 1e6, 1e6])
        self.points = points
        self.inputs = inputs  # the varied inputs, variants x keys, as the table writes them


def two_cylinder_grid(counts=(100, 40, 100)):
    t, a, r = counts
    temperature, axial, radial = np.meshgrid(np.linspace(-1500, 0, t), np.linspace(0, 500, a),
                                             np.linspace(-100, 100, r), indexing='ij')
    loads = np.stack([temperature.ravel(), axial.ravel(), radial.ravel()], axis=1)
    radii = np.broadcast_to(np.array([15.0, 75.0]), (len(loads), 2))
    return Grid(radii, "GA", loads, 10, loads)


def ten_cylinder_grid(counts=(400, 100)):
    radii_count, temperature_count = counts
    third, temperature = np.meshgrid(np.linspace(10.5, 19.5, radii_count),
                                     np.linspace(-1000, 0, temperature_count), indexing='ij')
    variants = third.size
    radii = np.tile(np.arange(1, 11) * 5.0, (variants, 1))
    radii[:, 2] = third.ravel()
    loads = np.stack([temperature.ravel(), np.full(variants, 50.0), np.zeros(variants)], axis=1)
    inputs = np.stack([third.ravel(), temperature.ravel()], axis=1)
    return Grid(radii, "AFAFAFAFAF", loads, 30, inputs)


def layer_constants(ea, et, nu12, nu13, alpha_a, alpha_t):
    g = nu13 * nu13 * et / ea
    o = 1.0 / ((1.0 - g) * (1.0 - g) - (nu12 + g) * (nu12 + g))
    c11 = (ea - et * nu13 * nu13) * et * o / ea
    c12 = (ea * nu12 + et * nu13 * nu13) * et * o / ea
    c13 = et * nu13 * (nu12 + 1.0) * o
    c33 = (1.0 - nu12 * nu12) * ea * o
    beta_r = (c11 + c12) * alpha_t + c13 * alpha_a
    beta_z = 2.0 * c13 * alpha_t + c33 * alpha_a
    return c11, c12, c13, c33, beta_r, beta_z


def solve(grid):
    """The unknowns a[1..N], b[2..N] and the axial strain of every variant for
    the three right-hand sides: variants x 2N x 3."""
    variants, n = grid.radii.shape
    constants = [layer_constants(*m) for m in grid.materials]
    r = grid.radii
    a_col = lambda k: k - 1            # noqa: E731 (cylinders from 1)
    b_col = lambda k: n + k - 2        # noqa: E731 (k from 2)
    strain = 2 * n - 1
    matrix = np.zeros((variants, 2 * n, 2 * n))
    rhs = np.zeros((variants, 2 * n, 3))
    temperature = np.stack([grid.loads[:, 0], np.ones(variants), np.zeros(variants)], axis=1)
    axial = np.stack([grid.loads[:, 1], np.zeros(variants), np.full(variants, 1e6)], axis=1)
    radial = np.stack([grid.loads[:, 2], np.zeros(variants), np.zeros(variants)], axis=1)
    for k in range(1, n):  # the interfaces
        rk = r[:, k - 1]
        inner, outer = constants[k - 1], constants[k]
        row = k - 1  # displacement continuous
        matrix[:, row, a_col(k)] = rk
        matrix[:, row, a_col(k + 1)] = -rk
        if k > 1:
            matrix[:, row, b_col(k)] = 1.0 / rk
        matrix[:, row, b_col(k + 1)] = -1.0 / rk
        row = n + k - 1  # radial stress continuous
        matrix[:, row, a_col(k)] = inner[0] + inner[1]
        matrix[:, row, a_col(k + 1)] = -(outer[0] + outer[1])
        if k > 1:
            matrix[:, row, b_col(k)] = (inner[1] - inner[0]) / (rk * rk)
        matrix[:, row, b_col(k + 1)] = (outer[0] - outer[1]) / (rk * rk)
        matrix[:, row, strain] = inner[2] - outer[2]
        rhs[:, row, :] = (inner[4] - outer[4]) * temperature
    last = constants[n - 1]  # the outer surface
    rn = r[:, n - 1]
    matrix[:, n - 1, a_col(n)] = last[0] + last[1]
    matrix[:, n - 1, b_col(n)] = (last[1] - last[0]) / (rn * rn)
    matrix[:, n - 1, strain] = last[2]
    rhs[:, n - 1, :] = last[4] * temperature + radial
    force = axial * (rn * rn)[:, None]  # the axial force balance (over pi)
    for k in range(1, n + 1):
        c = constants[k - 1]
        inner_r = r[:, k - 2] if k > 1 else 0.0
        area = r[:, k - 1] ** 2 - inner_r ** 2
        matrix[:, strain, a_col(k)] = 2.0 * c[2] * area
        matrix[:, strain, strain] += c[3] * area
        force = force + (c[5] * area)[:, None] * temperature
    rhs[:, strain, :] = force
    return np.linalg.solve(matrix, rhs), constants


def quantities(grid):
    """Every summary column of every variant, by name, in column order."""
    solution, constants = solve(grid)
    variants, n = grid.radii.shape
    p = grid.points
    load = solution[:, :, 0]
    eps = load[:, 2 * n - 1]
    temperature = grid.loads[:, 0]

    def a_of(k, x=load):
        return x[:, k - 1]

    def b_of(k, x=load):
        return x[:, n + k - 2] if k > 1 else np.zeros(variants)

    sides = []  # each cylinder's stresses at its sample points, MPa: variants x (P+1)
    for k in range(1, n + 1):
        c11, c12, c13, c33, beta_r, beta_z = constants[k - 1]
        inner = grid.radii[:, k - 2] if k > 1 else np.zeros(variants)
        outer = grid.radii[:, k - 1]
        rho = inner[:, None] + np.arange(p + 1) * ((outer - inner) / p)[:, None]
        rho = np.where(rho == 0.0, 1e-7, rho)
        a, b = a_of(k)[:, None], b_of(k)[:, None]
        q = b / (rho * rho)
        common = c13 * eps[:, None] - beta_r * temperature[:, None]
        sr = (c11 * (a - q) + c12 * (a + q) + common) * 1e-6
        st = (c11 * (a + q) + c12 * (a - q) + common) * 1e-6
        sz = (2.0 * c13 * a + c33 * eps[:, None] - beta_z * temperature[:, None]) * 1e-6
        sides.append((sr, st, sz))
    rn = grid.radii[:, n - 1]
    columns = {"axial_strain": eps,
               "outer_displacement_um": (a_of(n) * rn + b_of(n) / rn) * 1e6}
    for k in range(1, n):
        inner, outer = sides[k - 1], sides[k]
        columns[f"interface_{k}_r_um"] = grid.radii[:, k - 1] * 1e6
        columns[f"interface_{k}_sigma_r_MPa"] = inner[0][:, -1]
        columns[f"interface_{k}_sigma_theta_inner_MPa"] = inner[1][:, -1]
        columns[f"interface_{k}_sigma_theta_outer_MPa"] = outer[1][:, 0]
        columns[f"interface_{k}_sigma_z_inner_MPa"] = inner[2][:, -1]
        columns[f"interface_{k}_sigma_z_outer_MPa"] = outer[2][:, 0]
    for k in range(1, n + 1):
        sr, st, sz = sides[k - 1]
        for name, s in (("r", sr), ("theta", st), ("z", sz)):
            columns[f"cylinder_{k}_sigma_{name}_min_MPa"] = s.min(axis=1)
            columns[f"cylinder_{k}_sigma_{name}_max_MPa"] = s.max(axis=1)
        mises = np.sqrt(((sr - st) ** 2 + (st - sz) ** 2 + (sz - sr) ** 2) / 2.0)
        columns[f"cylinder_{k}_von_mises_max_MPa"] = mises.max(axis=1)
        tresca = np.maximum(np.maximum(np.abs(sr - st), np.abs(st - sz)), np.abs(sz - sr))
        columns[f"cylinder_{k}_tresca_max_MPa"] = tresca.max(axis=1)
    unit_t, unit_a = solution[:, :, 1], solution[:, :, 2]
    columns["effective_axial_expansivity_per_MK"] = unit_t[:, 2 * n - 1] * 1e6
    columns["effective_transverse_expansivity_per_MK"] = (
        (a_of(n, unit_t) * rn + b_of(n, unit_t) / rn) / rn * 1e6)
    columns["effective_axial_modulus_GPa"] = 1e6 / unit_a[:, 2 * n - 1] / 1e9
    return columns


def save_table(grid, columns, path):
    variants = len(grid.loads)
    table = np.column_stack([np.arange(1, variants + 1), grid.inputs, *columns.values()])
    np.savetxt(path, table, fmt="%.17g", delimiter=",")


# --------------------------------------------------------------- the check --

def check(program, directory):
    """The script against coaxstudy on smaller grids of both studies: the
    worst difference of any entry, over the largest magnitude of its column."""
    cases = [(two_cylinder_study((10, 4, 10)), two_cylinder_grid((10, 4, 10))),
             (ten_cylinder_study((20, 10)), ten_cylinder_grid((20, 10)))]
    worst = 0.0
    for text, grid in cases:
        study = directory / "check.toml"
        study.write_text(text)
        subprocess.run([program, str(study), "-o", str(directory / "check.csv")], check=True)
        with open(directory / "check.csv", newline="") as table:
            rows = list(csv.reader(table))
        header, rows = rows[0], rows[1:]
        ours = quantities(grid)
        names = header[header.index("outcome") + 1:]
        if names != list(ours):
            sys.exit(f"the script's columns are not coaxstudy's: {list(ours)} against {names}")
        exact = {name: np.array([float(row[header.index(name)]) for row in rows])
                 for name in names}
        # A stress that is zero but for rounding (the radial stress at a free
        # surface) is compared on the scale of the study's stresses.
        stresses = max(np.max(np.abs(exact[name])) for name in names if name.endswith("_MPa"))
        for name in names:
            scale = np.max(np.abs(exact[name]))
            if name.endswith("_MPa"):
                scale = max(scale, 1e-6 * stresses)
            worst = max(worst, float(np.max(np.abs(ours[name] - exact[name])) / scale))
    if worst > 1e-9:
        sys.exit(f"the script is {worst:.2e} off coaxstudy: not the same equations")
    return worst


# ----------------------------------------------------------------- timing --

def best_of(repetitions, measure):
    return statistics.median(measure() for _ in range(repetitions))


def timed(action):
    start = time.perf_counter()
    action()
    return time.perf_counter() - start


def alternated(program, study, cores, repetitions):
    """The medians of -j 1 and -j cores runs to /dev/null, taken in turn (a
    few of the short -j cores runs after each -j 1 run), so that both see
    the machine as it is over the same seconds."""
    one, many = [], []
    for _ in range(repetitions):
        one.append(coaxstudy_seconds(program, study, 1, "/dev/null"))
        many.extend(coaxstudy_seconds(program, study, cores, "/dev/null") for _ in range(5))
    return statistics.median(one), statistics.median(many)


def coaxstudy_seconds(program, study, threads, output):
    return timed(lambda: subprocess.run([program, str(study), "-j", str(threads), "-o", output],
                                        check=True))


class SpinningLoad:
    """N processes that spin at nice 19 while the block runs."""

    def __init__(self, count):
        self.count = count
        self.processes = []

    def __enter__(self):
        spin = "import os\nos.nice(19)\nwhile True: pass\n"
        self.processes = [subprocess.Popen([sys.executable, "-c", spin])
                          for _ in range(self.count)]
        time.sleep(0.5)
        return self

    def __exit__(self, *exc):
        for process in self.processes:
            process.kill()
        for process in self.processes:
            process.wait()


def part_study(name, cores):
    """A study of about 1/cores of the variants of `name`: its slowest key cut."""
    if name == TWO_CYLINDERS:
        return two_cylinder_study((-(-100 // cores), 40, 100))
    return ten_cylinder_study((-(-400 // cores), 100))


def capacity(program, name, cores, directory, spinning):
    """What the machine gives `cores` independent one-thread processes: each
    runs about 1/cores of the study, all at once, against one of them alone;
    the ratio is the most that cores threads could give over one thread."""
    study = directory / f"{name}-part.toml"
    study.write_text(part_study(name, cores))

    def together():
        start = time.perf_counter()
        runs = [subprocess.Popen([program, str(study), "-j", "1", "-o", "/dev/null"])
                for _ in range(cores)]
        for run in runs:
            if run.wait() != 0:
                sys.exit("coaxstudy failed")
        return time.perf_counter() - start

    alone = coaxstudy_seconds(program, study, 1, "/dev/null")
    if spinning:
        with SpinningLoad(cores):
            at_once = together()
    else:
        at_once = together()
    return cores * alone / at_once


def measure(name, program, repetitions, cores, directory):
    study = directory / f"{name}.toml"
    study.write_text(two_cylinder_study() if name == TWO_CYLINDERS else ten_cylinder_study())
    grid = two_cylinder_grid() if name == TWO_CYLINDERS else ten_cylinder_grid()
    figures = {}
    figures["numpy, no text"] = best_of(repetitions, lambda: timed(lambda: quantities(grid)))
    figures["study(threads=1), no text"] = best_of(
        repetitions, lambda: timed(lambda: cx.study(str(study), threads=1)))
    csv_path = directory / "peer.csv"
    figures["numpy + savetxt"] = best_of(
        repetitions, lambda: timed(lambda: save_table(grid, quantities(grid), csv_path)))
    table = directory / f"{name}.csv"
    figures["coaxstudy -j 1, CSV"] = best_of(
        repetitions, lambda: coaxstudy_seconds(program, study, 1, str(table)))
    # The tables just written would otherwise go to the disk while the runs
    # below are timed, the system's writing threads taking cores from them.
    table.unlink()
    csv_path.unlink()
    os.sync()
    one, many = alternated(program, study, cores, repetitions)
    figures["coaxstudy -j 1, /dev/null"] = one
    figures[f"coaxstudy -j {cores}, /dev/null"] = many
    with SpinningLoad(cores):
        figures[f"coaxstudy -j {cores}, /dev/null, {cores} spinning"] = best_of(
            repetitions, lambda: coaxstudy_seconds(program, study, cores, "/dev/null"))
    figures["capacity"] = best_of(
        repetitions, lambda: capacity(program, name, cores, directory, False))
    figures["capacity, spinning"] = best_of(
        repetitions, lambda: capacity(program, name, cores, directory, True))
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", type=Path, help="the build tree with coaxstudy")
    parser.add_argument("--repetitions", type=int, default=3)
    options = parser.parse_args()
    program = str((options.build / "coaxstudy").resolve())
    cores = os.cpu_count()
    with tempfile.TemporaryDirectory() as scratch:
        directory = Path(scratch)
        worst = check(program, directory)
        print(f"the float64 script against coaxstudy: worst entry {worst:.2e} of its column")
        print(f"load average before: {os.getloadavg()[0]:.1f} on {cores} CPUs")
        results = {name: measure(name, program, options.repetitions, cores, directory)
                   for name in (TWO_CYLINDERS, TEN_CYLINDERS)}
    for name, figures in results.items():
        variants = VARIANTS[name]
        print(f"\n{name} cylinders, {variants} variants: seconds, variants per second")
        for what, seconds in figures.items():
            if what.startswith("capacity"):
                continue
            print(f"  {what:48} {seconds:8.3f} s {variants / seconds:12.0f} /s")
    print(f"\n{'target':64} {'2 cyl':>7} {'10 cyl':>7}")
    rows = [
        ("study(threads=1) / numpy, no text (at least 1)",
         lambda f: f["numpy, no text"] / f["study(threads=1), no text"]),
        ("coaxstudy -j 1 / numpy + savetxt, CSV (at least 3)",
         lambda f: f["numpy + savetxt"] / f["coaxstudy -j 1, CSV"]),
        (f"-j {cores} over -j 1, /dev/null, quiet (at least {0.8 * cores:.1f})",
         lambda f: f["coaxstudy -j 1, /dev/null"] / f[f"coaxstudy -j {cores}, /dev/null"]),
        (f"-j {cores} over -j 1, /dev/null, {cores} spinning (at least {0.5 * cores:.1f})",
         lambda f: f["coaxstudy -j 1, /dev/null"]
         / f[f"coaxstudy -j {cores}, /dev/null, {cores} spinning"]),
    ]
    for what, ratio in rows:
        print(f"{what:64} {ratio(results[TWO_CYLINDERS]):7.2f} {ratio(results[TEN_CYLINDERS]):7.2f}")
    print(f"\nwhat the machine gives {cores} one-thread processes of 1/{cores} of the study each, "
          "all at once (the most -j could give):")
    for what, key in (("quiet", "capacity"), (f"{cores} spinning", "capacity, spinning")):
        print(f"  {what:62} {results[TWO_CYLINDERS][key]:7.2f} {results[TEN_CYLINDERS][key]:7.2f}")
    print(f"load average after: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
