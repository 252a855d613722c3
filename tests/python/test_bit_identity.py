"""solve() gives the very values of coaxstress and coaxstudy.

coaxstress runs with the same problem typed as answers, and every field of
its three result files must be the array value rounded as the files round
it; coaxstudy writes the profiles and quantities as texts that read back to
the exact extended values, which must equal the arrays bit for bit.
"""

from decimal import Decimal

import numpy as np
import pytest

import coaxstress as cx
from coax_support import (COATED_FIBRE, DEFAULT_SYSTEM, TEN_CYLINDERS, SystemCase, csv_rows,
                          longdouble_or_nan, result_field, result_file_fields, run_coaxstress,
                          run_coaxstudy, assert_same_reals)


def exact(x) -> str:
    return str(Decimal(float(x)))


# Floats and longdoubles are their exact binary values: the dialogue is typed
# each float's exact decimal expansion, and for a longdouble the decimal it
# was read from (the dialogue reads it to the same value).
FLOAT_TEXTS = {exact(7.1): 7.1, exact(9.25): 9.25, exact(0.19): 0.19, exact(-812.3): -812.3,
               exact(4.34): np.float64(4.34), "0.3": np.longdouble("0.3"), "20": 20,
               exact(np.float32(0.2)): np.float32(0.2)}
FLOATS = SystemCase(5, [(exact(7.1), "G"),
                  (exact(9.25), ("20", "20", exact(0.19), "0.3", exact(4.34),
                                 exact(np.float32(0.2)))),
                  ("20", "K")],
              (exact(-812.3), "0", "20"), values=FLOAT_TEXTS)

# Texts the dialogue reads that a study file cannot hold as they are.
DIALOGUE_TEXTS = SystemCase(4, [(".5e1", "G"), ("0007.", ("+.4e3", "400.", "0.19", ".19", "4.34",
                                                     "4340E-3")), ("1E$1", "D")],
                      ("-1E$2", "+50.", "-.5"))

# Answers with blanks around the number or words after it, and numbers
# beyond a double's range: the dialogue takes each, and so does the package.
ANSWER_TEXTS = SystemCase(3, [("  7", "G"), ("9 um", ("1e400", " 20", "0.19\t", "0.3 ", "4.34",
                                                    "1e-400")), ("20", "K")],
                          ("-800 K", "1e-4000", " 5e300"))

SYSTEMS = {"default": DEFAULT_SYSTEM, "coated fibre": COATED_FIBRE,
           "ten cylinders": TEN_CYLINDERS, "floats": FLOATS, "dialogue texts": DIALOGUE_TEXTS,
           "answer texts": ANSWER_TEXTS}


@pytest.mark.parametrize("name", SYSTEMS)
def test_result_files_print_the_arrays(name, tmp_path):
    case = SYSTEMS[name]
    result = cx.solve(case.problem())
    assert result.outcome == "complete"
    run = run_coaxstress(case.answers("run"), tmp_path)
    assert run.exit_code == 0, run.output
    assert sorted(run.files) == ["run.axi", "run.hoo", "run.rad"]

    cylinders, columns = result.r_um.shape
    assert columns == case.points + 1
    radii = [result_field(r) for r in result.r_um.ravel()]
    for extension, stresses in (("rad", result.sigma_r_MPa), ("hoo", result.sigma_theta_MPa),
                                ("axi", result.sigma_z_MPa)):
        fields = result_file_fields(run.files["run." + extension])
        assert len(fields) == cylinders * columns
        assert [f[0] for f in fields] == radii
        assert [f[1] for f in fields] == [result_field(s) for s in stresses.ravel()]


@pytest.mark.parametrize("name", [n for n in SYSTEMS if n not in ("dialogue texts", "answer texts")])
def test_arrays_are_coaxstudys_exact_values(name, tmp_path):
    case = SYSTEMS[name]
    result = cx.solve(case.problem())
    (tmp_path / "one.toml").write_text(case.study_file())
    done = run_coaxstudy(["one.toml", "-o", "-", "--profiles", "profiles.csv", "-j", "1"],
                         tmp_path)
    assert done.returncode == 0, done.stderr

    profiles = csv_rows((tmp_path / "profiles.csv").read_text())
    shape = result.r_um.shape
    for column, array in (("r_um", result.r_um), ("sigma_r_MPa", result.sigma_r_MPa),
                          ("sigma_theta_MPa", result.sigma_theta_MPa),
                          ("sigma_z_MPa", result.sigma_z_MPa)):
        written = np.array([np.longdouble(row[column]) for row in profiles]).reshape(shape)
        assert_same_reals(array, written, column)

    [summary] = csv_rows(done.stdout)
    names = [n for n in summary if n not in ("variant", "outcome")]
    assert list(result.quantities) == names
    assert_same_reals([result.quantities[n] for n in names],
                      [longdouble_or_nan(summary[n]) for n in names], "quantities")


def test_the_oracle_rounds_as_the_files_do():
    # The oracle's two roundings: the 18 digits of the exact value, ties to
    # even, then the cut to 12, halves up.
    assert result_field(np.longdouble("15")) == " 1.50000000000E+0001"
    assert result_field(np.longdouble("-0.0")) == "-0.00000000000E+0000"
    assert result_field(np.longdouble("9.999999999995E-3")) == " 1.00000000000E-0002"
    assert result_field(np.longdouble("1.234567890124999")) == " 1.23456789012E+0000"
    # Below half a unit of the 12th digit, yet its 18 digits end in 500000.
    assert result_field(np.longdouble("1.2345678901249999999")) == " 1.23456789013E+0000"
