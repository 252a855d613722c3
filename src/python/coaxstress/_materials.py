"""Materials: an entry of the library, and typed-in ones of six or nine
constants or a table of them over temperature; and the texts of their
constants in the record."""

from __future__ import annotations

import collections.abc as _abc
from dataclasses import dataclass
from typing import Any, Optional, Union

import numpy as np

from . import _core
from ._errors import Error
from ._values import Value, _text

CONSTANT_KEYS: tuple[str, ...] = _core.constant_keys
"""The six constants of a transversely isotropic material, in the order of
a study file's."""
ORTHOTROPIC_KEYS: tuple[str, ...] = _core.orthotropic_keys
"""The nine constants of a cylindrically orthotropic material, in the order
of a study file's; the axial modulus and expansivity are also two of the
six of ``CONSTANT_KEYS``."""
_MATERIAL_KEYS = (*CONSTANT_KEYS, *(key for key in ORTHOTROPIC_KEYS if key not in CONSTANT_KEYS))
_ROW_KEYS = ("temperature_K", *_MATERIAL_KEYS)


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
