"""Values as the texts the dialogue would be typed, and problems as study files.

Every number of a problem is kept as a text that means, to the dialogue's
reader, exactly the value the caller meant: a str is taken as typed, an int
and a decimal.Decimal as their decimal digits, a float and a numpy.longdouble
as the shortest text that the reader turns back into exactly that binary
value. A problem, with what
varies, is then written as the text of a study file and read by the study
reader, so that a study from Python obeys every rule of a study file and
refuses what it refuses, with its messages.
"""

from __future__ import annotations

import decimal
import numbers
import re
from dataclasses import dataclass
from typing import Any, Iterable, Mapping, Optional

import numpy as np

from . import _core

# The dialogue reads at most 64 characters of a number.
LONGEST_ANSWER = 64
GENERATED_NAME = "<python>"
CONSTANT_KEYS = (
    "axial_modulus_GPa",
    "transverse_modulus_GPa",
    "nu12",
    "nu13",
    "axial_expansivity_per_MK",
    "transverse_expansivity_per_MK",
)
LOAD_KEYS = ("temperature_change_K", "axial_stress_MPa", "radial_stress_MPa")
RANGE_KEYS = ("from", "to", "count", "scale")
SEEK_KEYS = ("vary", "between", "quantity", "target")

# A study file holds its numbers as TOML does: a decimal integer within 64
# bits, or a float that a double can hold. Other texts the dialogue reads
# (".5", "5.", "007", "1E$A", a huge integer) are rewritten with the same
# decimal value.
_TOML_NUMBER = re.compile(r"[+-]?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?")
_DIALOGUE_NUMBER = re.compile(r"([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE](.*))?", re.DOTALL)
_DIGITS = re.compile(r"[0-9]+")
_DIALOGUE_SYNTAX = re.compile(
    r"[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]*)(?:[eE][+-]?(?:[0-9]+|\$[0-9A-Fa-f]+))?")
_INT64_LIMIT = 2**63
_EXTENDED_MAX_EXPONENT = 16384
_UNREADABLE, _BEYOND_DOUBLE = 0, 2  # as _core.real_reading tells
_LOCATION = re.compile(re.escape(GENERATED_NAME) + r":(\d+):\d+: (.*)", re.DOTALL)


class Error(ValueError):
    """An invalid problem or study; the message names what is wrong."""


Error.__module__ = "coaxstress"


# ----------------------------------------------------------------- values --

def dialogue_text(value: Any, name: str) -> str:
    """The text that, typed at the dialogue's prompt, means exactly `value`."""
    if isinstance(value, (bool, np.bool_)):
        raise Error(f"{name} must be a number, not {value!r}")
    if isinstance(value, str):
        _check_typed(value, name)
        return value
    if isinstance(value, decimal.Decimal):
        text = str(value)
        _check_typed(text, name)
        return text
    if isinstance(value, np.longdouble):
        _check_finite(value, name)
        return _core.longdouble_text(np.asarray(value))
    if isinstance(value, numbers.Integral):
        # Beyond 2**16384 no extended value is near, and the digits of so long
        # a number are more than Python writes by default.
        if abs(int(value)).bit_length() > _EXTENDED_MAX_EXPONENT:
            raise Error(f"{name} is beyond the range of the extended type")
        text = str(int(value))
        if _core.real_reading(text) == _UNREADABLE:
            raise Error(f"{name} {text} is beyond the range of the extended type")
        return text
    if isinstance(value, (float, np.floating)):
        _check_finite(value, name)
        return _core.double_text(float(value))  # float32 and float16 widen exactly
    raise Error(f"{name} must be an int, a float, a numpy.longdouble, a decimal.Decimal or a "
                f"decimal string, not {type(value).__name__}")


def _check_typed(text: str, name: str) -> None:
    if len(text) > LONGEST_ANSWER:
        raise Error(f"{name} is longer than the {LONGEST_ANSWER} characters the dialogue reads")
    if _core.real_reading(text) == _UNREADABLE:
        if _DIALOGUE_SYNTAX.fullmatch(text):
            raise Error(f"{name} {text} is beyond the range of the extended type")
        raise Error(f"{name} {text!r} is not a number the dialogue reads")


def _check_finite(value: Any, name: str) -> None:
    if not np.isfinite(value):
        raise Error(f"{name} must be a finite number, not {value}")


def points_text(value: Any, name: str = "points") -> str:
    """A number of points per cylinder: a whole number from 2 to 30."""
    rule = f"{name} must be a whole number from 2 to 30"
    if isinstance(value, (bool, np.bool_)):
        raise Error(rule)
    if isinstance(value, numbers.Integral):
        whole: Optional[int] = int(value)
    elif isinstance(value, str):
        whole = _core.read_whole(value) if len(value) <= LONGEST_ANSWER else None
    else:
        raise Error(f"{rule}, not {value!r}")
    if whole is None or not 2 <= whole <= 30:
        raise Error(f"{rule}, not {value!r}")
    return str(whole)


def toml_number(text: str, name: str) -> str:
    """A dialogue text as a TOML number with the same decimal value."""
    written = text
    if not _TOML_NUMBER.fullmatch(text) or _is_long_integer(text):
        sign, whole, fraction, exponent = _DIALOGUE_NUMBER.fullmatch(text).groups()
        written = sign + (whole.lstrip("0") or "0")
        if fraction is not None or (exponent is None and _is_long_integer(written)):
            written += "." + (fraction or "0")
        if exponent is not None:
            written += "e" + str(_core.read_whole(exponent))
    if _core.real_reading(text) == _BEYOND_DOUBLE:
        raise Error(f"{name} {text} is beyond the range of a double, which a study's numbers "
                    "cannot pass")
    return written


def _is_long_integer(text: str) -> bool:
    digits = text.lstrip("+-")
    return _DIGITS.fullmatch(digits) is not None and int(digits) >= _INT64_LIMIT


def toml_string(text: str, name: str) -> str:
    try:
        text.encode("utf-8")
    except UnicodeEncodeError:
        raise Error(f"{name} {text!r} is not a text that a file can hold") from None
    out = ['"']
    for character in text:
        code = ord(character)
        if character in '"\\':
            out.append("\\" + character)
        elif code < 0x20 or code == 0x7F:
            out.append(f"\\u{code:04X}")
        else:
            out.append(character)
    out.append('"')
    return "".join(out)


# -------------------------------------------------------------- the text --

@dataclass
class Numbers:
    """The numbers of a problem as dialogue texts, in study-file order."""

    points: str
    default_system: bool
    cylinders: list  # per cylinder (radius text, material: letter or name, or six texts or None)
    loads: list  # three texts


class StudyText:
    """The lines of a study file, each with what a message about it concerns."""

    def __init__(self) -> None:
        self.lines: list[str] = []
        self.labels: list[Optional[tuple[str, str]]] = []

    def add(self, line: str, label: Optional[str] = None, token: Optional[str] = None) -> None:
        """`label` prefixes a message about the line unless it names `token` already."""
        self.lines.append(line)
        self.labels.append(None if label is None else (label, token or label))

    def text(self) -> str:
        return "\n".join(self.lines) + "\n"

    def message(self, error: Exception) -> str:
        """A message of the study reader about these lines, without their location."""
        message = str(error)
        located = _LOCATION.fullmatch(message)
        if located is None:
            return message
        line, message = int(located.group(1)), located.group(2)
        label = self.labels[line - 1] if 0 < line <= len(self.labels) else None
        if label is not None and label[1] not in message:
            message = f"{label[0]}: {message}"
        return message


def problem_text(numbers_: Numbers) -> StudyText:
    text = StudyText()
    text.add(f"points = {toml_number(numbers_.points, 'points')}")
    if numbers_.default_system:
        text.add("default = true")
    else:
        text.add("cylinder = [")
        for index, (radius, material) in enumerate(numbers_.cylinders, start=1):
            label = f"cylinder {index}"
            fields = [f"outer_radius_um = {toml_number(radius, label + ': outer_radius_um')}"]
            if isinstance(material, str):
                fields.append(f"material = {toml_string(material, label + ': material')}")
            else:
                for key, constant in zip(CONSTANT_KEYS, material):
                    if constant is not None:
                        fields.append(f"{key} = {toml_number(constant, f'{label}: {key}')}")
            text.add("{" + ", ".join(fields) + "},", label)
        text.add("]")
    text.add("[loads]")
    for key, load in zip(LOAD_KEYS, numbers_.loads):
        text.add(f"{key} = {toml_number(load, key)}")
    return text


def _number_or_points(value: Any, key: str, name: str) -> str:
    if key == "points":
        return points_text(value, name)
    return dialogue_text(value, name)


def add_vary(text: StudyText, vary: Mapping[str, Any]) -> dict:
    """Adds a [vary] table; gives, for each key varied by a list, its values' texts."""
    if not isinstance(vary, Mapping):
        raise Error(f"vary must be a dict of keys and their values, not {type(vary).__name__}")
    listed = {}
    text.add("[vary]")
    for key, values in vary.items():
        if not isinstance(key, str):
            raise Error(f"a varied key must be a str, not {key!r}")
        label = f'vary "{key}"'
        quoted = toml_string(key, label)
        if isinstance(values, Mapping):
            text.add(f"{quoted} = {_range_text(values, label)}", label, key)
        elif (isinstance(values, (str, bytes)) or not isinstance(values, Iterable)
              or (isinstance(values, np.ndarray) and values.ndim != 1)):
            raise Error(f"{label} must be a list of values or a range "
                        "{'from': ..., 'to': ..., 'count': ...}")
        else:
            texts = [_number_or_points(v, key, f"{label}: value {i}")
                     for i, v in enumerate(values, start=1)]
            listed[key] = texts
            written = [toml_number(t, label) for t in texts]
            text.add(f"{quoted} = [{', '.join(written)}]", label, key)
    return listed


def _range_text(values: Mapping[str, Any], label: str) -> str:
    for name in values:
        if name not in RANGE_KEYS:
            raise Error(f'{label}: unknown key {name!r} in a range: from, to, count and scale')
    fields = []
    for end in ("from", "to"):
        if end in values:
            number = dialogue_text(values[end], f"{label}: {end}")
            fields.append(f"{end} = {toml_number(number, label)}")
    if "count" in values:
        count = values["count"]
        if (isinstance(count, (bool, np.bool_)) or not isinstance(count, numbers.Integral)
                or not -_INT64_LIMIT <= int(count) < _INT64_LIMIT):
            raise Error(f"{label}: count must be a whole number from 2 to 1000000")
        fields.append(f"count = {int(count)}")
    if "scale" in values:
        scale = values["scale"]
        if not isinstance(scale, str):
            raise Error(f'{label}: scale must be "linear" or "log"')
        fields.append(f"scale = {toml_string(scale, label)}")
    return "{" + ", ".join(fields) + "}"


def add_seek(text: StudyText, seek: Mapping[str, Any]) -> None:
    if not isinstance(seek, Mapping):
        raise Error(f"seek must be a dict with vary, between, quantity and target, "
                    f"not {type(seek).__name__}")
    for name in seek:
        if name not in SEEK_KEYS:
            raise Error(f"seek: unknown key {name!r}: vary, between, quantity and target")
    text.add("[seek]")
    for name in ("vary", "quantity"):
        if name in seek:
            if not isinstance(seek[name], str):
                raise Error(f"seek: {name} must be a str, not {seek[name]!r}")
            text.add(f"{name} = {toml_string(seek[name], 'seek: ' + name)}", "seek")
    if "between" in seek:
        ends = seek["between"]
        if isinstance(ends, (str, bytes, Mapping)) or not isinstance(ends, Iterable):
            raise Error("seek: between must be [low, high]")
        ends = list(ends)
        if len(ends) != 2:
            raise Error("seek: between must be [low, high]")
        low, high = (toml_number(dialogue_text(v, f"seek: {n}"), "seek")
                     for v, n in zip(ends, ("low", "high")))
        text.add(f"between = [{low}, {high}]", "seek")
    if "target" in seek:
        target = dialogue_text(seek["target"], "seek: target")
        text.add(f"target = {toml_number(target, 'seek: target')}", "seek")
