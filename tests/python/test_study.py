"""study() is coaxstudy's summary: the same columns, texts and numbers."""

import numpy as np
import pytest

import coaxstress as cx
from coax_support import (COATED_FIBRE, DEFAULT_SYSTEM, assert_same_reals, csv_rows,
                          longdouble_or_nan, run_coaxstudy)

RADIUS = "cylinder.2.outer_radius_um"

# Each study twice: as the package is given it, and as a study file's tail.
# Together they take a linear and a log range, lists, points, a constant of a
# library material (which then becomes typed in) and variants that fault.
STUDIES = {
    "ranges and lists": (
        COATED_FIBRE,
        {RADIUS: {"from": "7.1", "to": "12", "count": 4},
         "cylinder.1.nu12": ["0.19", "0.3"],
         "cylinder.2.transverse_modulus_GPa": {"from": 1, "to": 400, "count": 3, "scale": "log"},
         "points": [5, 7],
         "loads.temperature_change_K": [-1000, "-800"]},
        '[vary]\n"cylinder.2.outer_radius_um" = { from = 7.1, to = 12, count = 4 }\n'
        '"cylinder.1.nu12" = [0.19, 0.3]\n'
        '"cylinder.2.transverse_modulus_GPa" = { from = 1, to = 400, count = 3, scale = "log" }\n'
        '"points" = [5, 7]\n"loads.temperature_change_K" = [-1000, -800]\n'),
    "faulting variants": (
        COATED_FIBRE,
        {"cylinder.2.axial_modulus_GPa": [30, 0, "1e-5"], RADIUS: ["7.1", "19"]},
        '[vary]\n"cylinder.2.axial_modulus_GPa" = [30, 0, 1e-5]\n'
        '"cylinder.2.outer_radius_um" = [7.1, 19]\n'),
    "the default system": (
        DEFAULT_SYSTEM,
        {"loads.axial_stress_MPa": {"from": -100, "to": 100, "count": 5},
         "loads.temperature_change_K": [-1000, 0]},
        '[vary]\n"loads.axial_stress_MPa" = { from = -100, to = 100, count = 5 }\n'
        '"loads.temperature_change_K" = [-1000, 0]\n'),
    "a goal seek": (
        COATED_FIBRE, None,
        '[seek]\nvary = "cylinder.2.outer_radius_um"\nbetween = [7.1, 19]\n'
        'quantity = "interface_1_sigma_r_MPa"\ntarget = -250\n'),
    "nothing varied": (COATED_FIBRE, {}, ""),
}


def run_from_python(name, **options):
    case, vary, _ = STUDIES[name]
    if vary is None:
        return cx.study(case.problem(), seek={"vary": RADIUS, "between": ["7.1", "19"],
                                              "quantity": "interface_1_sigma_r_MPa",
                                              "target": -250}, **options)
    return cx.study(case.problem(), vary, **options)


def coaxstudy_rows(name, directory):
    case, _, tail = STUDIES[name]
    path = directory / "study.toml"
    path.write_text(case.study_file(tail))
    done = run_coaxstudy([str(path), "-o", "-", "-j", "2"], directory)
    assert done.returncode == 0, done.stderr
    return path, csv_rows(done.stdout)


def assert_table_is_the_csv(table, rows):
    assert list(table) == list(rows[0])
    assert all(len(column) == len(rows) for column in table.values())
    for name, column in table.items():
        written = [row[name] for row in rows]
        if name == "variant":
            assert column.tolist() == [int(w) for w in written]
        elif column.dtype == np.longdouble:
            assert_same_reals(column, [longdouble_or_nan(w) for w in written], name)
        else:
            assert column.tolist() == written, name


@pytest.mark.parametrize("name", STUDIES)
def test_a_study_is_coaxstudys_summary(name, tmp_path):
    _, rows = coaxstudy_rows(name, tmp_path)
    assert_table_is_the_csv(run_from_python(name), rows)


@pytest.mark.parametrize("name", ["ranges and lists", "a goal seek"])
def test_a_study_file_is_coaxstudys_summary(name, tmp_path):
    path, rows = coaxstudy_rows(name, tmp_path)
    assert_table_is_the_csv(cx.study(path), rows)
    assert_table_is_the_csv(cx.study(str(path), threads=1), rows)


def test_the_table_is_the_same_on_any_number_of_threads():
    one = run_from_python("ranges and lists", threads=1)
    for threads in (2, 5):
        table = run_from_python("ranges and lists", threads=threads)
        for name, column in one.items():
            assert np.array_equal(table[name], column, equal_nan=column.dtype == np.longdouble)


def test_an_incomplete_variant_has_nan_quantities_and_its_outcome():
    table = run_from_python("faulting variants")
    faulted = table["outcome"] != "complete"
    assert table["outcome"][faulted].tolist() == ["division_by_zero"] * 2
    assert table["cylinder.2.axial_modulus_GPa"][faulted].tolist() == ["0", "0"]
    quantities = [n for n, c in table.items() if c.dtype == np.longdouble]
    assert all(np.isnan(table[n][faulted]).all() and not np.isnan(table[n][~faulted]).any()
               for n in quantities)


def test_pandas_makes_the_table_a_data_frame():
    pandas = pytest.importorskip("pandas")
    table = run_from_python("the default system")
    frame = pandas.DataFrame(table)
    assert frame.shape == (10, len(table))
    assert frame["interface_1_sigma_r_MPa"].dtype == np.longdouble
