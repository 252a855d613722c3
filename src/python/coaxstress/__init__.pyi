import os
from decimal import Decimal
from typing import Any, Mapping, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

# An int, a float, a numpy.longdouble, a decimal.Decimal or a decimal string
# (see help(coaxstress)).
Value = Union[int, float, np.longdouble, np.integer[Any], np.floating[Any], Decimal, str]
# A varied key's values: a list of values, or a range
# {"from": Value, "to": Value, "count": int, "scale": "linear" | "log"}.
Variation = Union[Sequence[Value], npt.NDArray[Any], Mapping[str, Any]]

__version__: str
OUTCOMES: tuple[str, ...]

class Error(ValueError): ...

class LibraryMaterial:
    letter: str
    name: str
    axial_modulus_GPa: np.longdouble
    transverse_modulus_GPa: np.longdouble
    nu12: np.longdouble
    nu13: np.longdouble
    axial_expansivity_per_MK: np.longdouble
    transverse_expansivity_per_MK: np.longdouble
    def __init__(self, letter: str, name: str, axial_modulus_GPa: np.longdouble,
                 transverse_modulus_GPa: np.longdouble, nu12: np.longdouble,
                 nu13: np.longdouble, axial_expansivity_per_MK: np.longdouble,
                 transverse_expansivity_per_MK: np.longdouble) -> None: ...

library: list[LibraryMaterial]

class Material:
    axial_modulus_GPa: Optional[Value]
    transverse_modulus_GPa: Optional[Value]
    nu12: Optional[Value]
    nu13: Optional[Value]
    axial_expansivity_per_MK: Optional[Value]
    transverse_expansivity_per_MK: Optional[Value]
    def __init__(self, *, axial_modulus_GPa: Optional[Value] = ...,
                 transverse_modulus_GPa: Optional[Value] = ..., nu12: Optional[Value] = ...,
                 nu13: Optional[Value] = ..., axial_expansivity_per_MK: Optional[Value] = ...,
                 transverse_expansivity_per_MK: Optional[Value] = ...) -> None: ...

class Cylinder:
    outer_radius_um: Value
    material: Union[str, Material, LibraryMaterial]
    def __init__(self, outer_radius_um: Value,
                 material: Union[str, Material, LibraryMaterial]) -> None: ...

class Problem:
    @property
    def points(self) -> int: ...
    @property
    def cylinders(self) -> tuple[Cylinder, ...]: ...
    @property
    def default_system(self) -> bool: ...
    @property
    def temperature_change_K(self) -> Value: ...
    @property
    def axial_stress_MPa(self) -> Value: ...
    @property
    def radial_stress_MPa(self) -> Value: ...
    def __init__(self, points: Union[int, str], cylinders: Sequence[Cylinder], *,
                 temperature_change_K: Value = ..., axial_stress_MPa: Value = ...,
                 radial_stress_MPa: Value = ...) -> None: ...
    @classmethod
    def default(cls, points: Union[int, str], *, temperature_change_K: Value = ...,
                axial_stress_MPa: Value = ..., radial_stress_MPa: Value = ...) -> Problem: ...

class Result:
    outcome: str
    r_um: npt.NDArray[np.longdouble]
    sigma_r_MPa: npt.NDArray[np.longdouble]
    sigma_theta_MPa: npt.NDArray[np.longdouble]
    sigma_z_MPa: npt.NDArray[np.longdouble]
    quantities: dict[str, np.longdouble]
    @property
    def complete(self) -> bool: ...

def solve(problem: Problem) -> Result: ...
def study(source: Union[str, os.PathLike[str], Problem],
          vary: Optional[Mapping[str, Variation]] = ..., *,
          seek: Optional[Mapping[str, Any]] = ...,
          threads: Optional[int] = ...) -> dict[str, npt.NDArray[Any]]: ...
