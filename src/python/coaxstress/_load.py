"""A study file as the package's objects: its problem, what varies and its
goal seek, which study runs to the same table as the file."""

from __future__ import annotations

import os
from dataclasses import dataclass
from typing import Any, Optional, Union

from ._errors import Error, _read_study_file
from ._materials import CONSTANT_KEYS, ORTHOTROPIC_KEYS, Material, TableRow
from ._problem import _CYLINDER_NUMBERS, _LOAD_NAMES, _PROBLEM_NUMBERS, Cylinder, Problem


@dataclass(frozen=True)
class StudyDefinition:
    """What a study file says, as ``load`` gives it.

    ``problem`` is the file's problem as a ``Problem``; ``vary`` maps each
    varied key to its list of values or its range (a dict with ``"from"``,
    ``"to"``, ``"count"`` and ``"scale"`` when written), in the file's order,
    and is empty without a ``[vary]`` table and None with a ``[seek]`` one;
    ``seek`` is the goal seek (``{"vary": key, "between": [low, high],
    "quantity": name, "target": value}``) or None. Every number is the text
    written in the file, which means to the package what it means there, so
    ``study(s.problem, s.vary, seek=s.seek)`` is ``study(path)``: the same
    columns, values and texts.
    """

    problem: Problem
    vary: Optional[dict[str, Any]]
    seek: Optional[dict[str, Any]]


def load(path: Union[str, os.PathLike[str]]) -> StudyDefinition:
    """The study in a study file as Python objects, to run or change in a script.

    The file is read and checked as ``study(path)`` and coaxstudy read it; a
    refused file raises ``Error`` with its place in the file, one that is not
    there ``StudyFileNotFoundError``. A file whose problem, taken without
    what varies, is not one that ``Problem`` accepts (a varied radius
    written out of order, which no variant uses) raises ``Error`` as well.
    """
    if not isinstance(path, (str, os.PathLike)):
        raise Error(f"load takes a study file's path, not {type(path).__name__}")
    file = os.fspath(path)
    written = _read_study_file(file)
    try:
        problem = _problem_of(written.base)
    except Error as error:
        raise Error(f"{file}: its problem without what varies is refused: {error}",
                    table=error.table, key=error.key, file=file) from None
    seek = None if written.seek is None else _seek_of(written.seek)
    vary = None if seek is not None else {
        varied.key: _values_of(varied) for varied in written.varied}
    return StudyDefinition(problem, vary, seek)


def _text(number: Any) -> Optional[str]:
    """A number's text, None when it is not written."""
    return number.text or None


def _problem_of(base: Any) -> Problem:
    loads: dict[str, Any] = {name: getattr(base, name).text for name in _LOAD_NAMES}
    loads.update((name, _text(getattr(base, name))) for name in _PROBLEM_NUMBERS)
    loads["closed_ends"] = base.closed_ends
    if base.default_system:
        return Problem.default(base.points, **loads)
    return Problem(base.points, [_cylinder_of(cylinder) for cylinder in base.cylinders], **loads)


def _cylinder_of(cylinder: Any) -> Cylinder:
    own = {name: _text(getattr(cylinder, name)) for name in _CYLINDER_NUMBERS}
    if cylinder.material is not None:
        return Cylinder(cylinder.outer_radius_um.text, cylinder.material, **own)
    table = [TableRow(temperature_K=_text(row.temperature_K), **_constants_of(row))
             for row in cylinder.table]
    material = Material(**_constants_of(cylinder), table=table or None)
    return Cylinder(cylinder.outer_radius_um.text, material, **own)


def _constants_of(record: Any) -> dict[str, str]:
    """The constants written, of the six and of the nine (the two they share
    are in both, with one text)."""
    given = {key: number.text for key, number in zip(CONSTANT_KEYS, record.constants)
             if number.text}
    given.update((key, number.text) for key, number in zip(ORTHOTROPIC_KEYS, record.orthotropic)
                 if number.text)
    return given


def _values_of(varied: Any) -> Union[list[str], dict[str, Any]]:
    if varied.range is None:
        return [value.text for value in varied.values]
    ends = varied.range
    values: dict[str, Any] = {"from": ends.from_.text, "to": ends.to.text, "count": ends.count}
    if ends.scale:
        values["scale"] = ends.scale
    return values


def _seek_of(seek: Any) -> dict[str, Any]:
    return {"vary": seek.key, "between": [seek.low.text, seek.high.text],
            "quantity": seek.quantity, "target": seek.target.text}
