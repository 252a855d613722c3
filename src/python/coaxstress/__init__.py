"""Stresses in coaxial transversely isotropic cylinders, exactly as coaxstress computes them.

Cylindrically orthotropic cylinders (nine constants, see ``Material``) are
solved as coaxstudy solves them.

A problem is what the coaxstress dialogue asks for: the sample points per
cylinder, the cylinders from the axis outwards (outer radius in µm, a library
material or six typed-in constants) and the loads. ``solve`` analyses one
problem; ``study`` runs a parameter study over many::

    import coaxstress as cx

    fibre = cx.Problem(
        points=20,
        cylinders=[cx.Cylinder(outer_radius_um="7", material="SiC"),
                   cx.Cylinder(outer_radius_um="8", material=cx.Material(
                       axial_modulus_GPa="30", transverse_modulus_GPa="20",
                       nu12="0.25", nu13="0.2",
                       axial_expansivity_per_MK="1", transverse_expansivity_per_MK="10")),
                   cx.Cylinder(outer_radius_um="20", material="Ti")],
        temperature_change_K="-800", axial_stress_MPa="100")
    r = cx.solve(fibre)
    r.sigma_theta_MPa[2].max()               # the matrix's greatest hoop stress
    table = cx.study(fibre, vary={"cylinder.2.outer_radius_um":
                                  {"from": "7.1", "to": "12", "count": 50}})

**Values.** Every number may be an int, a float, a ``numpy.longdouble`` or a
decimal string:

- a str is an answer typed at the dialogue's prompt and means what it means
  there, to the last bit: ``"0.19"`` is the extended value nearest to 0.19;
  blanks before the number are skipped and whatever follows it after a blank
  is ignored, as the dialogue does (``"  0.19"``, ``"0.19 "``); any number
  the dialogue reads is taken, ``"1e4931"`` and ``"1E$A"`` too;
- an int is its decimal digits, and so is a ``decimal.Decimal``;
- a float is the exact binary value it is. The float ``0.19`` is the double
  nearest to 0.19, which is not the extended value of ``"0.19"``: the two give
  different results in the last digits. Write decimal strings to get the
  dialogue's numbers;
- a ``numpy.longdouble`` is its exact value (the constants of ``library`` are
  such values).

Booleans, infinities and NaNs are refused, and so is a number of more than
the 64 characters the dialogue reads or beyond its range. A number of points
is a whole number, an int or a str.

**Results.** On x86-64 Linux ``numpy.longdouble`` is the 80-bit extended type
in which the analysis is defined, so the arrays hold the very values whose
digits coaxstress prints in its result files, and the quantities are those of
coaxstudy's summary.

Everything invalid raises ``Error``, a ``ValueError`` whose message names what
is wrong; the same checks as coaxstudy's refuse it, with the same words. A
material that cannot exist (its compliance matrix is not positive definite:
say Ti with a transverse modulus of 400 GPa) is solved, as the dialogue
solves it; when its analysis completes, with a ``MaterialWarning`` in the
words of coaxstudy's warning.
"""

from __future__ import annotations

import collections.abc as _abc
import dataclasses as _dataclasses
import decimal
import functools
import numbers
import os
import warnings
from dataclasses import dataclass
from typing import Any, Optional, Union

import numpy as np
import numpy.typing as npt

from . import _core

__all__ = ["Problem", "Cylinder", "Material", "TableRow", "LibraryMaterial", "Result",
           "StudyTable", "solve", "study", "library", "Error", "MaterialWarning", "OUTCOMES",
           "Value", "Variation"]
__version__ = _core.version

Value = Union[int, float, np.longdouble, np.integer[Any], np.floating[Any], decimal.Decimal, str]
"""A number: an int, a float, a numpy.longdouble, a decimal.Decimal or a
decimal string (see ``help(coaxstress)``)."""

Variation = Union[_abc.Sequence[Value], npt.NDArray[Any], _abc.Mapping[str, Any]]
"""A varied key's values: a list of values, or a range
``{"from": Value, "to": Value, "count": int, "scale": "linear" | "log"}``."""

OUTCOMES = tuple(_core.outcome_names())
"""The outcomes of an analysis: "complete", "singular", "division_by_zero",
"overflow" and "invalid_operation" (coaxstress ends with 0, 1, 200, 205 and 207
for them)."""

CONSTANT_KEYS = ("axial_modulus_GPa", "transverse_modulus_GPa", "nu12", "nu13",
                 "axial_expansivity_per_MK", "transverse_expansivity_per_MK")
ORTHOTROPIC_KEYS = ("radial_modulus_GPa", "hoop_modulus_GPa", "axial_modulus_GPa", "nu_r_theta",
                    "nu_z_r", "nu_z_theta", "radial_expansivity_per_MK",
                    "hoop_expansivity_per_MK", "axial_expansivity_per_MK")
"""The nine constants of a cylindrically orthotropic material, in the order
of a study file's; the axial modulus and expansivity are also two of the
six of ``CONSTANT_KEYS``."""
_MATERIAL_KEYS = (*CONSTANT_KEYS, *(key for key in ORTHOTROPIC_KEYS if key not in CONSTANT_KEYS))
_LOAD_NAMES = ("temperature_change_K", "axial_stress_MPa", "radial_stress_MPa")
# A processed coating's or tube's numbers of the whole problem and of each
# cylinder, each not written when None; and closed_ends, False when not given.
_PROBLEM_NUMBERS = ("bore_radius_um", "internal_pressure_MPa", "axial_strain", "temperature_K",
                    "stress_free_temperature_K")
_CYLINDER_NUMBERS = ("temperature_change_K", "stress_free_temperature_K",
                     "misfit_strain_transverse", "misfit_strain_axial", "misfit_strain_radial",
                     "misfit_strain_hoop")
_ROW_KEYS = ("temperature_K", *_MATERIAL_KEYS)
_RANGE_KEYS = ("from", "to", "count", "scale")
_SEEK_KEYS = ("vary", "between", "quantity", "target")
_INT_RANGE = (-2**31, 2**31 - 1)
_INT64_RANGE = (-2**63, 2**63 - 1)
# Past this many bits an int has more digits than the dialogue reads, and more
# than Python writes by default.
_LONGEST_INT_BITS = 4000


class Error(ValueError):
    """An invalid problem or study; the message names what is wrong.

    ``key`` is what the refusal concerns, in a study file's terms (``"points"``,
    ``"loads.axial_stress_MPa"``, ``"cylinder.2.nu12"``, a varied key, a key of
    a goal seek), and ``table`` where that key is: ``""``, ``"vary"`` or
    ``"seek"``; both are None where the package refuses a value's type. For a
    study file, ``file``, ``line`` and ``column`` say where; otherwise None.
    """

    def __init__(self, message: str, *, table: Optional[str] = None, key: Optional[str] = None,
                 file: Optional[str] = None, line: Optional[int] = None,
                 column: Optional[int] = None) -> None:
        super().__init__(message)
        self.table = table
        self.key = key
        self.file = file
        self.line = line
        self.column = column


Error.__module__ = "coaxstress"


class MaterialWarning(UserWarning):
    """A material that no real one can be: its compliance matrix is not positive definite.

    The problem is solved all the same, as the dialogue solves it. The message
    names the cylinder (and for a study the first variant) and the condition
    broken, in the words of coaxstudy's warning.
    """


MaterialWarning.__module__ = "coaxstress"


# ----------------------------------------------------------------- values --
# The one rule for turning a value into the text the dialogue is typed; the
# study check reads the text as the dialogue does and refuses what it refuses.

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


# --------------------------------------------------------------- problems --

@dataclass(frozen=True)
class LibraryMaterial:
    """A material of the built-in library, its constants in the dialogue's units.

    The six constants are ``numpy.longdouble``: exactly the values the library
    holds (the extended values nearest to the decimals the library lists), so a
    ``Material`` made of them is the library material to the last bit.
    """

    letter: str
    name: str
    axial_modulus_GPa: np.longdouble
    transverse_modulus_GPa: np.longdouble
    nu12: np.longdouble
    nu13: np.longdouble
    axial_expansivity_per_MK: np.longdouble
    transverse_expansivity_per_MK: np.longdouble


library: list[LibraryMaterial] = [
    LibraryMaterial(letter, name, *constants) for letter, name, constants in _core.library()]
"""The twelve library materials, A (SiC) to L (rubber)."""


@dataclass(frozen=True, kw_only=True, match_args=False)
class TableRow:
    """One row of a material's constants over temperature: at ``temperature_K``
    (in K), the six constants of a ``Material``, all six needed, or the nine
    of an orthotropic one, all nine needed (every row of a table the same).

    The expansivities of a row are instantaneous (tangent) values, dε/dT at
    its temperature, not the mean (secant) expansivities from room
    temperature that data sheets often give (see the README on converting
    them).
    """

    temperature_K: Optional[Value] = None
    axial_modulus_GPa: Optional[Value] = None
    transverse_modulus_GPa: Optional[Value] = None
    nu12: Optional[Value] = None
    nu13: Optional[Value] = None
    axial_expansivity_per_MK: Optional[Value] = None
    transverse_expansivity_per_MK: Optional[Value] = None
    radial_modulus_GPa: Optional[Value] = None
    hoop_modulus_GPa: Optional[Value] = None
    nu_r_theta: Optional[Value] = None
    nu_z_r: Optional[Value] = None
    nu_z_theta: Optional[Value] = None
    radial_expansivity_per_MK: Optional[Value] = None
    hoop_expansivity_per_MK: Optional[Value] = None


@dataclass(frozen=True, kw_only=True, match_args=False, repr=False)
class Material:
    """A typed-in material: the six constants the dialogue asks for, or nine.

    Moduli in GPa, Poisson's ratios nu12 (in the transverse plane) and nu13
    (between the axis and that plane), thermal expansivities in microstrain
    per K. All six are needed; a missing one is refused when the problem is
    made.

    A cylindrically orthotropic material (a filament-wound or hoop-wound
    layer, a radially textured fibre) has nine constants instead, with a
    study file's names: ``radial_modulus_GPa``, ``hoop_modulus_GPa``,
    ``axial_modulus_GPa``; ``nu_r_theta`` (−εθ/εr under a radial stress
    alone), ``nu_z_r`` (−εr/εz under an axial stress alone), ``nu_z_theta``
    (−εθ/εz under an axial stress alone), the other three ratios following
    from the symmetry of the compliances; ``radial_expansivity_per_MK``,
    ``hoop_expansivity_per_MK``, ``axial_expansivity_per_MK``. All nine are
    needed, and a constant of the six alone (``transverse_modulus_GPa``,
    ``nu12``, ``nu13``, ``transverse_expansivity_per_MK``) beside them is
    refused. With radial = hoop modulus and expansivity and nu_z_r =
    nu_z_theta the nine are the six (transverse modulus, nu12 = nu_r_theta,
    nu13 = nu_z_r), with the same results within a few units in the last
    place. Constants whose C_θθ/C_rr is negative (an imaginary exponent of
    r) have no solution and are refused; others whose compliances are not
    positive definite are solved with a ``MaterialWarning``. A solid core
    whose hoop stiffness is the smaller (λ = √(C_θθ/C_rr) < 1) has infinite
    stresses at the axis, ±inf in the arrays.

    In their place, ``table`` gives the constants over temperature, as a
    study file's ``[[cylinder.table]]`` rows: a list of ``TableRow`` (or of
    dicts with the same keys), in increasing temperature. Between rows every
    constant is linear in temperature; the moduli and Poisson ratios are
    those at the final temperature (the problem's ``temperature_K``, which a
    table needs), and a cylinder's thermal strain is the exact integral of
    the instantaneous expansivities from its stress-free temperature to the
    final one, a path that must lie within the table. Rows do not vary.
    """

    axial_modulus_GPa: Optional[Value] = None
    transverse_modulus_GPa: Optional[Value] = None
    nu12: Optional[Value] = None
    nu13: Optional[Value] = None
    axial_expansivity_per_MK: Optional[Value] = None
    transverse_expansivity_per_MK: Optional[Value] = None
    radial_modulus_GPa: Optional[Value] = None
    hoop_modulus_GPa: Optional[Value] = None
    nu_r_theta: Optional[Value] = None
    nu_z_r: Optional[Value] = None
    nu_z_theta: Optional[Value] = None
    radial_expansivity_per_MK: Optional[Value] = None
    hoop_expansivity_per_MK: Optional[Value] = None
    table: Optional[_abc.Sequence[Union[TableRow, _abc.Mapping[str, Any]]]] = None

    def __post_init__(self) -> None:
        if self.table is not None:
            object.__setattr__(self, "table", _table_rows(self.table))

    def __repr__(self) -> str:
        given = [f"{key}={getattr(self, key)!r}" for key in (*_MATERIAL_KEYS, "table")
                 if getattr(self, key) is not None]
        return f"Material({', '.join(given)})"


def _table_rows(table: Any) -> tuple:
    """A table's rows as TableRow, each dict's keys checked."""
    if isinstance(table, (str, bytes, _abc.Mapping)) or not isinstance(table, _abc.Iterable):
        raise Error(f"table must be a list of TableRow, not {type(table).__name__}")
    rows = []
    for index, row in enumerate(table, start=1):
        if isinstance(row, _abc.Mapping):
            for key in row:
                if key not in _ROW_KEYS:
                    raise Error(f"table row {index}: unknown key {key!r}: temperature_K and "
                                "the six or nine constants")
            row = TableRow(**row)
        elif not isinstance(row, TableRow):
            raise Error(f"table row {index} must be a TableRow, not {type(row).__name__}")
        rows.append(row)
    return tuple(rows)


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
    bore and free ends), and absolute temperatures in place of changes:
    ``temperature_K`` (the final one) and ``stress_free_temperature_K`` (every
    cylinder's unless its own). A problem with none of them is the dialogue's
    to the last bit; one with any of them has the quantities
    ``mean_axial_stress_MPa`` and, with a bore, ``bore_r_um``,
    ``bore_displacement_um``, ``bore_sigma_theta_MPa`` and
    ``bore_sigma_z_MPa`` beside the dialogue's.
    """

    __slots__ = ("points", "cylinders", "default_system", "temperature_change_K",
                 "axial_stress_MPa", "radial_stress_MPa", "bore_radius_um",
                 "internal_pressure_MPa", "axial_strain", "closed_ends", "temperature_K",
                 "stress_free_temperature_K", "_study", "_names")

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

    def __init__(self, points: Union[int, str], cylinders: _abc.Sequence[Cylinder], *,
                 temperature_change_K: Value = 0, axial_stress_MPa: Value = 0,
                 radial_stress_MPa: Value = 0, bore_radius_um: Optional[Value] = None,
                 internal_pressure_MPa: Optional[Value] = None,
                 axial_strain: Optional[Value] = None, closed_ends: bool = False,
                 temperature_K: Optional[Value] = None,
                 stress_free_temperature_K: Optional[Value] = None) -> None:
        self._define(points, tuple(_cylinder_list(cylinders)), False, {
            "temperature_change_K": temperature_change_K, "axial_stress_MPa": axial_stress_MPa,
            "radial_stress_MPa": radial_stress_MPa, "bore_radius_um": bore_radius_um,
            "internal_pressure_MPa": internal_pressure_MPa, "axial_strain": axial_strain,
            "closed_ends": closed_ends, "temperature_K": temperature_K,
            "stress_free_temperature_K": stress_free_temperature_K})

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
        problem._define(points, (), True, {
            "temperature_change_K": temperature_change_K, "axial_stress_MPa": axial_stress_MPa,
            "radial_stress_MPa": radial_stress_MPa, "bore_radius_um": bore_radius_um,
            "internal_pressure_MPa": internal_pressure_MPa, "axial_strain": axial_strain,
            "closed_ends": closed_ends, "temperature_K": temperature_K,
            "stress_free_temperature_K": stress_free_temperature_K})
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
        return {name: getattr(self, name) for name in (*_LOAD_NAMES, *_PROBLEM_NUMBERS,
                                                       "closed_ends")}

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


def _constant_texts(constants: Any, label: str, keys: tuple = CONSTANT_KEYS) -> list:
    # A constant not given is an empty text, which the check refuses; which
    # of the six or the nine a material has is the check's to say, so each
    # set is given whole (the axial two in both).
    return ["" if getattr(constants, key) is None
            else _text(getattr(constants, key), f"{label}: {key}") for key in keys]


def _row_record(row: Any, label: str) -> Any:
    # A TableRow: Material made each row one.
    record = _core.TableRow()
    if row.temperature_K is not None:
        record.temperature_K = _text(row.temperature_K, f"{label}: temperature_K")
    record.constants = _constant_texts(row, label)
    record.orthotropic = _constant_texts(row, label, ORTHOTROPIC_KEYS)
    return record


def _check(study: Any) -> None:
    try:
        _core.check_study(study)
    except _core.StudyError as error:
        raise _error(error) from None


def _error(error: Exception) -> Error:
    """The check's refusal, its message led by what it concerns unless it says so."""
    what, message, table, key, _, _, file, location = error.args
    if file:
        line, column = location if location is not None else (None, None)
        return Error(what, table=table, key=key, file=file, line=line, column=column)
    label, token = None, None
    if table == "vary":
        label, token = f'vary "{key}"', key
    elif table == "seek":
        label = token = "seek"
    elif key.startswith("cylinder."):
        label = token = "cylinder " + key.split(".")[1]
    if label is not None and token not in message:
        message = f"{label}: {message}"
    return Error(message, table=table, key=key)


# ------------------------------------------------------------------ solve --

@dataclass(frozen=True, eq=False)
class Result:
    """The analysis of one problem; it cannot be changed.

    ``outcome`` is one of ``OUTCOMES``. For a complete analysis ``r_um``,
    ``sigma_r_MPa``, ``sigma_theta_MPa`` and ``sigma_z_MPa`` are
    ``numpy.longdouble`` arrays of shape (cylinders, points + 1): row c - 1
    holds cylinder c from its inner radius (0 for a solid core, the bore's
    for a tube) to its outer one, so an interface radius appears at the end
    of one row and the start of the next, with each side's stresses.
    ``quantities`` maps each quantity of coaxstudy's summary
    (``"axial_strain"``, ``"interface_1_sigma_r_MPa"``,
    ``"cylinder_3_von_mises_max_MPa"``, ``"effective_axial_modulus_GPa"``,
    a processed problem's ``"mean_axial_stress_MPa"``, a tube's
    ``"bore_sigma_theta_MPa"``, ...) to a ``numpy.longdouble``; an effective
    property whose unit load case cannot be solved is NaN. An incomplete
    analysis has arrays with no rows
    and no quantities.
    """

    outcome: str
    r_um: npt.NDArray[np.longdouble]
    sigma_r_MPa: npt.NDArray[np.longdouble]
    sigma_theta_MPa: npt.NDArray[np.longdouble]
    sigma_z_MPa: npt.NDArray[np.longdouble]
    quantities: dict[str, np.longdouble]

    @property
    def complete(self) -> bool:
        return self.outcome == "complete"

    def __repr__(self) -> str:
        if not self.complete:
            return f"<Result {self.outcome}>"
        cylinders, points = self.r_um.shape
        return f"<Result complete: {cylinders} cylinders of {points} sample points>"


# A result that solve made holds its outcome, ``_quantity_names`` and
# ``_values``, the bytes of every value, so that a loop of solves makes no
# arrays and no dict of numpy scalars for the results it does not look into.
# The attribute look-up that use_classes gives Result, in C, makes them when
# first read: the first read of an array makes the four (each an array of its
# own, as ``Result(...)`` is given them), the first read of ``quantities``
# makes them and the dict; each is then the result's own field, and once all
# are made the result holds them alone.
_core.use_classes(Result, MaterialWarning)


@functools.lru_cache(maxsize=None)
def _quantity_names(cylinder_count: int, processed: bool = False, bore: bool = False) -> tuple:
    return tuple(_core.quantity_names(cylinder_count, processed, bore))


def solve(problem: Problem) -> Result:
    """Analyses one problem; the interpreter's other threads run meanwhile.

    The lock is held only to make the result and to hand it over; its values
    are worked out without it, so threads that each call ``solve`` run at
    once. The result's arrays and quantities are made when first read.

    An analysis that does not complete (a singular system, or an arithmetic
    fault: division by zero, overflow, invalid operation) is an outcome, not
    an exception.
    """
    if not isinstance(problem, Problem):
        raise Error(f"solve takes a Problem, not {type(problem).__name__}")
    return _core.solve(problem._study, problem._names)


# ------------------------------------------------------------------ study --

class StudyTable(dict):
    """The result of ``study``: coaxstudy's summary columns as numpy arrays.

    ``texts`` maps each varied key to its input texts in variant order, as
    given (a float as its shortest exact text), the very column coaxstudy's
    summary prints.
    """

    texts: dict[str, npt.NDArray[np.str_]]

    def __init__(self) -> None:
        super().__init__()
        self.texts = {}


def study(source: Union[str, os.PathLike[str], Problem],
          vary: Optional[_abc.Mapping[str, Variation]] = None, *,
          seek: Optional[_abc.Mapping[str, Any]] = None, threads: Optional[int] = None,
          columns: Optional[_abc.Iterable[str]] = None) -> StudyTable:
    """Runs a parameter study: a study file, or a problem with what varies.

    ``source`` is the path of a study file (TOML, as coaxstudy reads it) or a
    ``Problem``. With a problem, ``vary`` maps each varied key to a list of
    values or to a range ``{"from": ..., "to": ..., "count": ...}`` (and
    ``"scale": "log"``), with the keys of a study file's [vary] table:
    ``"points"``, ``"loads.temperature_change_K"``,
    ``"cylinder.2.outer_radius_um"``, ``"cylinder.3.nu12"``, ...; every
    combination runs, the last key varying fastest. ``seek`` instead is a goal
    seek: ``{"vary": key, "between": [low, high], "quantity": name, "target": value}``.
    The values follow the package's rules (see ``help(coaxstress)``); a
    range's values are worked out from the decimal texts of its ends, rounded
    to 15 significant digits, as in a study file.

    The variants run on ``threads`` threads (all cores when None) while the
    interpreter's other threads run. The result is a ``StudyTable``, a dict of
    numpy arrays in variant order with the columns of coaxstudy's summary:
    ``"variant"`` (from 1), each varied key as the ``numpy.longdouble``
    values its inputs mean, ``"outcome"`` as strings, then every quantity as
    a ``numpy.longdouble`` array, NaN for a variant that is not complete. The
    inputs as texts, the summary's own column, are ``table.texts[key]``.
    ``pandas.DataFrame(table)`` makes it a table.

    ``columns`` names the columns to keep, in the order wanted (``["variant",
    "cylinder.2.outer_radius_um", "interface_1_sigma_r_MPa"]``); only those
    are made, and ``table.texts`` holds the varied keys among them. A
    quantity column takes 16 bytes a variant, so a big study of ten cylinders
    (139 quantities, 2.2 KB a variant) needs this to fit in memory. A study
    whose table does not fit raises ``MemoryError`` with its size.

    Ctrl-C (SIGINT) stops the study within a fraction of a second: its threads
    stop and ``KeyboardInterrupt`` is raised, as it is by any Python code the
    main thread runs; any other signal handler runs there too, and what it
    raises stops the study the same way.
    """
    if isinstance(source, Problem):
        written = _core.Study()
        written.base = source._study.base
        if vary is not None:
            written.varied = _varied(vary)
        if seek is not None:
            written.seek = _seek(seek)
        _check(written)
    elif isinstance(source, (str, os.PathLike)):
        if vary is not None or seek is not None:
            raise Error("a study file says itself what varies: give vary and seek with a Problem")
        try:
            written = _core.read_study_file(os.fspath(source))
        except _core.StudyError as error:
            raise _error(error) from None
    else:
        raise Error(f"study takes a study file's path or a Problem, not {type(source).__name__}")
    thread_count = _thread_count(threads)
    try:
        names = tuple(_core.study_quantity_names(written))
        if written.seek is not None:
            written = _core.resolve_goal_seek(written)
        kept = _kept_columns(columns, written, names)
        indices = keys = None
        if kept is not None:
            positions = {name: index for index, name in enumerate(names)}
            indices = sorted(positions[name] for name in kept if name in positions)
            keys = [name for name in kept if name not in positions]
        varied, outcomes, quantities = _core.summarise(written, thread_count, indices, keys)
        _warn_of(_core.first_impossible_material(written, outcomes))
    except _core.StudyError as error:
        raise _error(error) from None
    try:
        return _table(varied, outcomes, quantities, names, kept)
    except MemoryError:
        raise MemoryError(f"not enough memory for the table of a study of {len(outcomes)} "
                          f"variants of {written.cylinder_count} cylinders; keep fewer with "
                          "columns=[...]") from None


def _kept_columns(columns: Any, written: Any, names: tuple) -> Optional[list]:
    """The columns asked for, checked against those of the study (its goal seek
    resolved); None for all."""
    if columns is None:
        return None
    if isinstance(columns, (str, bytes)) or not isinstance(columns, _abc.Iterable):
        raise Error(f"columns must be a list of column names, not {type(columns).__name__}")
    kept = list(columns)
    known = ["variant", *(v.key for v in written.varied), "outcome", *names]
    for name in kept:
        if not isinstance(name, str):
            raise Error(f"a column name must be a str, not {name!r}")
        if name not in known:
            raise Error(f"columns: the study has no column {name!r}; it has {', '.join(known)}")
        if kept.count(name) > 1:
            raise Error(f"columns: {name!r} is named twice")
    return kept


def _warn_of(material: Optional[str]) -> None:
    if material is not None:
        # Attributed to the caller of solve or study.
        warnings.warn(material, MaterialWarning, stacklevel=3)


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


def _thread_count(threads: Optional[int]) -> int:
    if threads is None:
        return int(_core.all_cores())
    if isinstance(threads, bool) or not isinstance(threads, int) or threads < 1:
        raise Error(f"threads must be a whole number from 1, not {threads!r}")
    return threads


_OUTCOME_ARRAY = np.array(OUTCOMES)


def _table(varied: list, outcomes: np.ndarray, quantities: np.ndarray, names: tuple,
           kept: Optional[list]) -> StudyTable:
    """The table of the columns kept (all when None) in their order; `varied`
    and `quantities` hold those among them, in the study's order."""
    wanted = set(kept) if kept is not None else None
    columns: dict[str, Any] = {}
    texts: dict[str, Any] = {}
    if wanted is None or "variant" in wanted:
        columns["variant"] = np.arange(1, len(outcomes) + 1)
    for key, values, key_texts in varied:
        columns[key] = values
        texts[key] = key_texts
    if wanted is None or "outcome" in wanted:
        columns["outcome"] = _OUTCOME_ARRAY[outcomes]
    quantity_names = names if wanted is None else [n for n in names if n in wanted]
    for column, name in enumerate(quantity_names):
        columns[name] = quantities[:, column]
    table = StudyTable()
    for name in (kept if kept is not None else columns):
        table[name] = columns[name]
        if name in texts:
            table.texts[name] = texts[name]
    return table
