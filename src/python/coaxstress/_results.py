"""One problem solved: the outcomes of an analysis and its Result, which the
compiled module makes."""

from __future__ import annotations

from dataclasses import dataclass

import numpy as np
import numpy.typing as npt

from . import _core
from ._errors import Error, MaterialWarning
from ._problem import Problem

OUTCOMES = tuple(_core.outcome_names())
"""The outcomes of an analysis: "complete", "singular", "division_by_zero",
"overflow" and "invalid_operation" (coaxstress ends with 0, 1, 200, 205 and 207
for them)."""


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
