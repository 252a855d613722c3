"""Everything invalid raises cx.Error naming what is wrong; an analysis that
does not complete is an outcome, the one coaxstress ends with."""

import math

import numpy as np
import pytest

import coaxstress as cx
from coax_support import COATED_FIBRE, CONSTANT_KEYS, SystemCase, run_coaxstress, run_coaxstudy


def two(inner="7", outer="9", material="B", **loads):
    return cx.Problem(3, [cx.Cylinder(inner, "A"), cx.Cylinder(outer, material)], **loads)


def typed(**changes):
    return cx.Material(**{**dict.fromkeys(CONSTANT_KEYS, "1"), **changes})


FIBRE = COATED_FIBRE.problem()
DEFAULT = cx.Problem.default(5)
RADIUS = "cylinder.2.outer_radius_um"

PROBLEM_ERRORS = [
    # (what is wrong, how it is made, what the message says)
    ("too few points", lambda: cx.Problem.default(1), "points must be a whole number from 2 to 30"),
    ("too many points", lambda: cx.Problem.default(31), "points must be a whole number from 2 to 30"),
    ("points beyond an int", lambda: cx.Problem.default(2**70), "points must be a whole number"),
    ("fractional points", lambda: cx.Problem.default(2.5), "points must be a whole number"),
    ("points as text", lambda: cx.Problem.default("ten"), "points must be a whole number"),
    ("points as bool", lambda: cx.Problem.default(True), "points must be a whole number"),
    ("one cylinder", lambda: cx.Problem(3, [cx.Cylinder(7, "A")]), "2 to 10 cylinders; this one has 1"),
    ("eleven cylinders", lambda: cx.Problem(3, [cx.Cylinder(k, "A") for k in range(1, 12)]),
     "a study has at most 10 cylinders; this is the 11th"),
    ("not a cylinder", lambda: cx.Problem(3, [cx.Cylinder(7, "A"), (9, "B")]),
     "cylinder 2 must be a Cylinder"),
    ("cylinders not a list", lambda: cx.Problem(3, "AB"), "cylinders must be a list of Cylinder"),
    ("equal radii", lambda: two("7", "7"),
     "the outer radius of cylinder 2 (7 um) must be greater than that of cylinder 1 (7 um)"),
    ("a smaller radius", lambda: two("7", "5"), "cylinder 2 (5 um) must be greater"),
    ("a zero core", lambda: two("0", "5"), "cylinder 1 (0 um) must be greater than 0"),
    ("a negative core", lambda: two("-5", "5"), "cylinder 1 (-5 um) must be greater than 0"),
    ("an unknown material", lambda: two(material="unobtainium"),
     'cylinder 2: unknown material "unobtainium": a library letter A to L or SiC'),
    ("a material of another type", lambda: two(material=5), "cylinder 2: material must be"),
    ("a missing constant", lambda: two(material=typed(nu13=None)),
     "cylinder 2 has no nu13: a typed-in material needs all six constants"),
    ("no constant at all", lambda: two(material=cx.Material()), "cylinder 2 has no material"),
    ("a text that is no number", lambda: two(outer="9um"),
     'cylinder 2: outer_radius_um "9um" is not a number the dialogue reads'),
    ("an empty text", lambda: two(outer=""), "cylinder 2 has no outer_radius_um"),
    ("a blank text", lambda: two(axial_stress_MPa="   "),
     'axial_stress_MPa "   " is not a number the dialogue reads'),
    ("a text of two lines", lambda: two(outer="9\n10"),
     "cylinder 2: outer_radius_um must be one line of text"),
    ("a constant that is no number", lambda: two(material=typed(nu12="0,25")),
     'cylinder 2: nu12 "0,25" is not a number the dialogue reads'),
    ("beyond the extended range", lambda: two(temperature_change_K=" 1e5000"),
     "temperature_change_K 1e5000 is beyond the dialogue's range"),
    ("an int beyond the extended range", lambda: two(temperature_change_K=10**5000),
     "temperature_change_K is longer than the 64 characters the dialogue reads"),
    ("a longer text than the dialogue reads", lambda: two(outer="9." + "0" * 63),
     "cylinder 2: outer_radius_um is longer than the 64 characters the dialogue reads"),
    ("an infinite float", lambda: two(radial_stress_MPa=math.inf),
     "radial_stress_MPa must be a finite number, not inf"),
    ("a NaN float", lambda: two(outer=math.nan), "outer_radius_um must be a finite number"),
    ("an infinite longdouble", lambda: two(material=typed(nu12=np.longdouble("inf"))),
     "cylinder 2: nu12 must be a finite number"),
    ("a bool", lambda: two(temperature_change_K=True), "temperature_change_K must be a number, not True"),
    ("None for a load", lambda: two(axial_stress_MPa=None), "must be an int, a float"),
    ("a list for a number", lambda: two(outer=[9]), "not list"),
]


@pytest.mark.parametrize("make,message", [case[1:] for case in PROBLEM_ERRORS],
                         ids=[case[0] for case in PROBLEM_ERRORS])
def test_an_invalid_problem_is_refused(make, message):
    with pytest.raises(cx.Error) as refused:
        make()
    assert message in str(refused.value)
    assert isinstance(refused.value, ValueError)


STUDY_ERRORS = [
    ("an unknown key", lambda: cx.study(FIBRE, {"cylinder.2.colour": [1]}),
     'unknown parameter "cylinder.2.colour"'),
    ("a cylinder the problem lacks", lambda: cx.study(FIBRE, {"cylinder.4.nu12": [0.3]}),
     '"cylinder.4.nu12": the study has 3 cylinders'),
    # Once a plain ValueError from deep in the study, after the reader let it by.
    ("a negative cylinder", lambda: cx.study(FIBRE, {"cylinder.-1.nu12": [0.1, 0.2]}),
     '"cylinder.-1.nu12": a cylinder is numbered 1 to 3, without a sign or leading zeros'),
    ("cylinder minus zero", lambda: cx.study(FIBRE, {"cylinder.-0.nu12": [0.1, 0.2]}),
     '"cylinder.-0.nu12": a cylinder is numbered 1 to 3'),
    ("a seek on a negative cylinder",
     lambda: cx.study(FIBRE, seek={"vary": "cylinder.-2147483648.nu12", "between": [0.1, 0.3],
                                   "quantity": "axial_strain", "target": 0}),
     '"cylinder.-2147483648.nu12": a cylinder is numbered 1 to 3'),
    ("cylinder 0", lambda: cx.study(FIBRE, {"cylinder.0.nu12": [0.3]}),
     '"cylinder.0.nu12": cylinders count from 1 (the core) to 3'),
    ("a radius of the default system", lambda: cx.study(DEFAULT, {RADIUS: [80]}),
     "with default = true only points and loads can vary"),
    ("an empty list", lambda: cx.study(FIBRE, {RADIUS: []}), f"{RADIUS}: the list is empty"),
    ("a single value", lambda: cx.study(FIBRE, {RADIUS: 7.5}),
     f'vary "{RADIUS}" must be a list of values or a range'),
    ("a range without count", lambda: cx.study(FIBRE, {RADIUS: {"from": 7.5, "to": 9}}),
     f"{RADIUS}: the range has no count"),
    ("a range of one", lambda: cx.study(FIBRE, {RADIUS: {"from": 7.5, "to": 9, "count": 1}}),
     "count must be a whole number from 2 to 1000000"),
    ("an unknown range key", lambda: cx.study(FIBRE, {RADIUS: {"from": 7.5, "step": 1}}),
     "unknown key 'step' in a range"),
    ("a log range through zero",
     lambda: cx.study(FIBRE, {"loads.axial_stress_MPa": {"from": 0, "to": 9, "count": 3,
                                                         "scale": "log"}}),
     "a log range needs from > 0"),
    ("an unknown scale", lambda: cx.study(FIBRE, {RADIUS: {"from": 7.5, "to": 9, "count": 3,
                                                           "scale": "cubic"}}),
     'scale must be "linear" or "log"'),
    ("radii crossing in a variant", lambda: cx.study(FIBRE, {RADIUS: [7.5, 6.5]}),
     "the outer radius of cylinder 2 (6.5 um) must be greater than that of cylinder 1 (7 um) "
     "in every variant"),
    ("points out of range", lambda: cx.study(FIBRE, {"points": [10, 40]}),
     "must be a whole number from 2 to 30"),
    ("a bad value in a list", lambda: cx.study(FIBRE, {RADIUS: [7.5, "eight"]}),
     f'{RADIUS} "eight" is not a number the dialogue reads'),
    ("vary not a dict", lambda: cx.study(FIBRE, [RADIUS]), "vary must be a dict"),
    ("a seek without sign change",
     lambda: cx.study(FIBRE, seek={"vary": RADIUS, "between": [7.1, 7.2],
                                   "quantity": "interface_1_sigma_r_MPa", "target": 10**6}),
     "interface_1_sigma_r_MPa"),
    ("a seek for an unknown quantity",
     lambda: cx.study(FIBRE, seek={"vary": RADIUS, "between": [7.1, 19],
                                   "quantity": "strength", "target": 0}),
     'seek: unknown quantity "strength"'),
    ("a seek with three ends",
     lambda: cx.study(FIBRE, seek={"vary": RADIUS, "between": [7.1, 8, 9],
                                   "quantity": "axial_strain", "target": 0}),
     "seek: between must be [low, high]"),
    ("vary and seek together",
     lambda: cx.study(FIBRE, {RADIUS: [7.5]}, seek={"vary": RADIUS, "between": [7.1, 19],
                                                    "quantity": "axial_strain", "target": 0}),
     "[seek] and [vary] cannot go together"),
    ("no threads", lambda: cx.study(FIBRE, {RADIUS: [7.5]}, threads=0),
     "threads must be a whole number from 1"),
    ("more threads than the engine counts",
     lambda: cx.study(FIBRE, {RADIUS: [7.5]}, threads=2**31),
     "threads must be a whole number from 1 to 2147483647, not 2147483648"),
    ("vary with a study file", lambda: cx.study("coated.toml", {RADIUS: [7.5]}),
     "a study file says itself what varies"),
    ("a missing study file", lambda: cx.study("/nonexistent/coated.toml"),
     "/nonexistent/coated.toml: cannot read: No such file or directory"),
    ("neither file nor problem", lambda: cx.study(42), "study takes a study file's path or a Problem"),
    ("solving no problem", lambda: cx.solve("coated.toml"), "solve takes a Problem"),
]


@pytest.mark.parametrize("make,message", [case[1:] for case in STUDY_ERRORS],
                         ids=[case[0] for case in STUDY_ERRORS])
def test_an_invalid_study_is_refused(make, message):
    with pytest.raises(cx.Error) as refused:
        make()
    assert message in str(refused.value)
    assert "<python>" not in str(refused.value)


def test_a_study_file_that_is_refused_names_its_place(tmp_path):
    path = tmp_path / "broken.toml"
    path.write_text("points = 5\ndefault = true\ncolour = 3\n")
    with pytest.raises(cx.Error, match=r'broken\.toml:3:1: unknown key "colour"') as refused:
        cx.study(path)
    assert str(refused.value).startswith(str(path))


def test_a_problem_and_a_result_cannot_change():
    with pytest.raises(AttributeError):
        DEFAULT.points = 20
    result = cx.solve(DEFAULT)
    with pytest.raises(AttributeError):
        result.outcome = "singular"
    with pytest.raises(AttributeError):
        result.quantities = {}


def test_a_refusal_names_its_key_and_a_files_place(tmp_path):
    with pytest.raises(cx.Error) as refused:
        two(material=typed(nu13="x"))
    error = refused.value
    assert (error.table, error.key, error.file, error.line) == ("", "cylinder.2.nu13", None, None)
    with pytest.raises(cx.Error) as refused:
        cx.study(FIBRE, {RADIUS: [7.5, "eight"]})
    assert (refused.value.table, refused.value.key) == ("vary", RADIUS)
    path = tmp_path / "s.toml"
    path.write_text(COATED_FIBRE.study_file('[vary]\n"cylinder.2.nu12" = [0.2, 1e-5000]\n'))
    with pytest.raises(cx.Error) as refused:
        cx.study(path)
    error = refused.value
    assert (error.table, error.key, error.file) == ("vary", "cylinder.2.nu12", str(path))
    assert str(error).startswith(f"{path}:{error.line}:{error.column}: cylinder.2.nu12 1e-5000 ")
    assert path.read_text().splitlines()[error.line - 1][error.column - 1:].startswith("1e-5000")


# The analyses that do not complete, with the exit code of coaxstress for them.
INCOMPLETE = [
    ("singular", 1, SystemCase(3, [("1", ("0.25", "2", "0.5", "0.5", "1", "1")),
                             ("2", ("0.5", "0", "0.25", "0.25", "1", "1"))], ("-100", "0", "0"))),
    ("division_by_zero", 200, SystemCase(3, [("7", ("400", "400", "0.5", "0.5", "4", "4")),
                                       ("9", "A")], ("-100", "10", "0"))),
    ("overflow", 205, SystemCase(3, [("7", "A"), ("9", "B")], ("1e4931", "0", "0"))),
    ("invalid_operation", 207, SystemCase(3, [("7", ("0", "0", "0", "0", "0", "0")), ("9", "A")],
                                    ("-100", "10", "0"))),
]


@pytest.mark.parametrize("outcome,exit_code,case", INCOMPLETE, ids=[c[0] for c in INCOMPLETE])
def test_an_incomplete_analysis_is_the_outcome_coaxstress_ends_with(outcome, exit_code, case,
                                                                    tmp_path):
    result = cx.solve(case.problem())
    assert result.outcome == outcome and not result.complete
    assert result.r_um.shape == result.sigma_z_MPa.shape == (0, case.points + 1)
    assert result.quantities == {}
    run = run_coaxstress(case.answers("run") + "\n", tmp_path)
    assert run.exit_code == exit_code, run.output
    assert run.files == {}
    if outcome == "singular":
        assert b"A singular matrix has been produced" in run.output


# Study files that once crashed the interpreter (a stack overflow in the TOML
# parser) or reached undefined behaviour in it; now each is an Error naming
# its place.
HOSTILE_FILES = [
    ("a key of 100 000 dotted parts", "a" + ".a" * 99999 + " = 1\n",
     "1:1: a dotted key of more than 8 parts"),
    ("a table header of 100 000 parts", "points = 5\n[v" + ".v" * 99999 + "]\n",
     "2:2: a dotted key of more than 8 parts"),
    ("a micro sign in a key", "points = 5\n[[cylinder]]\nouter_radius_\u00b5m = 7\n",
     '3:14: "\u00b5" cannot be read here: write um for micrometres'),
    ("three brackets", "points = 5\n[[[\n", "2:3: a table header is [name] or [[name]]"),
]


@pytest.mark.parametrize("text,message", [case[1:] for case in HOSTILE_FILES],
                         ids=[case[0] for case in HOSTILE_FILES])
def test_a_hostile_study_file_is_refused(text, message, tmp_path):
    path = tmp_path / "hostile.toml"
    path.write_bytes(text.encode("utf-8"))
    with pytest.raises(cx.Error) as refused:
        cx.study(path)
    assert str(refused.value).startswith(f"{path}:{message}")


def test_a_micro_sign_in_a_varied_key_says_how_to_write_it():
    with pytest.raises(cx.Error, match="write um for micrometres"):
        cx.study(FIBRE, {"cylinder.2.outer_radius_\u00b5m": [8]})


# The same refusals, given to the package and written as a study file for
# coaxstudy: one check words both.
BOTH_WAYS = [
    ("points 31", SystemCase(31, [("7", "A"), ("9", "B")]), None, ""),
    ("an unknown material", SystemCase(5, [("7", "A"), ("9", "steel")]), None, ""),
    ("radii out of order", SystemCase(5, [("9", "A"), ("7", "B")]), None, ""),
    ("one cylinder", SystemCase(5, [("7", "A")]), None, ""),
    ("beyond the dialogue's range", SystemCase(5, [("7", "A"), ("9", "B")], ("0.0e5000", "0", "0")),
     None, ""),
    ("a log range from 0", COATED_FIBRE,
     {"loads.axial_stress_MPa": {"from": 0, "to": 2, "count": 3, "scale": "log"}},
     '[vary]\n"loads.axial_stress_MPa" = { from = 0, to = 2, count = 3, scale = "log" }\n'),
    ("a radius varied past the next", COATED_FIBRE, {"cylinder.1.outer_radius_um": [5, 12]},
     '[vary]\n"cylinder.1.outer_radius_um" = [5, 12]\n'),
]


@pytest.mark.parametrize("case,vary,tail", [c[1:] for c in BOTH_WAYS], ids=[c[0] for c in BOTH_WAYS])
def test_the_package_and_coaxstudy_refuse_in_the_same_words(case, vary, tail, tmp_path):
    (tmp_path / "s.toml").write_text(case.study_file(tail))
    done = run_coaxstudy(["s.toml", "-o", "-"], tmp_path)
    assert done.returncode == 1 and done.stdout == b""
    located, message = done.stderr.decode().rstrip("\n").split(": ", 1)
    assert located.startswith("s.toml:")
    with pytest.raises(cx.Error) as refused:
        cx.study(case.problem(), vary)
    assert str(refused.value).endswith(message)
    with pytest.raises(cx.Error) as from_file:
        cx.study(tmp_path / "s.toml")
    assert (from_file.value.table, from_file.value.key) == (refused.value.table, refused.value.key)
