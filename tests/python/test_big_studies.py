"""Big studies from Python: Ctrl-C stops one at once, with its threads; one
that does not fit in the memory it may have raises MemoryError with its size
and leaves the interpreter working; and a caller keeps only the columns it
names. The interrupted and limited studies run in a child interpreter."""

from __future__ import annotations

import os
import resource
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
    # As many as the engine counts, on the two variants' one chunk: nothing
    # is kept for the threads that are not made.
    "the most threads": (
        "attempt(lambda: cx.study(DEFAULT, {'points': [2, 3]}, threads=2**31 - 1))",
        "table 2"),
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


# A limit with room for the stacks of a study's threads (but the calling
# thread's, which it has) and a few MB more: every thread is made, but not
# what each must have of its own before it takes a variant (its workspace,
# some 150 KB), so the study is refused as it starts; the same study on two
# threads runs under the same limit. Each case's room is more than the study
# takes before its threads are made (its variants' values, some hundred
# bytes each) and well below what its threads keep. Only the variant column
# is kept, so that the limit is the threads' alone. The child's stack limit
# is set to 8 MB, which makes its threads' stacks 8 MB and a page of guard.
STARTING = PRELUDE + """
WOUND = cx.Material(radial_modulus_GPa="9", hoop_modulus_GPa="140", axial_modulus_GPa="9",
                    nu_r_theta="0.02", nu_z_r="0.45", nu_z_theta="0.02",
                    radial_expansivity_per_MK="30", hoop_expansivity_per_MK="-0.5",
                    axial_expansivity_per_MK="30")
WOUND_TEN = cx.Problem(30, [cx.Cylinder(str(5 * k), WOUND) for k in range(1, 11)],
                       temperature_change_K=-500, radial_stress_MPa=-50)
DEFAULT = cx.Problem.default(30)
def mapped():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize"))
def start(problem, vary, threads, room_MB):
    stack = resource.getrlimit(resource.RLIMIT_STACK)[0] + resource.getpagesize()
    limit = mapped() + (threads - 1) * stack + (room_MB << 20)
    resource.setrlimit(resource.RLIMIT_AS, (limit, resource.getrlimit(resource.RLIMIT_AS)[1]))
    for count in (threads, 2):
        try:
            table = cx.study(problem, vary, threads=count, columns=["variant"])
        except MemoryError as error:
            print("MemoryError:", error, flush=True)
        else:
            print("table", len(table["variant"]), flush=True)
"""


def radii(count):
    return {"cylinder.10.outer_radius_um": {"from": 46, "to": 60, "count": count}}


def loads(count):
    return {"loads.temperature_change_K": {"from": -1000, "to": 0, "count": count}}


# The problem (a name in STARTING), what varies, its cylinders, the threads
# and the room in MB.
STARTING_CASES = {
    "ten orthotropic cylinders, 50000 variants, 128 threads": ("WOUND_TEN", radii(50000), 10,
                                                               128, 16),
    "ten cylinders, 2000 variants, 128 threads": ("TEN", radii(2000), 10, 128, 8),
    "two cylinders, 50000 variants, 256 threads": ("DEFAULT", loads(50000), 2, 256, 16),
    "two cylinders, 2000 variants, 64 threads": ("DEFAULT", loads(2000), 2, 64, 4),
}


def eight_megabyte_stacks():
    hard = resource.getrlimit(resource.RLIMIT_STACK)[1]
    soft = 8 << 20 if hard == resource.RLIM_INFINITY else min(8 << 20, hard)
    resource.setrlimit(resource.RLIMIT_STACK, (soft, hard))


@pytest.mark.parametrize("case", STARTING_CASES)
def test_threads_made_without_room_for_their_own_memory_raise_memory_error(case):
    # The threads' first allocations used to fail where the C library could
    # only end the process ("cannot allocate memory for thread-local data").
    problem, vary, cylinders, threads, room = STARTING_CASES[case]
    variants = next(iter(vary.values()))["count"]
    done = subprocess.run(
        [sys.executable, "-c", STARTING + f"start({problem}, {vary!r}, {threads}, {room})"],
        capture_output=True, text=True, timeout=300, preexec_fn=eight_megabyte_stacks)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [
        f"MemoryError: not enough memory for the {threads} threads of a study of {variants} "
        f"variants of {cylinders} cylinders; give fewer threads",
        f"table {variants}"], done.stderr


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
