"""What the package's tests share: the programs, problems written three ways
(for the package, as coaxstress answers and as a study file), and an oracle
for the digits of the result files that shares no code with the programs."""

from __future__ import annotations

import csv
import io
import os
import subprocess
from dataclasses import dataclass, field
from pathlib import Path
from typing import Sequence, Union

import numpy as np

import coaxstress as cx


def _path_from(variable: str) -> str:
    path = os.environ.get(variable)
    if not path:
        raise RuntimeError(f"{variable} must name a program or the source tree (ctest sets it)")
    return str(Path(path).resolve())


COAXSTRESS = _path_from("COAXSTRESS")
COAXSTUDY = _path_from("COAXSTUDY")
SOURCE_DIR = Path(_path_from("COAX_SOURCE_DIR"))

CONSTANT_KEYS = ("axial_modulus_GPa", "transverse_modulus_GPa", "nu12", "nu13",
                 "axial_expansivity_per_MK", "transverse_expansivity_per_MK")


# ------------------------------------------------------------- problems --

@dataclass
class SystemCase:
    """A problem as the texts a user types; a material is a letter or six texts.

    `values` overrides what the package is given for a text (a float where the
    dialogue is typed its exact expansion, say).
    """

    points: int
    cylinders: Sequence[tuple[str, Union[str, Sequence[str]]]] = ()
    loads: tuple[str, str, str] = ("0", "0", "0")
    default: bool = False
    values: dict = field(default_factory=dict)

    def value(self, text: str):
        return self.values.get(text, text)

    def problem(self) -> cx.Problem:
        loads = dict(zip(("temperature_change_K", "axial_stress_MPa", "radial_stress_MPa"),
                         map(self.value, self.loads)))
        if self.default:
            return cx.Problem.default(self.points, **loads)
        cylinders = []
        for radius, material in self.cylinders:
            if not isinstance(material, str):
                material = cx.Material(**dict(zip(CONSTANT_KEYS, map(self.value, material))))
            cylinders.append(cx.Cylinder(self.value(radius), material))
        return cx.Problem(self.points, cylinders, **loads)

    def answers(self, prefix: str) -> str:
        lines = [str(self.points)]
        if self.default:
            lines.append("Y")
        else:
            lines += ["N", str(len(self.cylinders))]
            for radius, material in self.cylinders:
                lines.append(radius)
                if isinstance(material, str):
                    lines += ["Y", material]
                else:
                    lines += ["N", *material]
        lines += [*self.loads, prefix]
        return "\n".join(lines) + "\n"

    def study_file(self, tail: str = "") -> str:
        """The problem as a study file, followed by `tail` ([vary] or [seek])."""
        lines = [f"points = {self.points}"]
        if self.default:
            lines.append("default = true")
        lines.append("[loads]")
        lines += [f"{key} = {text}" for key, text in
                  zip(("temperature_change_K", "axial_stress_MPa", "radial_stress_MPa"),
                      self.loads)]
        for radius, material in self.cylinders:
            lines += ["[[cylinder]]", f"outer_radius_um = {radius}"]
            if isinstance(material, str):
                lines.append(f'material = "{material}"')
            else:
                lines += [f"{key} = {text}" for key, text in zip(CONSTANT_KEYS, material)]
        return "\n".join(lines) + "\n" + tail


COATING = ("30", "20", "0.25", "0.2", "1", "10")
COATED_FIBRE = SystemCase(20, [("7", "A"), ("8", COATING), ("20", "F")], ("-800", "100", "0"))
DEFAULT_SYSTEM = SystemCase(10, default=True, loads=("-1000", "0", "0"))
TEN_CYLINDERS = SystemCase(30, [(str(5 * k), "ABCDEFGHIJ"[k - 1]) for k in range(1, 11)],
                     ("-500", "0", "-50"))


# ------------------------------------------------------------- programs --

@dataclass
class Run:
    exit_code: int
    files: dict  # name -> bytes
    output: bytes


def run_coaxstress(answers: str, directory: Path) -> Run:
    directory.mkdir(parents=True, exist_ok=True)
    before = set(os.listdir(directory))
    done = subprocess.run([COAXSTRESS], input=answers.encode("latin-1"), cwd=directory,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    files = {name: (directory / name).read_bytes()
             for name in sorted(set(os.listdir(directory)) - before)}
    return Run(done.returncode, files, done.stdout)


def run_coaxstudy(arguments: Sequence[str], directory: Path) -> subprocess.CompletedProcess:
    return subprocess.run([COAXSTUDY, *arguments], cwd=directory, capture_output=True,
                          timeout=120)


def csv_rows(text: Union[str, bytes]) -> list[dict]:
    if isinstance(text, bytes):
        text = text.decode("utf-8")
    return list(csv.DictReader(io.StringIO(text)))


def longdouble_or_nan(text: str) -> np.longdouble:
    return np.longdouble(text) if text != "" else np.longdouble("nan")


def assert_same_reals(actual, expected, what: str = "") -> None:
    """Equal bit for bit: NaN matches NaN, and -0 does not match +0."""
    actual = np.asarray(actual, dtype=np.longdouble)
    expected = np.asarray(expected, dtype=np.longdouble)
    assert actual.shape == expected.shape, f"{what}: shape {actual.shape} != {expected.shape}"
    same = (((actual == expected) | (np.isnan(actual) & np.isnan(expected)))
            & (np.signbit(actual) == np.signbit(expected)))
    if not same.all():
        at = tuple(int(i) for i in np.argwhere(~same)[0])
        raise AssertionError(f"{what} differs at {at}: {actual[at]!r} != {expected[at]!r} "
                             f"({int((~same).sum())} of {same.size} differ)")


# --------------------------------------------------------------- digits --

def result_field(value: np.longdouble, digits: int = 12) -> str:
    """A number as the result files print it, from the exact stored value.

    The 18 leading digits of the exact value are rounded to nearest, ties to
    even; those 18 digits are then cut to `digits`, a dropped part of half a
    unit or more rounding up. A sign column, d.ddd…, "E", the exponent's sign
    and four exponent digits: `digits` + 8 characters.
    """
    negative = bool(np.signbit(value))
    numerator, denominator = abs(value).as_integer_ratio()
    if numerator == 0:
        return ("-" if negative else " ") + "0." + "0" * (digits - 1) + "E+0000"
    shift = denominator.bit_length() - 1  # the denominator is 2**shift
    scaled = numerator * 5**shift  # value = scaled * 10**-shift, exactly
    exponent = len(str(scaled)) - 1 - shift
    leading = _round_half_even(scaled, len(str(scaled)) - 18)
    if leading == 10**18:
        leading, exponent = 10**17, exponent + 1
    kept, dropped = divmod(leading, 10 ** (18 - digits))
    if dropped >= 10 ** (18 - digits) // 2:
        kept += 1
    if kept == 10**digits:
        kept, exponent = 10 ** (digits - 1), exponent + 1
    text = str(kept)
    return (("-" if negative else " ") + text[0] + "." + text[1:] + "E"
            + ("-" if exponent < 0 else "+") + f"{abs(exponent):04d}")


def _round_half_even(number: int, drop: int) -> int:
    if drop <= 0:
        return number * 10 ** (-drop)
    kept, rest = divmod(number, 10**drop)
    half = 10**drop // 2
    if rest > half or (rest == half and kept % 2 == 1):
        kept += 1
    return kept


def result_file_fields(content: bytes) -> list[tuple[str, str]]:
    """The two 20-character fields of every data line of a result file."""
    lines = content.split(b"\r\n")
    assert lines[-1] == b"", "a result file ends with CR LF"
    fields = []
    for line in lines[1:-1]:
        assert len(line) == 40, line
        text = line.decode("ascii")
        fields.append((text[:20], text[20:]))
    return fields
