"""Processed coatings and tubes through the package: the keywords of a study
file's keys, the same numbers as coaxstudy's summary, the same refusals."""

import pickle

import numpy as np
import pytest

import coaxstress as cx
from coax_support import (COATED_FIBRE, DEFAULT_SYSTEM, assert_same_reals, csv_rows,
                          longdouble_or_nan, run_coaxstudy)

COATING = {"axial_modulus_GPa": "30", "transverse_modulus_GPa": "20", "nu12": "0.25",
           "nu13": "0.2", "axial_expansivity_per_MK": "1", "transverse_expansivity_per_MK": "10"}
TABLE = [
    {"temperature_K": "250", "axial_modulus_GPa": "115", "transverse_modulus_GPa": "112",
     "nu12": "0.34", "nu13": "0.33", "axial_expansivity_per_MK": "8.4",
     "transverse_expansivity_per_MK": "8.7"},
    {"temperature_K": "700", "axial_modulus_GPa": "98", "transverse_modulus_GPa": "95",
     "nu12": "0.35", "nu13": "0.34", "axial_expansivity_per_MK": "9.6",
     "transverse_expansivity_per_MK": "10.1"},
    {"temperature_K": "1300", "axial_modulus_GPa": "70", "transverse_modulus_GPa": "66",
     "nu12": "0.37", "nu13": "0.36", "axial_expansivity_per_MK": "11.2",
     "transverse_expansivity_per_MK": "12.3"},
]
OWN_KEYS = ("temperature_change_K", "stress_free_temperature_K", "misfit_strain_transverse",
            "misfit_strain_axial", "misfit_strain_radial", "misfit_strain_hoop")


# A problem written once, as texts: made into a cx.Problem and into a study
# file with the same keys. A cylinder's material is a letter, a dict of the
# six constants or a list of table rows ("rows" says as what the package is
# given them: TableRow or dict).
def make_problem(case, rows="TableRow"):
    cylinders = []
    for cylinder in case["cylinders"]:
        material = cylinder["material"]
        if isinstance(material, dict):
            material = cx.Material(**material)
        elif isinstance(material, list):
            material = cx.Material(table=[cx.TableRow(**row) if rows == "TableRow" else dict(row)
                                          for row in material])
        own = {key: cylinder[key] for key in OWN_KEYS if key in cylinder}
        cylinders.append(cx.Cylinder(cylinder["outer_radius_um"], material, **own))
    top = {key: case[key] for key in ("bore_radius_um",) if key in case}
    return cx.Problem(case["points"], cylinders, **case.get("loads", {}), **top)


def toml_value(value):
    return ("true" if value else "false") if isinstance(value, bool) else value


def study_file(case, tail=""):
    lines = [f"points = {case['points']}"]
    if "bore_radius_um" in case:
        lines.append(f"bore_radius_um = {case['bore_radius_um']}")
    lines.append("[loads]")
    lines += [f"{key} = {toml_value(value)}" for key, value in case.get("loads", {}).items()]
    for cylinder in case["cylinders"]:
        lines += ["[[cylinder]]", f"outer_radius_um = {cylinder['outer_radius_um']}"]
        lines += [f"{key} = {cylinder[key]}" for key in OWN_KEYS if key in cylinder]
        material = cylinder["material"]
        if isinstance(material, str):
            lines.append(f'material = "{material}"')
        elif isinstance(material, dict):
            lines += [f"{key} = {value}" for key, value in material.items()]
        else:
            for row in material:
                lines += ["[[cylinder.table]]", *(f"{key} = {value}" for key, value in row.items())]
    return "\n".join(lines) + "\n" + tail


TUBE = {"points": 8, "bore_radius_um": "5",
        "loads": {"temperature_change_K": "-200", "internal_pressure_MPa": "100",
                  "closed_ends": True},
        "cylinders": [{"outer_radius_um": "10", "material": "F"},
                      {"outer_radius_um": "12", "material": COATING}]}
CASES = {
    "a bored tube under internal pressure with closed ends": TUBE,
    "a coating of its own temperature change and misfits in plane strain": {
        "points": 6, "loads": {"temperature_change_K": "-800", "axial_strain": "0"},
        "cylinders": [{"outer_radius_um": "7", "material": "A"},
                      {"outer_radius_um": "8", "material": COATING, "temperature_change_K": "-300",
                       "misfit_strain_transverse": "2e-3", "misfit_strain_axial": "-1e-3"},
                      {"outer_radius_um": "20", "material": "F"}]},
    "absolute temperatures, a table and a strained tube": {
        "points": 5, "bore_radius_um": "2",
        "loads": {"temperature_K": "293", "stress_free_temperature_K": "1200",
                  "internal_pressure_MPa": "50", "axial_strain": "1e-4"},
        "cylinders": [{"outer_radius_um": "7", "material": "A",
                       "stress_free_temperature_K": "1290"},
                      {"outer_radius_um": "20", "material": TABLE}]},
}


def coaxstudy_rows(text, directory):
    path = directory / "study.toml"
    path.write_text(text)
    done = run_coaxstudy([str(path), "-o", "-", "-j", "2"], directory)
    assert done.returncode == 0, done.stderr
    return path, csv_rows(done.stdout)


def assert_table_is_the_csv(table, rows):
    assert list(table) == list(rows[0])
    for name, column in table.items():
        written = [row[name] for row in rows]
        if name in table.texts:
            assert table.texts[name].tolist() == written, name
        elif column.dtype == np.longdouble:
            assert_same_reals(column, [longdouble_or_nan(w) for w in written], name)
        else:
            assert [str(value) for value in column.tolist()] == written, name


@pytest.mark.parametrize("name", CASES)
def test_a_processed_problem_is_coaxstudys_summary(name, tmp_path):
    case = CASES[name]
    path, rows = coaxstudy_rows(study_file(case), tmp_path)
    problem = make_problem(case)
    result = cx.solve(problem)
    assert result.complete
    assert list(result.quantities) == list(rows[0])[2:]
    for quantity, value in result.quantities.items():
        assert_same_reals(value, longdouble_or_nan(rows[0][quantity]), quantity)
    assert "mean_axial_stress_MPa" in result.quantities
    assert ("bore_sigma_theta_MPa" in result.quantities) == ("bore_radius_um" in case)
    assert_table_is_the_csv(cx.study(problem), rows)
    assert_table_is_the_csv(cx.study(path, threads=1), rows)


def test_table_rows_may_be_dicts_and_a_processed_problem_pickles():
    case = CASES["absolute temperatures, a table and a strained tube"]
    given = cx.solve(make_problem(case))
    for problem in (make_problem(case, rows="dict"), pickle.loads(pickle.dumps(make_problem(case)))):
        again = cx.solve(problem)
        assert list(again.quantities) == list(given.quantities)
        assert_same_reals(list(again.quantities.values()), list(given.quantities.values()))
        assert_same_reals(again.sigma_theta_MPa, given.sigma_theta_MPa)


def test_a_processed_study_varies_the_new_keys_as_coaxstudy_does(tmp_path):
    vary = {"bore_radius_um": ["3", "5"],
            "loads.internal_pressure_MPa": {"from": "0", "to": "100", "count": 3},
            "cylinder.2.misfit_strain_transverse": ["0", "1e-3"]}
    tail = ('[vary]\n"bore_radius_um" = [3, 5]\n'
            '"loads.internal_pressure_MPa" = { from = 0, to = 100, count = 3 }\n'
            '"cylinder.2.misfit_strain_transverse" = [0, 1e-3]\n')
    _, rows = coaxstudy_rows(study_file(TUBE, tail), tmp_path)
    assert len(rows) == 12
    assert_table_is_the_csv(cx.study(make_problem(TUBE), vary, threads=3), rows)
    kept = cx.study(make_problem(TUBE), vary, columns=["bore_radius_um", "bore_sigma_theta_MPa"])
    assert_same_reals(kept["bore_sigma_theta_MPa"],
                      [longdouble_or_nan(row["bore_sigma_theta_MPa"]) for row in rows])


def test_a_thick_tube_under_internal_pressure_is_lames():
    # One isotropic material in two pieces, no temperature change, closed ends:
    # the stresses through the wall are Lamé's, whatever the constants.
    steel = cx.Material(axial_modulus_GPa="200", transverse_modulus_GPa="200", nu12="0.3",
                        nu13="0.3", axial_expansivity_per_MK="12",
                        transverse_expansivity_per_MK="12")
    result = cx.solve(cx.Problem(10, [cx.Cylinder("9", steel), cx.Cylinder("20", steel)],
                                 bore_radius_um="5", internal_pressure_MPa="100",
                                 closed_ends=True))
    a, b, p = np.longdouble(5), np.longdouble(20), np.longdouble(100)
    r = result.r_um
    assert r[0, 0] == result.quantities["bore_r_um"] and abs(r[0, 0] - a) < 1e-15
    assert abs(r[1, -1] - b) < 1e-14
    tolerance = 1e-14 * p
    lame_theta = p * a**2 * (b**2 + r**2) / (r**2 * (b**2 - a**2))
    lame_r = p * a**2 * (1 - b**2 / r**2) / (b**2 - a**2)
    assert np.abs(result.sigma_theta_MPa - lame_theta).max() < tolerance
    assert np.abs(result.sigma_r_MPa - lame_r).max() < tolerance
    assert np.abs(result.sigma_z_MPa - p * a**2 / (b**2 - a**2)).max() < tolerance
    assert abs(result.quantities["bore_sigma_theta_MPa"] - lame_theta[0, 0]) < tolerance


def test_a_problem_without_the_new_keywords_is_as_before():
    for case in (COATED_FIBRE, DEFAULT_SYSTEM):
        plain = case.problem()
        unset = dict(bore_radius_um=None, internal_pressure_MPa=None, axial_strain=None,
                     closed_ends=False, temperature_K=None, stress_free_temperature_K=None)
        loads = dict(zip(("temperature_change_K", "axial_stress_MPa", "radial_stress_MPa"),
                         case.loads))
        if case.default:
            spelled = cx.Problem.default(case.points, **loads, **unset)
        else:
            cylinders = [cx.Cylinder(c.outer_radius_um, c.material, temperature_change_K=None,
                                     stress_free_temperature_K=None,
                                     misfit_strain_transverse=None, misfit_strain_axial=None)
                         for c in plain.cylinders]
            spelled = cx.Problem(case.points, cylinders, **loads, **unset)
        assert repr(spelled) == repr(plain)
        assert "bore" not in repr(plain) and "misfit" not in repr(plain)
        before, after = cx.solve(plain), cx.solve(spelled)
        # The dialogue's quantities only: none of a processed problem's.
        assert list(after.quantities) == list(before.quantities)
        assert not any(name.startswith(("bore_", "mean_axial")) for name in after.quantities)
        assert_same_reals(list(after.quantities.values()), list(before.quantities.values()))
        for field in ("r_um", "sigma_r_MPa", "sigma_theta_MPa", "sigma_z_MPa"):
            assert_same_reals(getattr(after, field), getattr(before, field), field)


# The check's refusals, given to the package and written as a study file:
# the same words after the file's place, about the same key.
def changed(case, top=None, loads=None, cylinder=None):
    case = {**case, **(top or {}), "loads": {**case.get("loads", {}), **(loads or {})}}
    if cylinder is not None:
        number, fields = cylinder
        case["cylinders"] = [({**c, **fields} if k == number else c)
                             for k, c in enumerate(case["cylinders"], start=1)]
    return case


NO_BORE = {key: value for key, value in TUBE.items() if key != "bore_radius_um"}
TABLED = CASES["absolute temperatures, a table and a strained tube"]
REFUSALS = [
    ("internal pressure without a bore", changed(NO_BORE, loads={"closed_ends": False}),
     "loads.internal_pressure_MPa"),
    ("closed ends without a bore",
     {**NO_BORE, "loads": {"closed_ends": True}}, "loads.closed_ends"),
    ("a bore outside cylinder 1", changed(TUBE, top={"bore_radius_um": "10"}), "bore_radius_um"),
    ("an axial strain beside an axial stress",
     changed(TUBE, loads={"closed_ends": False, "axial_strain": "0", "axial_stress_MPa": "5"}),
     "loads.axial_strain"),
    ("a stress-free temperature without a final one",
     changed(TUBE, loads={"temperature_change_K": "0", "stress_free_temperature_K": "900"}),
     "loads.stress_free_temperature_K"),
    ("a path outside the table",
     changed(TABLED, cylinder=(2, {"stress_free_temperature_K": "1400"})),
     "cylinder.2.stress_free_temperature_K"),
    ("a table row without a constant",
     changed(TABLED, cylinder=(2, {"material": [TABLE[0], {**TABLE[1], "nu13": None}]})),
     "cylinder.2.table"),
    ("a final temperature below 0 K",
     changed(TUBE, loads={"temperature_change_K": "0", "temperature_K": "-10",
                          "stress_free_temperature_K": "900"}),
     "loads.temperature_K"),
    ("a stress-free temperature of 0 K",
     changed(TABLED, cylinder=(1, {"stress_free_temperature_K": "0"})),
     "cylinder.1.stress_free_temperature_K"),
    ("a table row at -20 K",
     changed(TABLED, cylinder=(2, {"material": [{**TABLE[0], "temperature_K": "-20"}, TABLE[1]]})),
     "cylinder.2.table"),
]


def without_none(case):
    """The case with the rows' None constants left out, as a file leaves them."""
    cylinders = []
    for cylinder in case["cylinders"]:
        if isinstance(cylinder["material"], list):
            rows = [{k: v for k, v in row.items() if v is not None} for row in cylinder["material"]]
            cylinder = {**cylinder, "material": rows}
        cylinders.append(cylinder)
    return {**case, "cylinders": cylinders}


@pytest.mark.parametrize("case,key", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_a_processed_problem_is_refused_at_its_key_as_coaxstudy_refuses_it(case, key, tmp_path):
    (tmp_path / "s.toml").write_text(study_file(without_none(case)))
    done = run_coaxstudy(["s.toml", "-o", "-"], tmp_path)
    assert done.returncode == 1 and done.stdout == b""
    located, message = done.stderr.decode().rstrip("\n").split(": ", 1)
    assert located.startswith("s.toml:")
    with pytest.raises(cx.Error) as refused:
        make_problem(case)
    assert refused.value.key == key and refused.value.table == ""
    assert str(refused.value).endswith(message)


# A refusal that a key given only in [vary] or [seek] makes points there, in
# coaxstudy and the package alike.
ABSOLUTE = {"points": 4, "loads": {"temperature_K": "300", "stress_free_temperature_K": "900"},
            "cylinders": [{"outer_radius_um": "6", "material": "A"},
                          {"outer_radius_um": "10", "material": "F"}]}
SOUGHT = {"quantity": "axial_strain", "target": "0"}
VARIED_REFUSALS = {
    "a varied final temperature below 0 K": (
        {"loads.temperature_K": ["300", "-5"]}, None, ("vary", "loads.temperature_K"),
        "loads.temperature_K (-5 K) must be greater than 0 K in every variant: it is an absolute "
        "temperature"),
    "a cylinder's varied stress-free temperature of 0 K": (
        {"cylinder.2.stress_free_temperature_K": ["0"]}, None,
        ("vary", "cylinder.2.stress_free_temperature_K"),
        "cylinder 2: stress_free_temperature_K (0 K) must be greater than 0 K in every variant: "
        "it is an absolute temperature"),
    "a sought stress-free temperature from below 0 K": (
        None, {"vary": "loads.stress_free_temperature_K", "between": ["-5", "900"], **SOUGHT},
        ("seek", "between"),
        "loads.stress_free_temperature_K (-5 K) must be greater than 0 K in every variant: it is "
        "an absolute temperature"),
    "a varied pressure without a bore": (
        {"loads.internal_pressure_MPa": ["5"]}, None, ("vary", "loads.internal_pressure_MPa"),
        "an internal pressure needs a bore: bore_radius_um"),
}


@pytest.mark.parametrize("name", VARIED_REFUSALS)
def test_a_varied_or_sought_refusal_points_at_its_key(name, tmp_path):
    vary, seek, (table, key), message = VARIED_REFUSALS[name]
    if vary is not None:
        tail = "[vary]\n" + "".join(f'"{k}" = [{", ".join(v)}]\n' for k, v in vary.items())
        place = f'"{key}" =', 1
    else:
        tail = (f'[seek]\nvary = "{seek["vary"]}"\nbetween = [{", ".join(seek["between"])}]\n'
                'quantity = "axial_strain"\ntarget = 0\n')
        place = "between = ", len("between = ") + 1
    text = study_file(ABSOLUTE, tail)
    (tmp_path / "s.toml").write_text(text)
    done = run_coaxstudy(["s.toml", "-o", "-"], tmp_path)
    line = next(n for n, written in enumerate(text.splitlines(), 1)
                if written.startswith(place[0]))
    assert (done.returncode, done.stdout) == (1, b"")
    assert done.stderr.decode() == f"s.toml:{line}:{place[1]}: {message}\n"
    with pytest.raises(cx.Error) as refused:
        cx.study(make_problem(ABSOLUTE), vary, seek=seek)
    assert (refused.value.table, refused.value.key) == (table, key)
    assert str(refused.value).endswith(message)


@pytest.mark.parametrize("make,message", [
    (lambda: make_problem(changed(TUBE, loads={"closed_ends": "yes"})),
     "closed_ends must be True or False, not 'yes'"),
    (lambda: make_problem(changed(TUBE, top={"bore_radius_um": ""})),
     "bore_radius_um is an empty text"),
    (lambda: make_problem(changed(TUBE, cylinder=(2, {"misfit_strain_axial": True}))),
     "cylinder 2: misfit_strain_axial must be a number, not True"),
    (lambda: cx.Material(table=[{"temperature": "300"}]),
     "table row 1: unknown key 'temperature'"),
    (lambda: cx.Material(table="300 K"), "table must be a list of TableRow, not str"),
    (lambda: cx.Material(table=[cx.TableRow(temperature_K="300"), 7]),
     "table row 2 must be a TableRow, not int"),
    (lambda: make_problem(changed(TABLED, cylinder=(2, {"material": [
        {**TABLE[0], "nu12": float("nan")}]}))),
     "cylinder 2, table row 1: nu12 must be a finite number"),
], ids=["closed_ends not a bool", "an empty text", "a bool for a number", "an unknown row key",
        "a table that is no list", "a row that is no TableRow", "a NaN in a row"])
def test_the_package_refuses_a_processed_value_of_the_wrong_type(make, message):
    with pytest.raises(cx.Error, match="^" + message):
        make()
