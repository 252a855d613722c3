"""A study's table as a pandas frame that pandas reduces: float64 columns,
the exact values and the texts by keywords; the package without pandas."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import numpy as np
import pandas
import pytest

import coaxstress as cx
from coax_support import COATED_FIBRE, DEFAULT_SYSTEM, SOURCE_DIR

RADIUS = "cylinder.2.outer_radius_um"
MODULUS = "cylinder.2.axial_modulus_GPa"

pytestmark = pytest.mark.filterwarnings("error")


def faulting_study(**options):
    """Complete variants and, at a zero modulus, faulting ones."""
    return cx.study(COATED_FIBRE.problem(), {MODULUS: ["30", "0", "40"],
                                             RADIUS: ["7.1", "9", "12", "19"]}, **options)


def quantity_names(table):
    return [name for name in table if name not in ("variant", "outcome", *table.texts)]


def test_groupby_reduces_every_quantity():
    table = faulting_study()
    frame = table.to_pandas()
    means = frame.groupby(MODULUS).mean(numeric_only=True)
    assert list(means.columns) == ["variant", RADIUS, *quantity_names(table)]
    extremes = frame.groupby(MODULUS).agg(["min", "max"])
    assert list(extremes.columns.levels[0]) == [n for n in table if n != MODULUS]
    by_outcome = frame.groupby(["outcome", MODULUS]).mean()
    assert by_outcome.index.tolist() == [("complete", 30.0), ("complete", 40.0),
                                         ("division_by_zero", 0.0)]
    for modulus in ("30", "40"):
        rows = table.texts[MODULUS] == modulus
        group = float(np.longdouble(modulus))
        for name in quantity_names(table):
            exact = table[name][rows]
            assert extremes.loc[group, (name, "min")] == np.float64(exact.min()), name
            assert extremes.loc[group, (name, "max")] == np.float64(exact.max()), name
            assert means.loc[group, name] == pytest.approx(np.float64(exact.mean()),
                                                           rel=1e-15, abs=1e-300), name
    assert means.loc[0.0, quantity_names(table)].isna().all()


def float64_bits(column):
    with np.errstate(over="ignore"):
        return np.asarray(column, dtype=np.float64).tobytes()


def test_the_columns_are_the_float64_values_or_the_exact_ones():
    # Loads whose results pass float64's range either way, and faults.
    table = cx.study(DEFAULT_SYSTEM.problem(), {
        "loads.axial_stress_MPa": ["1e400", "-1e-400", "100"],
        "loads.temperature_change_K": ["0", "1e4931"]})
    frame = table.to_pandas()
    assert list(frame) == list(table)
    assert frame["variant"].tolist() == [1, 2, 3, 4, 5, 6]
    assert frame["outcome"].tolist() == ["complete", "overflow"] * 3
    for name, column in table.items():
        if column.dtype == np.longdouble:
            assert frame[name].dtype == np.float64, name
            assert float64_bits(frame[name]) == float64_bits(column), name
    assert frame["loads.axial_stress_MPa"].tolist()[::2] == [np.inf, -0.0, 100.0]
    assert np.signbit(frame["loads.axial_stress_MPa"][2])
    assert frame["interface_1_sigma_z_inner_MPa"][0] == np.inf
    assert frame["interface_1_sigma_z_inner_MPa"][1::2].isna().all()

    exact = table.to_pandas(exact=True)
    assert list(exact) == list(table)
    for name, column in table.items():
        if column.dtype == np.longdouble:
            assert exact[name].dtype == np.longdouble, name
            assert np.array_equal(exact[name].to_numpy(), column, equal_nan=True), name
    assert exact["outcome"].tolist() == frame["outcome"].tolist()

    written = table.to_pandas(texts=True)
    both = table.to_pandas(exact=True, texts=True)
    for name, texts in table.texts.items():
        assert written[name].tolist() == both[name].tolist() == texts.tolist()
    assert written["axial_strain"].dtype == np.float64
    assert both["axial_strain"].dtype == np.longdouble


def test_a_frame_has_the_columns_kept_in_their_order():
    table = faulting_study(columns=["interface_1_sigma_r_MPa", RADIUS, "outcome"])
    frame = table.to_pandas(texts=True)
    assert list(frame) == ["interface_1_sigma_r_MPa", RADIUS, "outcome"]
    assert frame[RADIUS].tolist() == ["7.1", "9", "12", "19"] * 3


@pytest.mark.parametrize("keywords", [{"exact": "no"}, {"texts": 1}, {"exact": None}])
def test_the_keywords_are_true_or_false(keywords):
    (name, value), = keywords.items()
    with pytest.raises(cx.Error, match=f"^{name} must be True or False, not {value!r}$"):
        faulting_study(columns=["variant"]).to_pandas(**keywords)


def test_the_package_does_not_need_pandas(tmp_path):
    script = (
        "import sys\n"
        "sys.modules['pandas'] = None  # as if it were not installed\n"
        "import coaxstress as cx\n"
        "table = cx.study(cx.Problem.default(5), {'points': [5, 6]})\n"
        "print(table['variant'].tolist())\n"
        "try:\n"
        "    table.to_pandas()\n"
        "except ModuleNotFoundError as error:\n"
        "    print(error.name, '|', error)\n")
    environment = {**os.environ, "PYTHONPATH": str(Path(cx.__file__).resolve().parents[1])}
    done = subprocess.run([sys.executable, "-c", script], cwd=tmp_path, env=environment,
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout == ("[1, 2]\npandas | to_pandas needs pandas, which is not installed "
                           "(Debian's python3-pandas)\n")
    imported = subprocess.run([sys.executable, "-c", "import sys, coaxstress; "
                               "print('pandas' in sys.modules)"],
                              cwd=tmp_path, env=environment, capture_output=True, text=True,
                              timeout=60)
    assert imported.stdout == "False\n", imported.stderr


def test_the_readmes_pandas_example_runs(tmp_path):
    readme = (SOURCE_DIR / "README.md").read_text()
    blocks = [b for b in re.findall(r"```python\n(.*?)```", readme, re.S)
              if ".to_pandas()" in b and "savefig" in b]
    assert len(blocks) == 1
    (tmp_path / "examples").mkdir()
    shutil.copy(SOURCE_DIR / "examples" / "coated_fibre_study.toml", tmp_path / "examples")
    environment = {**os.environ, "MPLBACKEND": "Agg",
                   "PYTHONPATH": str(Path(cx.__file__).resolve().parents[1])}
    done = subprocess.run([sys.executable, "-W", "error", "-c", blocks[0]], cwd=tmp_path,
                          env=environment, capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    written = re.findall(r'savefig\("([^"]+)"\)', blocks[0])
    assert written and all((tmp_path / name).read_bytes()[:4] == b"\x89PNG" for name in written)
