"""A parameter study of a study file or a problem, run on the study's threads
into a table of numpy arrays."""

from __future__ import annotations

import collections.abc as _abc
import importlib
import os
import warnings
from typing import Any, Optional, Union

import numpy as np
import numpy.typing as npt

from . import _core
from ._errors import Error, MaterialWarning, _check, _error, _read_study_file
from ._problem import Problem
from ._results import OUTCOMES
from ._values import Variation
from ._variation import _seek, _varied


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

    def to_pandas(self, *, exact: bool = False, texts: bool = False) -> Any:
        """The table as a ``pandas.DataFrame`` that pandas can reduce, its columns in order.

        ``variant`` is the whole numbers from 1, ``outcome`` the outcomes as
        strings, and each varied key and quantity the float64 nearest its
        ``numpy.longdouble`` value (NaN for a quantity of a variant that is not
        complete, ±inf for an infinite one or one beyond float64's range), so
        that ``groupby(...).mean(numeric_only=True)``, ``agg(["min", "max"])``
        and plotting work as on any frame. ``exact=True`` keeps the
        ``numpy.longdouble`` values themselves, which pandas holds but cannot
        reduce; ``texts=True`` gives each varied key as its input texts
        (``texts[key]``) in place of its values, as coaxstudy's summary writes
        it. Needs pandas, which the package itself does not: it is imported
        when this is called.
        """
        for name, setting in (("exact", exact), ("texts", texts)):
            if not isinstance(setting, (bool, np.bool_)):
                raise Error(f"{name} must be True or False, not {setting!r}")
        try:
            # By name: pandas is no requirement, and has no types to check.
            pandas = importlib.import_module("pandas")
        except ImportError:
            raise ModuleNotFoundError("to_pandas needs pandas, which is not installed "
                                      "(Debian's python3-pandas)", name="pandas") from None
        columns: dict[str, Any] = {}
        for name, column in self.items():
            if texts and name in self.texts:
                columns[name] = self.texts[name]
            elif not exact and column.dtype == np.longdouble:
                with np.errstate(over="ignore"):
                    columns[name] = column.astype(np.float64)
            else:
                columns[name] = column
        return pandas.DataFrame(columns)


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
    ``table.to_pandas()`` makes it a pandas frame of float64 columns, which
    pandas can reduce.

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
        written = _read_study_file(os.fspath(source))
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


# The study engine counts its threads in a C int.
_MOST_THREADS = 2**31 - 1


def _thread_count(threads: Optional[int]) -> int:
    if threads is None:
        return int(_core.all_cores())
    if isinstance(threads, bool) or not isinstance(threads, int) or threads < 1:
        raise Error(f"threads must be a whole number from 1, not {threads!r}")
    if threads > _MOST_THREADS:
        raise Error(f"threads must be a whole number from 1 to {_MOST_THREADS}, not {threads!r}")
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
