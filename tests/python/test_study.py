"""study() is coaxstudy's summary: the same columns, texts and numbers."""

import warnings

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
        elif name in table.texts:
            # The values the summary's texts mean, and the texts themselves.
            assert table.texts[name].tolist() == written, name
            assert_same_reals(column, [np.longdouble(w) for w in written], name)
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
    assert table.texts["cylinder.2.axial_modulus_GPa"][faulted].tolist() == ["0", "0"]
    assert (table["cylinder.2.axial_modulus_GPa"][faulted] == 0).all()
    quantities = [n for n, c in table.items() if c.dtype == np.longdouble and n not in table.texts]
    assert all(np.isnan(table[n][faulted]).all() and not np.isnan(table[n][~faulted]).any()
               for n in quantities)


def test_pandas_makes_the_table_a_data_frame():
    pandas = pytest.importorskip("pandas")
    table = run_from_python("the default system")
    frame = pandas.DataFrame(table)
    assert frame.shape == (10, len(table))
    assert frame["interface_1_sigma_r_MPa"].dtype == np.longdouble


def test_varied_keys_are_numbers_that_sort_as_numbers():
    loads = ["10", "-800", "7", "1E$2", " 95"]
    table = cx.study(COATED_FIBRE.problem(), {"points": ["10", 7],
                                              "loads.axial_stress_MPa": loads})
    assert table["points"].dtype == table["loads.axial_stress_MPa"].dtype == np.longdouble
    assert table["points"].tolist() == [10] * 5 + [7] * 5
    assert table.texts["loads.axial_stress_MPa"].tolist() == loads * 2
    order = np.argsort(table["loads.axial_stress_MPa"][:5], kind="stable")
    assert [loads[i] for i in order] == ["-800", "7", "10", " 95", "1E$2"]
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame(table).sort_values(["points", "loads.axial_stress_MPa"])
    assert frame["variant"].tolist() == [7, 8, 6, 10, 9, 2, 3, 1, 5, 4]


# Ti stiffened across its axis beyond what any material can be: solved as
# the dialogue solves it, with a MaterialWarning in coaxstudy's words.
STIFF_TITANIUM = (
    'points = 5\n[[cylinder]]\nouter_radius_um = 7\nmaterial = "SiC"\n'
    '[[cylinder]]\nouter_radius_um = 20\nmaterial = "Ti"\n'
    '[vary]\n"loads.temperature_change_K" = [-800, -400]\n'
    '"cylinder.2.transverse_modulus_GPa" = [120.2, 300, 400]\n')


def test_a_material_that_cannot_exist_warns_in_coaxstudys_words(tmp_path):
    path = tmp_path / "stiff.toml"
    path.write_text(STIFF_TITANIUM)
    done = run_coaxstudy([str(path), "-o", "-"], tmp_path)
    assert done.returncode == 0
    prefix = "coaxstudy: warning: "
    stderr = done.stderr.decode()
    assert stderr.startswith(prefix) and stderr.count("\n") == 1
    with pytest.warns(cx.MaterialWarning) as caught:
        table = cx.study(path)
    assert [str(w.message) for w in caught] == [stderr[len(prefix):-1]]
    assert str(caught[0].message).startswith("variant 2, cylinder 2: its compliance matrix is not "
                                             "positive definite")
    assert caught[0].filename == __file__
    assert list(table["outcome"]) == ["complete"] * 6
    assert issubclass(cx.MaterialWarning, UserWarning) and "MaterialWarning" in cx.__all__


def test_solve_warns_of_a_material_that_cannot_exist_only_when_it_completes():
    stiff = cx.Material(axial_modulus_GPa="120.2", transverse_modulus_GPa="400", nu12="0.361",
                        nu13="0.361", axial_expansivity_per_MK="8.9",
                        transverse_expansivity_per_MK="8.9")
    problem = cx.Problem(5, [cx.Cylinder("7", "SiC"), cx.Cylinder("20", stiff)])
    with pytest.warns(cx.MaterialWarning, match=r"^cylinder 2: .*\(1 - nu12 - 2 nu13\^2 Et/Ea is "
                                                r"-0\.228, not above 0\)") as caught:
        assert cx.solve(problem).complete
    assert caught[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(cx.MaterialWarning):
            cx.solve(problem)
    # A zero modulus cannot exist either, but its analysis faults: the outcome
    # says so, and no warning is given.
    zero = cx.Material(**{**{k: "1" for k in ("axial_modulus_GPa", "transverse_modulus_GPa",
                                              "nu12", "nu13", "axial_expansivity_per_MK",
                                              "transverse_expansivity_per_MK")},
                          "axial_modulus_GPa": "0", "nu12": "0.25", "nu13": "0.2"})
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert cx.solve(cx.Problem(5, [cx.Cylinder("7", zero), cx.Cylinder("9", "A")])).outcome \
            == "division_by_zero"
