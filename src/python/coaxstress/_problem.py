"""A problem as the dialogue defines it, its cylinders and its loads, made
into the record that the study check checks."""

from __future__ import annotations

import collections.abc as _abc
import dataclasses as _dataclasses
import functools
import inspect
from dataclasses import dataclass
from typing import Any, Optional, Union

import numpy as np

from . import _core
from ._errors import Error, _check
from ._materials import (ORTHOTROPIC_KEYS, LibraryMaterial, Material, _constant_texts,
                         _row_record)
from ._values import Value, _points, _text, _written_text

@dataclass(frozen=True, repr=False, match_args=False)
class Cylinder:
    """One cylinder: its outer radius in µm and its material.

    The material is a library letter or name in either case ("A", "sic",
    "Ti"), an entry of ``library``, or a ``Material``.

    A processed coating's own numbers, each not written when None, as in a
    study file's ``[[cylinder]]``: ``temperature_change_K`` in place of the
    problem's, or ``stress_free_temperature_K`` in place of the problem's
    (with absolute temperatures); ``misfit_strain_transverse`` and
    ``misfit_strain_axial``, a stress-free strain beside the thermal one
    (positive when the layer, free, would be larger; radial and hoop alike),
    or in place of the transverse one ``misfit_strain_radial`` and
    ``misfit_strain_hoop`` apart (each 0 when not given), for a cylinder of
    six constants as for one of nine.
    """

    outer_radius_um: Value
    material: Union[str, Material, LibraryMaterial]
    temperature_change_K: Optional[Value] = _dataclasses.field(default=None, kw_only=True)
    stress_free_temperature_K: Optional[Value] = _dataclasses.field(default=None, kw_only=True)
    misfit_strain_transverse: Optional[Value] = _dataclasses.field(default=None, kw_only=True)
    misfit_strain_axial: Optional[Value] = _dataclasses.field(default=None, kw_only=True)
    misfit_strain_radial: Optional[Value] = _dataclasses.field(default=None, kw_only=True)
    misfit_strain_hoop: Optional[Value] = _dataclasses.field(default=None, kw_only=True)
    # Its positional fields, as before the keywords (mypy would list them all).
    __match_args__ = ("outer_radius_um", "material")

    def __repr__(self) -> str:
        given = "".join(f", {name}={getattr(self, name)!r}" for name in _CYLINDER_NUMBERS
                        if getattr(self, name) is not None)
        return (f"Cylinder(outer_radius_um={self.outer_radius_um!r}, "
                f"material={self.material!r}{given})")


class Problem:
    """A problem as the coaxstress dialogue defines it, checked as the dialogue checks it.

    ``points`` per cylinder from 2 to 30; 2 to 10 cylinders from the axis
    outwards, each radius greater than the one inside it; the temperature
    change in K (negative for cooling) and the applied axial and radial
    stress in MPa, each 0 when not given. An invalid problem raises ``Error``.

    A processed coating or tube takes, with a study file's names and rules,
    each not written when None: ``bore_radius_um`` (cylinder 1 a tube from
    this radius, greater than 0 and less than its outer one; ``r_um`` then
    starts there), ``internal_pressure_MPa`` in the bore (σr = −p there; needs
    a bore), ``axial_strain`` prescribed in place of the axial force balance
    (0 is plane strain; not with an axial stress), ``closed_ends=True`` (end
    caps on the bore add the pressure on them to the axial force; needs a
    bore and free ends), and absolute temperatures in place of changes, each
    above 0 K: ``temperature_K`` (the final one) and
    ``stress_free_temperature_K`` (every cylinder's unless its own). A problem with none of them is the dialogue's
    to the last bit; one with any of them has the quantities
    ``mean_axial_stress_MPa`` and, with a bore, ``bore_r_um``,
    ``bore_displacement_um``, ``bore_sigma_theta_MPa`` and
    ``bore_sigma_z_MPa`` beside the dialogue's.
    """

    points: int
    cylinders: tuple[Cylinder, ...]
    default_system: bool
    temperature_change_K: Value
    axial_stress_MPa: Value
    radial_stress_MPa: Value
    bore_radius_um: Optional[Value]
    internal_pressure_MPa: Optional[Value]
    axial_strain: Optional[Value]
    closed_ends: bool
    temperature_K: Optional[Value]
    stress_free_temperature_K: Optional[Value]
    _study: _core.Study
    _names: tuple
    # Its attributes are those annotated above, each a slot.
    __slots__ = tuple(__annotations__)

    def __init__(self, points: Union[int, str], cylinders: _abc.Sequence[Cylinder], *,
                 temperature_change_K: Value = 0, axial_stress_MPa: Value = 0,
                 radial_stress_MPa: Value = 0, bore_radius_um: Optional[Value] = None,
                 internal_pressure_MPa: Optional[Value] = None,
                 axial_strain: Optional[Value] = None, closed_ends: bool = False,
                 temperature_K: Optional[Value] = None,
                 stress_free_temperature_K: Optional[Value] = None) -> None:
        self._define(points, tuple(_cylinder_list(cylinders)), False, _loads_of(locals()))

    @classmethod
    def default(cls, points: Union[int, str], *, temperature_change_K: Value = 0,
                axial_stress_MPa: Value = 0, radial_stress_MPa: Value = 0,
                bore_radius_um: Optional[Value] = None,
                internal_pressure_MPa: Optional[Value] = None,
                axial_strain: Optional[Value] = None, closed_ends: bool = False,
                temperature_K: Optional[Value] = None,
                stress_free_temperature_K: Optional[Value] = None) -> Problem:
        """The dialogue's default system: a graphite core of 15 µm in a SiC sheath of 75 µm."""
        problem = cls.__new__(cls)
        problem._define(points, (), True, _loads_of(locals()))
        return problem

    def _define(self, points: Any, cylinders: tuple, default_system: bool, loads: dict) -> None:
        record = _core.Problem()
        record.points = _points(points)
        record.default_system = default_system
        record.cylinders = [_cylinder_record(cylinder, index)
                            for index, cylinder in enumerate(cylinders, start=1)]
        for name in _LOAD_NAMES:
            setattr(record, name, _text(loads[name], name))
        for name in _PROBLEM_NUMBERS:
            if loads[name] is not None:
                setattr(record, name, _written_text(loads[name], name))
        closed_ends = loads["closed_ends"]
        if not isinstance(closed_ends, (bool, np.bool_)):
            raise Error(f"closed_ends must be True or False, not {closed_ends!r}")
        record.closed_ends = bool(closed_ends)
        study = _core.Study()
        study.base = record
        _check(study)
        setter = object.__setattr__
        setter(self, "points", study.base.points)
        setter(self, "cylinders", cylinders)
        setter(self, "default_system", default_system)
        for name, load in loads.items():
            setter(self, name, load)
        setter(self, "_study", study)
        setter(self, "_names", _quantity_names(study.cylinder_count, study.base.processed,
                                               loads["bore_radius_um"] is not None))

    def __setattr__(self, name: str, value: Any) -> None:
        raise AttributeError("a Problem cannot be changed; make a new one")

    def _loads(self) -> dict:
        return {name: getattr(self, name) for name in _LOADS}

    def __reduce__(self) -> tuple:
        # Made again from what it was made of (the compiled record cannot be
        # pickled), for a process pool.
        return _remake, (self.points, self.cylinders, self.default_system, self._loads())

    def __repr__(self) -> str:
        given = [f"{name}={value!r}" for name, value in self._loads().items()
                 if name in _LOAD_NAMES or (value is not None and value is not False)]
        loads = ", ".join(given)
        if self.default_system:
            return f"Problem.default(points={self.points}, {loads})"
        return f"Problem(points={self.points}, cylinders={list(self.cylinders)!r}, {loads})"


def _keywords_among(names: tuple, function: Any) -> tuple:
    keywords = tuple(inspect.signature(function).parameters)
    return tuple(name for name in keywords if name in names)


# The names of a problem's numbers are those of the key tables that the
# record is bound from, in the order of the package's keywords, which its
# reprs follow: the loads that the dialogue asks for, each 0 when not given;
# a processed coating's or tube's numbers of the whole problem and of each
# cylinder, each not written when None; and closed_ends, False when not
# given. A row of the tables without its keyword here is no number of the
# package, and test_key_tables fails.
_LOAD_NAMES = _keywords_among(_core.load_keys, Problem.__init__)
_PROBLEM_NUMBERS = _keywords_among(_core.problem_number_keys, Problem.__init__)
_LOADS = (*_LOAD_NAMES, *_PROBLEM_NUMBERS, "closed_ends")
_CYLINDER_NUMBERS = tuple(field.name for field in _dataclasses.fields(Cylinder)
                          if field.name in _core.cylinder_number_keys)


def _loads_of(arguments: dict) -> dict:
    """The loads among the arguments of Problem or Problem.default."""
    return {name: arguments[name] for name in _LOADS}


def _remake(points: Any, cylinders: tuple, default_system: bool, loads: dict) -> Problem:
    problem = Problem.__new__(Problem)
    problem._define(points, cylinders, default_system, loads)
    return problem


def _cylinder_list(cylinders: Any) -> list:
    if isinstance(cylinders, (str, bytes, _abc.Mapping)) or not hasattr(cylinders, "__iter__"):
        raise Error(f"cylinders must be a list of Cylinder, not {type(cylinders).__name__}")
    cylinders = list(cylinders)
    for index, cylinder in enumerate(cylinders, start=1):
        if not isinstance(cylinder, Cylinder):
            raise Error(f"cylinder {index} must be a Cylinder, not {type(cylinder).__name__}")
    return cylinders


def _cylinder_record(cylinder: Cylinder, index: int) -> Any:
    label = f"cylinder {index}"
    record = _core.Cylinder()
    record.outer_radius_um = _text(cylinder.outer_radius_um, f"{label}: outer_radius_um")
    material = cylinder.material
    if isinstance(material, LibraryMaterial):
        record.material = material.letter
    elif isinstance(material, str):
        record.material = _text(material, f"{label}: material")
    elif isinstance(material, Material):
        record.constants = _constant_texts(material, label)
        record.orthotropic = _constant_texts(material, label, ORTHOTROPIC_KEYS)
        if material.table is not None:
            record.table = [_row_record(row, f"{label}, table row {number}")
                            for number, row in enumerate(material.table, start=1)]
    else:
        raise Error(f"{label}: material must be a library letter or name, a library entry or a "
                    f"Material, not {type(material).__name__}")
    for name in _CYLINDER_NUMBERS:
        value = getattr(cylinder, name)
        if value is not None:
            setattr(record, name, _written_text(value, f"{label}: {name}"))
    return record


@functools.lru_cache(maxsize=None)
def _quantity_names(cylinder_count: int, processed: bool = False, bore: bool = False) -> tuple:
    return tuple(_core.quantity_names(cylinder_count, processed, bore))
