"""The one rule for turning a value into the text the dialogue is typed; the
study check reads the text as the dialogue does and refuses what it refuses."""

from __future__ import annotations

import collections.abc as _abc
import decimal
import numbers
from typing import Any, Union

import numpy as np
import numpy.typing as npt

from . import _core
from ._errors import Error

Value = Union[int, float, np.longdouble, np.integer[Any], np.floating[Any], decimal.Decimal, str]
"""A number: an int, a float, a numpy.longdouble, a decimal.Decimal or a
decimal string (see ``help(coaxstress)``)."""

Variation = Union[_abc.Sequence[Value], npt.NDArray[Any], _abc.Mapping[str, Any]]
"""A varied key's values: a list of values, or a range
``{"from": Value, "to": Value, "count": int, "scale": "linear" | "log"}``."""

_INT_RANGE = (-2**31, 2**31 - 1)
# Past this many bits an int has more digits than the dialogue reads, and more
# than Python writes by default.
_LONGEST_INT_BITS = 4000


def _text(value: Any, name: str) -> str:
    """The text that, typed at the dialogue's prompt, means exactly `value`."""
    if isinstance(value, (bool, np.bool_)):
        raise Error(f"{name} must be a number, not {value!r}")
    if isinstance(value, str):
        try:
            value.encode("utf-8")
        except UnicodeEncodeError:
            raise Error(f"{name} {value!r} is not a text that can be typed") from None
        return value
    if isinstance(value, decimal.Decimal):
        return str(value)
    if isinstance(value, np.longdouble):
        _check_finite(value, name)
        return str(_core.longdouble_text(np.asarray(value)))
    if isinstance(value, numbers.Integral):
        if abs(int(value)).bit_length() > _LONGEST_INT_BITS:
            raise Error(f"{name} is longer than the 64 characters the dialogue reads")
        return str(int(value))
    if isinstance(value, (float, np.floating)):
        _check_finite(value, name)
        return str(_core.double_text(float(value)))  # float32 and float16 widen exactly
    raise Error(f"{name} must be an int, a float, a numpy.longdouble, a decimal.Decimal or a "
                f"decimal string, not {type(value).__name__}")


def _written_text(value: Any, name: str) -> str:
    """The text of a number that may be left out: an empty one would mean that
    it was not written."""
    text = _text(value, name)
    if text == "":
        raise Error(f"{name} is an empty text: give a number or leave it out")
    return text


def _check_finite(value: Any, name: str) -> None:
    if not np.isfinite(value):
        raise Error(f"{name} must be a finite number, not {value}")


def _points_text(value: Any, name: str) -> str:
    """A number of points as the text the dialogue is typed: an int or a str."""
    if isinstance(value, numbers.Integral) and not isinstance(value, (bool, np.bool_)):
        return str(int(value))
    if isinstance(value, str):
        return _text(value, name)
    raise Error(f"{name} must be a whole number from 2 to 30, not {value!r}")


def _points(value: Any) -> int:
    """The number of points of a problem, read as the dialogue reads it."""
    text = _points_text(value, "points")
    whole = _core.whole_answer(text)
    if whole is None:
        if isinstance(value, str):
            raise Error(f"points must be a whole number from 2 to 30, not {value!r}")
        whole = int(text)
    return min(max(whole, _INT_RANGE[0]), _INT_RANGE[1])
