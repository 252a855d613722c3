"""Big studies from Python: Ctrl-C stops one at once, with its threads; one
that does not fit in the memory it may have raises MemoryError with its size
and leaves the interpreter working; and a caller keeps only the columns it
names. The interrupted and limited studies run in a child interpreter."""

from __future__ import annotations

import os
import signal
import subprocess
import sys
import time

import numpy as np
import pytest

import coaxstress as cx
from coax_support import COATED_FIBRE, DEFAULT_SYSTEM

# What the children share: a ten-cylinder problem, and the number of threads
# the process has (the study's threads are gone once it has ended).
PRELUDE = """
import os, resource, signal, sys, time
import coaxstress as cx
TEN = cx.Problem(30, [cx.Cylinder(str(5 * k), "ABCDEFGHIJ"[k - 1]) for k in range(1, 11)],
                 temperature_change_K=-500, radial_stress_MPa=-50)
def tasks():
    return len(os.listdir("/proc/self/task"))
"""

# Four million ten-cylinder variants, each with its own radius: minutes on
# two threads. Only one column is kept, so that the table fits anywhere.
LONG_STUDY = """
before = tasks()
print("started", flush=True)
try:
    cx.study(TEN, {"cylinder.10.outer_radius_um": {"from": 46, "to": 60, "count": 1000000},
                   "loads.axial_stress_MPa": [0, 1, 2, 3]},
             threads=2, columns=["axial_strain"])
except BaseException as error:
    print(type(error).__name__, tasks() - before, flush=True)
else:
    print("finished", flush=True)
"""

HANDLERS = {
    # The interpreter's own handler: KeyboardInterrupt.
    "default": ("", 1, "KeyboardInterrupt"),
    # A handler that returns lets the study go on; the next time it raises.
    "returns, then raises": ("""
class Stop(Exception):
    pass
calls = []
def handler(signum, frame):
    calls.append(signum)
    if len(calls) == 2:
        raise Stop
signal.signal(signal.SIGINT, handler)
""", 2, "Stop"),
}

# The study would take minutes; stopped, it ends within this.
STOPPED_WITHIN = 30


@pytest.mark.parametrize("handler", HANDLERS)
def test_a_signal_stops_a_long_study_and_its_threads(handler):
    setup, signals, raised = HANDLERS[handler]
    child = subprocess.Popen([sys.executable, "-c", PRELUDE + setup + LONG_STUDY],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "started\n", child.stderr.read()
        for _ in range(signals):
            time.sleep(1.5)
            assert child.poll() is None, "the study ended before the signal"
            child.send_signal(signal.SIGINT)
        sent = time.monotonic()
        output, errors = child.communicate(timeout=STOPPED_WITHIN)
    finally:
        child.kill()
        child.wait()
    assert time.monotonic() - sent < STOPPED_WITHIN
    assert child.returncode == 0, errors
    # Raised from the study, with no thread of it left.
    assert output == f"{raised} 0\n", errors


# A limit on the child's address space a little above what it has mapped
# once numpy and the package are loaded.
LIMITED = PRELUDE + """
def mapped():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize"))
headroom = 256 << 20
resource.setrlimit(resource.RLIMIT_AS, (mapped() + headroom, resource.RLIM_INFINITY))
DEFAULT = cx.Problem.default(10)
MILLION_LOADS = {"loads.temperature_change_K": {"from": -1000, "to": 0, "count": 1000000}}
def attempt(study):
    try:
        table = study()
    except BaseException as error:
        print(type(error).__name__ + ":", error, flush=True)
    else:
        print("table", len(table["variant"]), flush=True)
"""

LIMITED_CASES = {
    # 2.2 GB of quantities for ten cylinders, 430 MB for two.
    "the table of ten cylinders": (
        "attempt(lambda: cx.study(TEN, {'loads.temperature_change_K': "
        "{'from': -1000, 'to': 0, 'count': 1000000}}, threads=2))",
        "MemoryError: not enough memory for a study of 1000000 variants of 10 cylinders: "
        "its 139 quantity columns take 2.2 GB; keep fewer with columns=[...]"),
    "the table of the default system": (
        "attempt(lambda: cx.study(DEFAULT, MILLION_LOADS, threads=2))",
        "MemoryError: not enough memory for a study of 1000000 variants of 2 cylinders: "
        "its 27 quantity columns take 432 MB"),
    # The same study, two of its columns: 32 MB.
    "the columns kept": (
        "attempt(lambda: cx.study(DEFAULT, MILLION_LOADS, threads=2, "
        "columns=['variant', 'axial_strain']))",
        "table 1000000"),
    # A thread's stack is some MB: 200 of them do not fit.
    "the threads": (
        "attempt(lambda: cx.study(DEFAULT, MILLION_LOADS, threads=200, columns=['variant']))",
        "MemoryError: not enough memory for the 200 threads of a study of 1000000 variants of 2 "
        "cylinders; give fewer threads"),
}


@pytest.mark.parametrize("case", LIMITED_CASES)
def test_a_study_beyond_the_memory_limit_raises_memory_error(case):
    study, expected = LIMITED_CASES[case]
    # After the refusal the interpreter still works: a small study runs.
    after = "attempt(lambda: cx.study(DEFAULT, {'points': [2, 3]}))"
    done = subprocess.run([sys.executable, "-c", LIMITED + study + "\n" + after],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    first, second = done.stdout.splitlines()
    assert first.startswith(expected), done.stdout
    assert second == "table 2"


# ---------------------------------------------------------------- columns --

VARY = {"cylinder.2.outer_radius_um": {"from": "7.1", "to": "12", "count": 4},
        "loads.temperature_change_K": [-1000, "-800"],
        "cylinder.2.axial_modulus_GPa": [30, 0]}


@pytest.mark.parametrize("columns", [
    ["interface_1_sigma_r_MPa"],
    ["loads.temperature_change_K", "variant", "cylinder_3_von_mises_max_MPa", "outcome"],
    ["effective_axial_modulus_GPa", "cylinder.2.outer_radius_um", "axial_strain"],
    [],
])
def test_the_columns_kept_are_the_full_tables_in_the_order_named(columns):
    full = cx.study(COATED_FIBRE.problem(), VARY, threads=3)
    kept = cx.study(COATED_FIBRE.problem(), VARY, threads=3, columns=iter(columns))
    assert list(kept) == columns
    assert list(kept.texts) == [name for name in columns if name in VARY]
    for name in columns:
        assert np.array_equal(kept[name], full[name], equal_nan=full[name].dtype == np.longdouble)
    for name in kept.texts:
        assert kept.texts[name].tolist() == full.texts[name].tolist()


def test_a_goal_seeks_columns():
    seek = {"vary": "cylinder.2.outer_radius_um", "between": ["7.1", "19"],
            "quantity": "interface_1_sigma_r_MPa", "target": -250}
    full = cx.study(COATED_FIBRE.problem(), seek=seek)
    kept = cx.study(COATED_FIBRE.problem(), seek=seek,
                    columns=["interface_1_sigma_r_MPa", "cylinder.2.outer_radius_um"])
    assert list(kept) == ["interface_1_sigma_r_MPa", "cylinder.2.outer_radius_um"]
    assert kept.texts == {"cylinder.2.outer_radius_um": full.texts["cylinder.2.outer_radius_um"]}
    assert kept["interface_1_sigma_r_MPa"] == full["interface_1_sigma_r_MPa"]


@pytest.mark.parametrize("columns, message", [
    (["axial_strain", "axial_stran"], "the study has no column 'axial_stran'; it has variant, "
                                      "loads.temperature_change_K, outcome, axial_strain"),
    (["interface_2_sigma_r_MPa"], "the study has no column 'interface_2_sigma_r_MPa'"),
    (["outcome", "outcome"], "columns: 'outcome' is named twice"),
    ("axial_strain", "columns must be a list of column names, not str"),
    ([1], "a column name must be a str, not 1"),
])
def test_columns_a_study_does_not_have_are_refused(columns, message):
    with pytest.raises(cx.Error, match=message.replace("(", r"\(").replace(")", r"\)")):
        cx.study(DEFAULT_SYSTEM.problem(), {"loads.temperature_change_K": [0, 1]},
                 columns=columns)
