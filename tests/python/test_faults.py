"""Every outcome of an analysis through the package, whatever the host
process does with SIGFPE: faulthandler enabled or disabled, or a Python
handler of its own, in any order. The package installs no signal handler,
so none of these can change an outcome, print a fatal error, kill the
interpreter or hang it; and each outcome is how coaxstress ends for the same
answers, the first fault winning where an analysis faults more than once."""

from __future__ import annotations

import itertools
import json
import os
import subprocess
import sys
from dataclasses import asdict
from pathlib import Path

import pytest

import coaxstress as cx
from coax_support import SystemCase, run_coaxstress

EXIT_CODES = {"complete": 0, "singular": 1, "division_by_zero": 200, "overflow": 205,
              "invalid_operation": 207}

LOADS = ("-100", "10", "0")
ISOTROPIC_HALF = ("400", "400", "0.5", "0.5", "4", "4")        # 1 / 0 in the constants
ZERO_OVER_ZERO = ("0", "22", "0.42", "0", "-1.5", "27")          # g = 0 / 0
BEYOND_THE_RANGE = ("1e4000", "1e4000", "0.3", "0.3", "5", "5")  # products overflow

CASES = {
    "complete": (SystemCase(3, [("7", "A"), ("9", "B")], LOADS), "complete"),
    "singular": (SystemCase(3, [("1", ("0.25", "2", "0.5", "0.5", "1", "1")),
                                ("2", ("0.5", "0", "0.25", "0.25", "1", "1"))], LOADS),
                 "singular"),
    "division by zero": (SystemCase(3, [("7", ISOTROPIC_HALF), ("9", "A")], LOADS),
                         "division_by_zero"),
    "invalid operation": (SystemCase(3, [("7", ("0",) * 6), ("9", "A")], LOADS),
                          "invalid_operation"),
    "overflow": (SystemCase(3, [("7", BEYOND_THE_RANGE), ("9", "A")], LOADS), "overflow"),
    # Two faults, each in its own cylinder: the core's comes first.
    "0/0, then division by zero": (SystemCase(3, [("7", ZERO_OVER_ZERO), ("9", ISOTROPIC_HALF)],
                                              LOADS), "invalid_operation"),
    "division by zero, then 0/0": (SystemCase(3, [("7", ISOTROPIC_HALF), ("9", ZERO_OVER_ZERO)],
                                              LOADS), "division_by_zero"),
    # An overflow whose infinity then makes invalid operations.
    "overflow, then invalid": (SystemCase(3, [("7", BEYOND_THE_RANGE), ("9", ZERO_OVER_ZERO)],
                                          LOADS), "overflow"),
}


# A study whose variants complete and fault both ways, on several threads.
STUDY_CORE = ("400", "400", "0.19", "0.19", "4", "4")
STUDY_VARY = {"cylinder.1.axial_modulus_GPa": ["400", "0"], "cylinder.1.nu13": ["0.19", "0"]}
STUDY_OUTCOMES = ["complete", "complete", "division_by_zero", "invalid_operation"]

STATES = ("faulthandler enabled", "faulthandler disabled", "Python SIGFPE handler")

CHILD = r"""
import faulthandler, json, signal, sys
sys.path.insert(0, sys.argv[1])
import coaxstress as cx
from coax_support import SystemCase

work = json.loads(sys.stdin.read())
handled = []

def case(fields):
    cylinders = [(r, m if isinstance(m, str) else tuple(m)) for r, m in fields["cylinders"]]
    return SystemCase(fields["points"], cylinders, tuple(fields["loads"]))

def enter(state):
    if state == "faulthandler enabled":
        faulthandler.enable()
    elif state == "faulthandler disabled":
        faulthandler.enable()
        faulthandler.disable()
    else:
        signal.signal(signal.SIGFPE, lambda number, frame: handled.append(number))

def round_of_analyses():
    outcomes = {name: cx.solve(case(fields).problem()).outcome
                for name, fields in work["cases"].items()}
    study = cx.study(case(work["study"]).problem(), vary=work["vary"], threads=4)
    outcomes["study"] = study["outcome"].tolist()
    return outcomes

rounds = [["as started", round_of_analyses()]]
for state in work["states"]:
    enter(state)
    rounds.append([state, round_of_analyses()])
print(json.dumps({"rounds": rounds, "handled": handled}))
"""


def _fields(case: SystemCase) -> dict:
    fields = asdict(case)
    return {key: fields[key] for key in ("points", "cylinders", "loads")}


def _study_case() -> SystemCase:
    return SystemCase(3, [("7", STUDY_CORE), ("9", "A")], LOADS)


@pytest.mark.parametrize("states", list(itertools.permutations(STATES)),
                         ids=lambda states: ", then ".join(states))
def test_every_outcome_whatever_the_host_does_with_sigfpe(states):
    work = {"cases": {name: _fields(case) for name, (case, _) in CASES.items()},
            "study": _fields(_study_case()), "vary": STUDY_VARY, "states": states}
    environment = {**os.environ, "PYTHONFAULTHANDLER": ""}
    done = subprocess.run([sys.executable, "-c", CHILD, str(Path(__file__).parent)],
                          input=json.dumps(work), capture_output=True, text=True, timeout=60,
                          env=environment)
    assert done.returncode == 0 and done.stderr == "", done.stderr
    report = json.loads(done.stdout)
    expected = {name: outcome for name, (_, outcome) in CASES.items()}
    expected["study"] = STUDY_OUTCOMES
    for state, outcomes in report["rounds"]:
        assert outcomes == expected, state
    assert report["handled"] == [], "an analysis raised SIGFPE"


@pytest.mark.parametrize("name", list(CASES))
def test_each_outcome_is_how_coaxstress_ends(name, tmp_path):
    case, outcome = CASES[name]
    run = run_coaxstress(case.answers("run") + "\n", tmp_path)
    assert run.exit_code == EXIT_CODES[outcome], run.output
    assert cx.solve(case.problem()).outcome == outcome


def test_the_study_variants_end_as_coaxstress_ends(tmp_path):
    outcomes = []
    for modulus, nu13 in itertools.product(*STUDY_VARY.values()):
        core = (modulus, STUDY_CORE[1], STUDY_CORE[2], nu13, *STUDY_CORE[4:])
        case = SystemCase(3, [("7", core), ("9", "A")], LOADS)
        run = run_coaxstress(case.answers("run") + "\n", tmp_path / f"{modulus}-{nu13}")
        outcomes.append(next(name for name, code in EXIT_CODES.items() if code == run.exit_code))
    assert outcomes == STUDY_OUTCOMES
