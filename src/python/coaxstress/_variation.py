"""What a study varies, as the record's: each varied key's values or range,
or a goal seek."""

from __future__ import annotations

import collections.abc as _abc
import numbers
from typing import Any

import numpy as np

from . import _core
from ._errors import Error
from ._values import _points_text, _text

_RANGE_KEYS = ("from", "to", "count", "scale")
_SEEK_KEYS = ("vary", "between", "quantity", "target")
_INT64_RANGE = (-2**63, 2**63 - 1)


def _varied(vary: Any) -> list:
    if not isinstance(vary, _abc.Mapping):
        raise Error(f"vary must be a dict of keys and their values, not {type(vary).__name__}")
    varied = []
    for key, values in vary.items():
        if not isinstance(key, str):
            raise Error(f"a varied key must be a str, not {key!r}")
        label = f'vary "{key}"'
        record = _core.Varied()
        record.key = key
        if isinstance(values, _abc.Mapping):
            record.range = _range(values, label)
        elif (isinstance(values, (str, bytes)) or not isinstance(values, _abc.Iterable)
              or (isinstance(values, np.ndarray) and values.ndim != 1)):
            raise Error(f"{label} must be a list of values or a range "
                        "{'from': ..., 'to': ..., 'count': ...}")
        else:
            text = _points_text if key == "points" else _text
            record.values = [text(v, f"{label}: value {i}") for i, v in enumerate(values, start=1)]
        varied.append(record)
    return varied


def _range(values: _abc.Mapping[str, Any], label: str) -> Any:
    for name in values:
        if name not in _RANGE_KEYS:
            raise Error(f"{label}: unknown key {name!r} in a range: from, to, count and scale")
    record = _core.Range()
    if "from" in values:
        record.from_ = _text(values["from"], f"{label}: from")
    if "to" in values:
        record.to = _text(values["to"], f"{label}: to")
    if "count" in values:
        count = values["count"]
        if isinstance(count, (bool, np.bool_)) or not isinstance(count, numbers.Integral):
            raise Error(f"{label}: count must be a whole number from 2 to 1000000")
        record.count = min(max(int(count), _INT64_RANGE[0]), _INT64_RANGE[1])
    if "scale" in values:
        if not isinstance(values["scale"], str):
            raise Error(f'{label}: scale must be "linear" or "log"')
        record.scale = values["scale"]
    return record


def _seek(seek: Any) -> Any:
    if not isinstance(seek, _abc.Mapping):
        raise Error(f"seek must be a dict with vary, between, quantity and target, "
                    f"not {type(seek).__name__}")
    for name in seek:
        if name not in _SEEK_KEYS:
            raise Error(f"seek: unknown key {name!r}: vary, between, quantity and target")
    record = _core.Seek()
    for name, field in (("vary", "key"), ("quantity", "quantity")):
        if name in seek:
            if not isinstance(seek[name], str):
                raise Error(f"seek: {name} must be a str, not {seek[name]!r}")
            setattr(record, field, seek[name])
    if "between" in seek:
        ends = seek["between"]
        if isinstance(ends, (str, bytes, _abc.Mapping)) or not isinstance(ends, _abc.Iterable):
            raise Error("seek: between must be [low, high]")
        ends = list(ends)
        if len(ends) != 2:
            raise Error("seek: between must be [low, high]")
        record.low = _text(ends[0], "seek: low")
        record.high = _text(ends[1], "seek: high")
    if "target" in seek:
        record.target = _text(seek["target"], "seek: target")
    return record
