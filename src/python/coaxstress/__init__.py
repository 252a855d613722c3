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
    table.to_pandas()                        # a pandas frame of float64 columns

``load`` gives a study file as a ``Problem`` and what varies, which ``study``
runs to the file's own table.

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

# The package's classes present themselves as its own (below), and
# typing.get_type_hints reads a class's annotations, which are texts, in its
# module's namespace: this one holds the names they use.
import collections.abc as _abc
from types import FunctionType as _FunctionType
from typing import Any, Optional, Union

import numpy as np
import numpy.typing as npt

from . import _core
from ._errors import Error, MaterialWarning, StudyFileNotFoundError
from ._load import StudyDefinition, load
from ._materials import CONSTANT_KEYS, ORTHOTROPIC_KEYS, LibraryMaterial, Material, TableRow
from ._problem import Cylinder, Problem, _remake
from ._results import OUTCOMES, Result, solve
from ._study import StudyTable, study
from ._values import Value, Variation

__all__ = ["Problem", "Cylinder", "Material", "TableRow", "LibraryMaterial", "Result",
           "StudyTable", "StudyDefinition", "solve", "study", "load", "library", "Error",
           "StudyFileNotFoundError", "MaterialWarning", "OUTCOMES", "Value", "Variation"]
__version__ = _core.version

library: list[LibraryMaterial] = [
    LibraryMaterial(letter, name, *constants) for letter, name, constants in _core.library()]
"""The twelve library materials, A (SiC) to L (rubber)."""

# Each class and function is the package's own, wherever in it it is
# defined: its repr, help() and pickles name coaxstress (a Problem's pickle
# names _remake), so that pickles of one version of the package load in
# another.
for _name in (*__all__, "_remake"):
    if isinstance(globals()[_name], (type, _FunctionType)):
        globals()[_name].__module__ = __name__
del _name, _FunctionType
