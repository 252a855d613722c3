# The compiled core of coaxstress (core_module.cpp): the study record, its
# check, and the analysis and studies over it. Use the coaxstress package.
from typing import Any, Optional

import numpy as np
import numpy.typing as npt

version: str
# The keys of the record's tables of numbers, in their order (record.cpp).
load_keys: tuple[str, ...]
problem_number_keys: tuple[str, ...]
cylinder_number_keys: tuple[str, ...]
constant_keys: tuple[str, ...]
orthotropic_keys: tuple[str, ...]

class StudyError(ValueError): ...

class WrittenNumber:
    def __init__(self, text: str) -> None: ...
    @property
    def text(self) -> str: ...
    @property
    def value(self) -> np.longdouble: ...

class TableRow:
    temperature_K: WrittenNumber | str
    constants: list[WrittenNumber] | list[str]
    orthotropic: list[WrittenNumber] | list[str]
    def __init__(self) -> None: ...

class Cylinder:
    outer_radius_um: WrittenNumber | str
    material: Optional[str]
    constants: list[WrittenNumber] | list[str]
    orthotropic: list[WrittenNumber] | list[str]
    @property
    def library_letter(self) -> Optional[str]: ...
    # A property for each of cylinder_number_keys:
    temperature_change_K: WrittenNumber | str
    stress_free_temperature_K: WrittenNumber | str
    misfit_strain_transverse: WrittenNumber | str
    misfit_strain_axial: WrittenNumber | str
    misfit_strain_radial: WrittenNumber | str
    misfit_strain_hoop: WrittenNumber | str
    table: list[TableRow]
    def __init__(self) -> None: ...

class Problem:
    points: int
    default_system: bool
    cylinders: list[Cylinder]
    # A property for each of load_keys:
    temperature_change_K: WrittenNumber | str
    axial_stress_MPa: WrittenNumber | str
    radial_stress_MPa: WrittenNumber | str
    # A property for each of problem_number_keys:
    bore_radius_um: WrittenNumber | str
    temperature_K: WrittenNumber | str
    stress_free_temperature_K: WrittenNumber | str
    internal_pressure_MPa: WrittenNumber | str
    axial_strain: WrittenNumber | str
    closed_ends: bool
    @property
    def processed(self) -> bool: ...
    def __init__(self) -> None: ...

class Range:
    from_: WrittenNumber | str
    to: WrittenNumber | str
    count: Optional[int]
    scale: str
    def __init__(self) -> None: ...

class Varied:
    key: str
    values: list[WrittenNumber] | list[str]
    range: Optional[Range]
    def __init__(self) -> None: ...

class Seek:
    key: str
    low: WrittenNumber | str
    high: WrittenNumber | str
    quantity: str
    target: WrittenNumber | str
    def __init__(self) -> None: ...

class Study:
    base: Problem
    varied: list[Varied]
    seek: Optional[Seek]
    @property
    def cylinder_count(self) -> int: ...
    def __init__(self) -> None: ...

def check_study(study: Study) -> None: ...
def read_study_file(path: str) -> Study: ...
def use_classes(result: type, warning: type[Warning]) -> None: ...
def solve(study: Study, names: tuple[str, ...], /) -> Any: ...
def summarise(study: Study, threads: int, quantities: Optional[list[int]] = None,
              keys: Optional[list[str]] = None) -> tuple[
    list[tuple[str, npt.NDArray[np.longdouble], npt.NDArray[np.str_]]], npt.NDArray[np.uint8],
    npt.NDArray[np.longdouble]]: ...
def resolve_goal_seek(study: Study) -> Study: ...
def impossible_material(study: Study) -> Optional[str]: ...
def first_impossible_material(study: Study,
                              outcomes: npt.NDArray[np.uint8]) -> Optional[str]: ...
def quantity_names(cylinder_count: int, processed: bool = False,
                   bore: bool = False) -> list[str]: ...
def study_quantity_names(study: Study) -> list[str]: ...
def outcome_names() -> list[str]: ...
def library() -> list[tuple[str, str, npt.NDArray[np.longdouble]]]: ...
def all_cores() -> int: ...
def whole_answer(text: str) -> Optional[int]: ...
def double_text(value: float) -> str: ...
def longdouble_text(value: npt.NDArray[np.longdouble]) -> str: ...
