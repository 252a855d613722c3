"""Without the keys of processed coatings and tubes, every program gives the
dialogue's numbers: random textbook problems through the package, coaxstress
and coaxstudy end alike and agree bit for bit (the result files print the
package's arrays, coaxstudy's exact texts are its values), a `closed_ends =
false` changes no byte, and a new key written at its neutral value, which
takes the processed analysis, agrees within rounding."""

from __future__ import annotations

import random
from dataclasses import dataclass

import numpy as np
import pytest

import coaxstress as cx
from coax_support import (CONSTANT_KEYS, assert_same_reals, csv_rows, longdouble_or_nan,
                          result_field, result_file_fields, run_coaxstress, run_coaxstudy)

EXIT_CODES = {"complete": 0, "singular": 1, "division_by_zero": 200, "overflow": 205,
              "invalid_operation": 207}
LOAD_KEYS = ("temperature_change_K", "axial_stress_MPa", "radial_stress_MPa")
NAMES = {"A": "SiC", "C": "Mg-Li", "D": "Al", "F": "Ti", "G": "graphite", "K": "epoxy",
         "L": "rubber"}
# A temperature change whose analysis overflows: the dialogue and the package
# read it, a study file cannot hold it (a TOML number is a double).
BEYOND_DOUBLE = "1e4930"
LETTERS = {name: letter for letter, name in NAMES.items()}


@dataclass
class Textbook:
    """A problem as texts: a material is a letter, a library name or six texts."""

    points: int
    default: bool
    cylinders: list  # (radius text, material)
    loads: tuple

    def problem(self, neutral: dict | None = None) -> cx.Problem:
        loads = dict(zip(LOAD_KEYS, self.loads))
        if self.default:
            return cx.Problem.default(self.points, **loads)
        cylinders = []
        for k, (radius, material) in enumerate(self.cylinders, start=1):
            if not isinstance(material, str):
                material = cx.Material(**dict(zip(CONSTANT_KEYS, material)))
            own = (neutral or {}).get(k, {})
            cylinders.append(cx.Cylinder(radius, material, **own))
        return cx.Problem(self.points, cylinders, **loads)

    def answers(self) -> str:
        lines = [str(self.points), "Y" if self.default else "N"]
        if not self.default:
            lines.append(str(len(self.cylinders)))
            for radius, material in self.cylinders:
                lines.append(radius)
                if isinstance(material, str):
                    lines += ["Y", letter_of(material)]
                else:
                    lines += ["N", *material]
        return "\n".join([*lines, *self.loads, "run"]) + "\n"

    def study_file(self, cylinder_lines: dict | None = None, loads_lines: str = "") -> str:
        lines = [f"points = {self.points}"]
        if self.default:
            lines.append("default = true")
        lines.append("[loads]")
        lines += [f"{key} = {text}" for key, text in zip(LOAD_KEYS, self.loads)]
        lines += loads_lines.splitlines()
        for k, (radius, material) in enumerate(self.cylinders, start=1):
            lines += ["[[cylinder]]", f"outer_radius_um = {radius}"]
            lines += (cylinder_lines or {}).get(k, [])
            if isinstance(material, str):
                lines.append(f'material = "{material}"')
            else:
                lines += [f"{key} = {text}" for key, text in zip(CONSTANT_KEYS, material)]
        return "\n".join(lines) + "\n"


def letter_of(material: str) -> str:
    return LETTERS.get(material, material)


def decimal(rng: random.Random, low: int, high: int) -> str:
    whole = rng.randint(low, high)
    fraction = f"{whole}.{rng.randint(0, 999)}"
    scaled = f"{whole}.{rng.randint(0, 99)}e{rng.choice(['-1', '0', '+1'])}"
    return rng.choice([str(whole), fraction, scaled])


def random_textbook(rng: random.Random) -> Textbook:
    points = rng.choice([2, 3, rng.randint(2, 30), 30])
    loads = (rng.choice([decimal(rng, -1500, 500), "0"]) if rng.random() > 0.05 else BEYOND_DOUBLE,
             decimal(rng, -400, 400), rng.choice([decimal(rng, -100, 100), "0"]))
    if rng.random() < 0.15:
        return Textbook(points, True, [], loads)
    cylinders = []
    radius = 0
    for _ in range(rng.randint(2, 10)):
        radius += rng.randint(1, 40)
        text = f"{radius}.{rng.randint(0, 9)}"
        choice = rng.random()
        if choice < 0.35:
            material = rng.choice("ABCDEFGHIJKLabcdefghijkl")
        elif choice < 0.5:
            material = NAMES[rng.choice(sorted(NAMES))]
        else:
            modulus = "0" if rng.random() < 0.05 else decimal(rng, 1, 500)
            material = (modulus, decimal(rng, 1, 500), f"0.{rng.randint(5, 45):02d}",
                        f"0.{rng.randint(5, 45):02d}", decimal(rng, -2, 60), decimal(rng, 0, 60))
        cylinders.append((text, material))
    return Textbook(points, False, cylinders, loads)


# Random constants make materials that cannot exist: solved all the same.
pytestmark = pytest.mark.filterwarnings("ignore::coaxstress.MaterialWarning")

PROBLEMS = [random_textbook(random.Random(seed)) for seed in range(40)]


# The problems a study file can hold with cylinders of their own.
WRITTEN_CYLINDERS = [s for s in range(len(PROBLEMS))
                     if not PROBLEMS[s].default and PROBLEMS[s].loads[0] != BEYOND_DOUBLE]


def solve_in_coaxstudy(study: str, directory):
    (directory / "one.toml").write_text(study)
    done = run_coaxstudy(["one.toml", "-o", "-", "--profiles", "profiles.csv", "-j", "1"],
                         directory)
    assert done.returncode == 0, done.stderr
    [summary] = csv_rows(done.stdout)
    return summary, csv_rows((directory / "profiles.csv").read_text())


def arrays_of(result):
    return (("r_um", result.r_um), ("sigma_r_MPa", result.sigma_r_MPa),
            ("sigma_theta_MPa", result.sigma_theta_MPa), ("sigma_z_MPa", result.sigma_z_MPa))


@pytest.mark.parametrize("seed", range(len(PROBLEMS)))
def test_a_random_textbook_problem_is_the_same_in_every_program(seed, tmp_path):
    case = PROBLEMS[seed]
    result = cx.solve(case.problem())

    run = run_coaxstress(case.answers(), tmp_path / "dialogue")
    assert run.exit_code == EXIT_CODES[result.outcome], (result.outcome, run.output[-300:])
    if case.loads[0] == BEYOND_DOUBLE:
        assert result.outcome == "overflow" and run.files == {}
        return
    summary, profiles = solve_in_coaxstudy(case.study_file(), tmp_path)
    assert summary["outcome"] == result.outcome
    if not result.complete:
        assert run.files == {} and profiles == []
        assert all(summary[name] == "" for name in summary if name not in ("variant", "outcome"))
        return

    for extension, (column, array) in zip(("rad", "hoo", "axi"), arrays_of(result)[1:]):
        fields = result_file_fields(run.files["run." + extension])
        assert [f[0] for f in fields] == [result_field(r) for r in result.r_um.ravel()]
        assert [f[1] for f in fields] == [result_field(s) for s in array.ravel()], column
    for column, array in arrays_of(result):
        written = [np.longdouble(row[column]) for row in profiles]
        assert_same_reals(array, np.array(written).reshape(array.shape), column)
    names = [n for n in summary if n not in ("variant", "outcome")]
    assert list(result.quantities) == names
    assert_same_reals([result.quantities[n] for n in names],
                      [longdouble_or_nan(summary[n]) for n in names], "quantities")


@pytest.mark.parametrize("seed", WRITTEN_CYLINDERS[:12])
def test_closed_ends_false_changes_no_byte(seed, tmp_path):
    case = PROBLEMS[seed]
    tables = []
    for name, loads in (("plain", ""), ("open", "closed_ends = false\n")):
        directory = tmp_path / name
        directory.mkdir()
        (directory / "one.toml").write_text(case.study_file(loads_lines=loads))
        done = run_coaxstudy(["one.toml", "-o", "one.csv", "--profiles", "p.csv"], directory)
        assert done.returncode == 0, done.stderr
        tables.append(((directory / "one.csv").read_bytes(), (directory / "p.csv").read_bytes()))
    assert tables[0] == tables[1]


TOLERANCE = 256 * np.finfo(np.longdouble).eps


# Keys written at values that change nothing in the physics: a misfit of 0,
# a cylinder's own temperature change equal to the load's.
def neutral_keys(case: Textbook, rng: random.Random):
    k = rng.randint(1, len(case.cylinders))
    key, text = rng.choice([("misfit_strain_transverse", "0"), ("misfit_strain_axial", "0"),
                            ("temperature_change_K", case.loads[0])])
    return k, key, text


@pytest.mark.parametrize("seed", WRITTEN_CYLINDERS)
def test_a_neutral_new_key_is_the_textbook_problem_within_rounding(seed, tmp_path):
    case = PROBLEMS[seed]
    k, key, text = neutral_keys(case, random.Random(1000 + seed))
    textbook = cx.solve(case.problem())
    processed = cx.solve(case.problem({k: {key: text}}))
    if not textbook.complete:
        pytest.skip(f"the textbook problem ends {textbook.outcome}")
    assert processed.complete

    # The processed path in the package is coaxstudy's, bit for bit.
    summary, profiles = solve_in_coaxstudy(case.study_file({k: [f"{key} = {text}"]}), tmp_path)
    names = [n for n in summary if n not in ("variant", "outcome")]
    assert list(processed.quantities) == names
    assert_same_reals([processed.quantities[n] for n in names],
                      [longdouble_or_nan(summary[n]) for n in names], "quantities")
    for column, array in arrays_of(processed):
        written = [np.longdouble(row[column]) for row in profiles]
        assert_same_reals(array, np.array(written).reshape(array.shape), column)

    # Within rounding of the textbook path, which the processed one does not
    # repeat operation for operation (about a quarter of the stresses differ
    # in their last bits): the stresses and the quantities in MPa to a few
    # hundred units in the last place of the largest stress (the worst of
    # these problems is 60), the others to their own scale.
    stresses = [array for column, array in arrays_of(textbook)[1:]]
    largest = max(np.abs(a).max() for a in stresses)
    assert_same_reals(processed.r_um, textbook.r_um, "r_um")
    for (column, before), (_, after) in zip(arrays_of(textbook)[1:], arrays_of(processed)[1:]):
        assert np.abs(after - before).max() <= TOLERANCE * largest, column
    assert list(processed.quantities)[:-1] == list(textbook.quantities)
    assert list(processed.quantities)[-1] == "mean_axial_stress_MPa"
    for name, before in textbook.quantities.items():
        after = processed.quantities[name]
        scale = largest if name.endswith("_MPa") else abs(before)
        assert abs(after - before) <= TOLERANCE * scale, (name, before, after)
    mean = processed.quantities["mean_axial_stress_MPa"]
    assert abs(mean - np.longdouble(case.loads[1])) <= TOLERANCE * largest
