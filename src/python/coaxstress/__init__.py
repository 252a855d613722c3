"""Stresses in coaxial transversely isotropic cylinders, exactly as coaxstress computes them.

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

- a str means what the same text typed at the dialogue's prompt means, to the
  last bit: ``"0.19"`` is the extended value nearest to 0.19;
- an int is its decimal digits, and so is a ``decimal.Decimal``;
- a float is the exact binary value it is. The float ``0.19`` is the double
  nearest to 0.19, which is not the extended value of ``"0.19"``: the two give
  different results in the last digits. Write decimal strings to get the
  dialogue's numbers;
- a ``numpy.longdouble`` is its exact value (the constants of ``library`` are
  such values).

Booleans, infinities and NaNs are refused, and so is a number of more than
the 64 characters the dialogue reads or, since a problem is checked as a study
file, beyond the range of a double.

**Results.** On x86-64 Linux ``numpy.longdouble`` is the 80-bit extended type
in which the analysis is defined, so the arrays hold the very values whose
digits coaxstress prints in its result files, and the quantities are those of
coaxstudy's summary.

Everything invalid raises ``Error``, a ``ValueError`` whose message names what
is wrong.
"""

from __future__ import annotations

import functools
import os
from dataclasses import dataclass
from typing import Any, Mapping, Optional, Sequence, Union

import numpy as np

from . import _core
from ._written import CONSTANT_KEYS, GENERATED_NAME, Error, Numbers, StudyText
from ._written import add_seek, add_vary, dialogue_text, points_text, problem_text

__all__ = ["Problem", "Cylinder", "Material", "LibraryMaterial", "Result", "solve", "study",
           "library", "Error", "OUTCOMES"]
__version__ = _core.version

OUTCOMES = tuple(_core.outcome_names())
"""The outcomes of an analysis: "complete", "singular", "division_by_zero",
"overflow" and "invalid_operation" (coaxstress ends with 0, 1, 200, 205 and 207
for them)."""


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


@dataclass(frozen=True, kw_only=True)
class Material:
    """A typed-in material: the six constants the dialogue asks for.

    Moduli in GPa, Poisson's ratios nu12 (in the transverse plane) and nu13
    (between the axis and that plane), thermal expansivities in microstrain
    per K. All six are needed; a missing one is refused when the problem is
    made.
    """

    axial_modulus_GPa: Any = None
    transverse_modulus_GPa: Any = None
    nu12: Any = None
    nu13: Any = None
    axial_expansivity_per_MK: Any = None
    transverse_expansivity_per_MK: Any = None


@dataclass(frozen=True)
class Cylinder:
    """One cylinder: its outer radius in µm and its material.

    The material is a library letter or name in either case ("A", "sic",
    "Ti"), an entry of ``library``, or a ``Material``.
    """

    outer_radius_um: Any
    material: Union[str, Material, LibraryMaterial]


class Problem:
    """A problem as the coaxstress dialogue defines it, checked as the dialogue checks it.

    ``points`` per cylinder from 2 to 30; 2 to 10 cylinders from the axis
    outwards, each radius greater than the one inside it; the temperature
    change in K (negative for cooling) and the applied axial and radial
    stress in MPa, each 0 when not given. An invalid problem raises ``Error``.
    """

    __slots__ = ("points", "cylinders", "default_system", "temperature_change_K",
                 "axial_stress_MPa", "radial_stress_MPa", "_text", "_study")

    def __init__(self, points: Any, cylinders: Sequence[Cylinder], *,
                 temperature_change_K: Any = 0, axial_stress_MPa: Any = 0,
                 radial_stress_MPa: Any = 0) -> None:
        self._define(points, tuple(_cylinder_list(cylinders)), False,
                     (temperature_change_K, axial_stress_MPa, radial_stress_MPa))

    @classmethod
    def default(cls, points: Any, *, temperature_change_K: Any = 0, axial_stress_MPa: Any = 0,
                radial_stress_MPa: Any = 0) -> "Problem":
        """The dialogue's default system: a graphite core of 15 µm in a SiC sheath of 75 µm."""
        problem = cls.__new__(cls)
        problem._define(points, (), True,
                        (temperature_change_K, axial_stress_MPa, radial_stress_MPa))
        return problem

    def _define(self, points: Any, cylinders: tuple, default_system: bool, loads: tuple) -> None:
        written = Numbers(
            points=points_text(points),
            default_system=default_system,
            cylinders=[_cylinder_numbers(cylinder, index)
                       for index, cylinder in enumerate(cylinders, start=1)],
            loads=[dialogue_text(load, name) for load, name in zip(loads, _LOAD_NAMES)])
        text = problem_text(written)
        study = _read(text)
        setter = object.__setattr__
        setter(self, "points", int(written.points))
        setter(self, "cylinders", cylinders)
        setter(self, "default_system", default_system)
        for name, load in zip(_LOAD_NAMES, loads):
            setter(self, name, load)
        setter(self, "_text", text)
        setter(self, "_study", study)

    def __setattr__(self, name: str, value: Any) -> None:
        raise AttributeError("a Problem cannot be changed; make a new one")

    def __reduce__(self) -> tuple:
        # Made again from what it was made of (the study reader's record
        # cannot be pickled), for a process pool.
        loads = tuple(getattr(self, name) for name in _LOAD_NAMES)
        return _remake, (self.points, self.cylinders, self.default_system, loads)

    def __repr__(self) -> str:
        loads = ", ".join(f"{name}={getattr(self, name)!r}" for name in _LOAD_NAMES)
        if self.default_system:
            return f"Problem.default(points={self.points}, {loads})"
        return f"Problem(points={self.points}, cylinders={list(self.cylinders)!r}, {loads})"


_LOAD_NAMES = ("temperature_change_K", "axial_stress_MPa", "radial_stress_MPa")


def _remake(points: Any, cylinders: tuple, default_system: bool, loads: tuple) -> Problem:
    problem = Problem.__new__(Problem)
    problem._define(points, cylinders, default_system, loads)
    return problem


def _cylinder_list(cylinders: Any) -> list:
    if isinstance(cylinders, (str, bytes, Mapping)) or not hasattr(cylinders, "__iter__"):
        raise Error(f"cylinders must be a list of Cylinder, not {type(cylinders).__name__}")
    cylinders = list(cylinders)
    for index, cylinder in enumerate(cylinders, start=1):
        if not isinstance(cylinder, Cylinder):
            raise Error(f"cylinder {index} must be a Cylinder, not {type(cylinder).__name__}")
    if not 2 <= len(cylinders) <= 10:
        raise Error(f"a problem needs 2 to 10 cylinders; this one has {len(cylinders)}")
    return cylinders


def _cylinder_numbers(cylinder: Cylinder, index: int) -> tuple:
    label = f"cylinder {index}"
    radius = dialogue_text(cylinder.outer_radius_um, f"{label}: outer_radius_um")
    material = cylinder.material
    if isinstance(material, LibraryMaterial):
        return radius, material.letter
    if isinstance(material, str):
        return radius, material
    if isinstance(material, Material):
        return radius, [None if getattr(material, key) is None
                        else dialogue_text(getattr(material, key), f"{label}: {key}")
                        for key in CONSTANT_KEYS]
    raise Error(f"{label}: material must be a library letter or name, a library entry or a "
                f"Material, not {type(material).__name__}")


def _read(text: StudyText) -> Any:
    try:
        return _core.parse_study(text.text(), GENERATED_NAME)
    except _core.StudyError as error:
        raise Error(text.message(error)) from None


# ------------------------------------------------------------------ solve --

class Result:
    """The analysis of one problem.

    ``outcome`` is one of ``OUTCOMES``. For a complete analysis ``r_um``,
    ``sigma_r_MPa``, ``sigma_theta_MPa`` and ``sigma_z_MPa`` are
    ``numpy.longdouble`` arrays of shape (cylinders, points + 1): row c - 1
    holds cylinder c from its inner radius (0 for the core) to its outer one,
    so an interface radius appears at the end of one row and the start of the
    next, with each side's stresses. ``quantities`` maps each quantity of
    coaxstudy's summary (``"axial_strain"``, ``"interface_1_sigma_r_MPa"``,
    ``"cylinder_3_von_mises_max_MPa"``, ``"effective_axial_modulus_GPa"``, ...)
    to a ``numpy.longdouble``; an effective property whose unit load case
    cannot be solved is NaN. An incomplete analysis has arrays with no rows
    and no quantities.
    """

    __slots__ = ("outcome", "r_um", "sigma_r_MPa", "sigma_theta_MPa", "sigma_z_MPa",
                 "quantities")

    def __init__(self, outcome: str, r_um: np.ndarray, sigma_r_MPa: np.ndarray,
                 sigma_theta_MPa: np.ndarray, sigma_z_MPa: np.ndarray,
                 quantities: dict) -> None:
        self.outcome = outcome
        self.r_um = r_um
        self.sigma_r_MPa = sigma_r_MPa
        self.sigma_theta_MPa = sigma_theta_MPa
        self.sigma_z_MPa = sigma_z_MPa
        self.quantities = quantities

    @property
    def complete(self) -> bool:
        return self.outcome == "complete"

    def __repr__(self) -> str:
        if not self.complete:
            return f"<Result {self.outcome}>"
        cylinders, points = self.r_um.shape
        return f"<Result complete: {cylinders} cylinders of {points} sample points>"


@functools.lru_cache(maxsize=None)
def _quantity_names(cylinder_count: int) -> tuple:
    return tuple(_core.quantity_names(cylinder_count))


def solve(problem: Problem) -> Result:
    """Analyses one problem; the interpreter's other threads run meanwhile.

    An analysis that does not complete (a singular system, or an arithmetic
    fault: division by zero, overflow, invalid operation) is an outcome, not
    an exception.
    """
    if not isinstance(problem, Problem):
        raise Error(f"solve takes a Problem, not {type(problem).__name__}")
    outcome, r_um, sigma_r, sigma_theta, sigma_z, values = _core.solve(problem._study)
    quantities = {}
    if outcome == "complete":
        quantities = dict(zip(_quantity_names(problem._study.cylinder_count), values))
    return Result(outcome, r_um, sigma_r, sigma_theta, sigma_z, quantities)


# ------------------------------------------------------------------ study --

def study(source: Union[str, os.PathLike, Problem], vary: Optional[Mapping[str, Any]] = None, *,
          seek: Optional[Mapping[str, Any]] = None, threads: Optional[int] = None) -> dict:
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
    interpreter's other threads run. The result is a dict of numpy arrays in
    variant order, the columns of coaxstudy's summary: ``"variant"`` (from
    1), each varied key with its input texts and ``"outcome"`` as string
    arrays, then every quantity as a ``numpy.longdouble`` array, NaN for a
    variant that is not complete. ``pandas.DataFrame(table)`` makes it a
    table.
    """
    listed: dict = {}
    if isinstance(source, Problem):
        text = StudyText()
        text.lines, text.labels = list(source._text.lines), list(source._text.labels)
        if vary is not None:
            listed = add_vary(text, vary)
        if seek is not None:
            add_seek(text, seek)
        written = _read(text)
    elif isinstance(source, (str, os.PathLike)):
        if vary is not None or seek is not None:
            raise Error("a study file says itself what varies: give vary and seek with a Problem")
        try:
            written = _core.read_study_file(os.fspath(source))
        except _core.StudyError as error:
            raise Error(str(error)) from None
    else:
        raise Error(f"study takes a study file's path or a Problem, not {type(source).__name__}")
    try:
        varied, outcomes, quantities = _core.summarise(written, _thread_count(threads))
    except _core.StudyError as error:
        raise Error(text.message(error) if isinstance(source, Problem) else str(error)) from None
    return _table(varied, listed, outcomes, quantities, written.cylinder_count)


def _thread_count(threads: Optional[int]) -> int:
    if threads is None:
        return _core.all_cores()
    if isinstance(threads, bool) or not isinstance(threads, int) or threads < 1:
        raise Error(f"threads must be a whole number from 1, not {threads!r}")
    return threads


_OUTCOME_ARRAY = np.array(OUTCOMES)


def _table(varied: list, listed: dict, outcomes: np.ndarray, quantities: np.ndarray,
           cylinder_count: int) -> dict:
    count = len(outcomes)
    table: dict = {"variant": np.arange(1, count + 1)}
    stride = count
    for key, texts in varied:
        # A key given as a list shows its values as they were given (".5",
        # not the "0.5" a study file had to hold).
        texts = listed.get(key, texts)
        stride //= len(texts)
        table[key] = np.array(texts)[(np.arange(count) // stride) % len(texts)]
    table["outcome"] = _OUTCOME_ARRAY[outcomes]
    for column, name in enumerate(_quantity_names(cylinder_count)):
        table[name] = quantities[:, column]
    return table
