"""load() gives a study file as the package's objects, which study() runs to
the very table of the file; a study file that is not there is a
FileNotFoundError."""

import errno
import pickle

import numpy as np
import pytest

import coaxstress as cx
from coax_support import SOURCE_DIR, run_coaxstudy

EXAMPLES = sorted((SOURCE_DIR / "examples").glob("*.toml"))

# What the examples do not write: the default system, a list of points (one
# in hexadecimal), a log range, underscores, a cylinder's own numbers, and
# nothing varied.
STUDY_FILES = {
    "default system": (
        'points = 6\ndefault = true\n[loads]\ntemperature_change_K = -1_000\n'
        '[vary]\n"points" = [5, 0x0A]\n'
        '"loads.axial_stress_MPa" = { from = 1, to = 1e3, count = 4, scale = "log" }\n'),
    "own numbers, nothing varied": (
        'points = 8\n[loads]\ntemperature_change_K = -800\n'
        '[[cylinder]]\nouter_radius_um = 7\nmaterial = "a"\n'
        'misfit_strain_transverse = 1e-3\nmisfit_strain_axial = -0.5e-3\n'
        '[[cylinder]]\nouter_radius_um = +12.0\nmaterial = "Ti"\ntemperature_change_K = -300\n'),
}


def value_bits(column):
    """The bytes of a column's values: of an 80-bit real its ten, not the
    padding numpy leaves beside them."""
    if column.dtype == np.longdouble:
        return column.view(np.uint8).reshape(len(column), -1)[:, :10].tobytes()
    return column.tobytes()


def assert_same_tables(table, expected):
    assert list(table) == list(expected) and list(table.texts) == list(expected.texts)
    for name, column in expected.items():
        assert table[name].dtype == column.dtype, name
        assert value_bits(table[name]) == value_bits(column), name
    for name, texts in expected.texts.items():
        assert table.texts[name].tolist() == texts.tolist(), name


def study_files(directory):
    """The example studies and the fixtures, as paths."""
    paths = list(EXAMPLES)
    for number, text in enumerate(STUDY_FILES.values()):
        path = directory / f"study-{number}.toml"
        path.write_text(text)
        paths.append(path)
    return paths


def test_a_loaded_study_runs_to_the_table_of_its_file(tmp_path):
    assert len(EXAMPLES) >= 4
    for path in study_files(tmp_path):
        loaded = cx.load(path)
        assert isinstance(loaded.problem, cx.Problem), path
        assert_same_tables(cx.study(loaded.problem, loaded.vary, seek=loaded.seek, threads=2),
                           cx.study(path, threads=3))


def test_a_loaded_study_is_what_its_file_writes(tmp_path):
    fibre = cx.load(SOURCE_DIR / "examples" / "coated_fibre_study.toml")
    assert fibre.vary == {"cylinder.2.outer_radius_um": {"from": "7.1", "to": "12", "count": 50},
                          "loads.temperature_change_K": ["-1000", "-500"]}
    assert fibre.seek is None
    core, coating, matrix = fibre.problem.cylinders
    assert (core.outer_radius_um, core.material, matrix.material) == ("7", "SiC", "Ti")
    assert coating.material == cx.Material(
        axial_modulus_GPa="30", transverse_modulus_GPa="20", nu12="0.25", nu13="0.2",
        axial_expansivity_per_MK="1", transverse_expansivity_per_MK="10")
    assert (fibre.problem.points, fibre.problem.temperature_change_K,
            fibre.problem.axial_stress_MPa) == (20, "-800", "100")

    sought = cx.load(SOURCE_DIR / "examples" / "coating_goal_seek.toml")
    assert sought.vary is None
    assert sought.seek == {"vary": "cylinder.2.outer_radius_um", "between": ["7.1", "19"],
                           "quantity": "interface_1_sigma_r_MPa", "target": "-100"}

    tube = cx.load(SOURCE_DIR / "examples" / "wound_tube.toml").problem
    assert (tube.bore_radius_um, tube.internal_pressure_MPa, tube.closed_ends) == \
        ("100000", "25", True)
    assert tube.cylinders[1].material.hoop_modulus_GPa == "135"
    assert tube.cylinders[1].material.transverse_modulus_GPa is None

    layers = cx.load(SOURCE_DIR / "examples" / "processed_coating.toml").problem
    rows = layers.cylinders[2].material.table
    assert rows[0] == cx.TableRow(temperature_K="273", axial_modulus_GPa="115",
                                  transverse_modulus_GPa="115", nu12="0.34", nu13="0.34",
                                  axial_expansivity_per_MK="8.2",
                                  transverse_expansivity_per_MK="8.2")

    (tmp_path / "s.toml").write_text(STUDY_FILES["default system"])
    default = cx.load(tmp_path / "s.toml")
    assert default.problem.default_system and default.problem.temperature_change_K == "-1000"
    assert default.vary == {"points": ["5", "10"], "loads.axial_stress_MPa": {
        "from": "1", "to": "1e3", "count": 4, "scale": "log"}}
    (tmp_path / "s.toml").write_text(STUDY_FILES["own numbers, nothing varied"])
    own = cx.load(str(tmp_path / "s.toml"))
    assert own.vary == {} and own.seek is None
    assert own.problem.cylinders[0].misfit_strain_axial == "-0.5e-3"
    assert own.problem.cylinders[1].temperature_change_K == "-300"
    assert own.problem.cylinders[1].outer_radius_um == "+12.0"
    assert own.problem.cylinders[1].stress_free_temperature_K is None


@pytest.mark.parametrize("run", [cx.study, cx.load], ids=["study", "load"])
def test_a_study_file_that_is_not_there_is_a_file_not_found_error(run, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    for missing in ("missing.toml", str(tmp_path / "no-directory" / "s.toml")):
        with pytest.raises(FileNotFoundError) as caught:
            run(missing)
        error = caught.value
        assert isinstance(error, cx.StudyFileNotFoundError) and isinstance(error, cx.Error)
        assert (error.errno, error.filename, error.file, error.line) == \
            (errno.ENOENT, missing, missing, None)
        # In coaxstudy's words.
        done = run_coaxstudy([missing, "-o", "-"], tmp_path)
        assert done.returncode == 1
        assert done.stderr.decode() == f"{error}\n"
        assert str(error) == f"{missing}: cannot read: No such file or directory"
        back = pickle.loads(pickle.dumps(error))
        assert (type(back), str(back), back.errno, back.filename, back.file) == \
            (cx.StudyFileNotFoundError, str(error), errno.ENOENT, missing, missing)
    # A file that is there but cannot be read is refused, but is no missing file.
    with pytest.raises(cx.Error, match=r": cannot read: Is a directory$") as caught:
        run(tmp_path)
    assert not isinstance(caught.value, OSError)


def test_load_refuses_what_it_cannot_give(tmp_path):
    with pytest.raises(cx.Error, match=r"^load takes a study file's path, not int$"):
        cx.load(7)
    path = tmp_path / "bad.toml"
    path.write_text('points = 5\n[[cylinder]]\nouter_radius_um = 7\nmaterial = "SiC"\n'
                    '[loads]\ntemperature_chnage_K = 3\n')
    with pytest.raises(cx.Error) as caught:
        cx.load(path)
    assert (caught.value.file, caught.value.line) == (str(path), 6)
    # The radius written for cylinder 2 is out of order, but every variant
    # replaces it: the file is a study, its problem alone no Problem.
    path.write_text('points = 5\n[[cylinder]]\nouter_radius_um = 7\nmaterial = "SiC"\n'
                    '[[cylinder]]\nouter_radius_um = 25\nmaterial = "Ti"\n'
                    '[[cylinder]]\nouter_radius_um = 20\nmaterial = "Ti"\n'
                    '[vary]\n"cylinder.2.outer_radius_um" = [8, 9]\n')
    assert len(cx.study(path)["variant"]) == 2
    with pytest.raises(cx.Error, match=r"^.*bad\.toml: its problem without what varies is "
                                       r"refused: the outer radius of cylinder 3 \(20 um\) must "
                                       r"be greater than that of cylinder 2 \(25 um\)$") as caught:
        cx.load(path)
    assert (caught.value.key, caught.value.file) == ("cylinder.3.outer_radius_um", str(path))
