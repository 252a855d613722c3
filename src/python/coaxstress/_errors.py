"""The package's refusal, Error, and its warning, MaterialWarning; the
check's refusal made an Error."""

from __future__ import annotations

import errno
import os
from typing import Any, Optional

from . import _core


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


class StudyFileNotFoundError(Error, FileNotFoundError):
    """A study file that is not there: an ``Error`` in coaxstudy's words (``file``
    the path, no line) that is also a ``FileNotFoundError`` (``errno`` ENOENT,
    ``filename`` the path), as ``open`` would raise for it."""

    def __init__(self, message: str, *, table: Optional[str] = None, key: Optional[str] = None,
                 file: Optional[str] = None, line: Optional[int] = None,
                 column: Optional[int] = None) -> None:
        super().__init__(message, table=table, key=key, file=file, line=line, column=column)
        self.errno = errno.ENOENT
        self.strerror = os.strerror(errno.ENOENT)

    # The path is the Error's file, so that a pickle keeps it.
    @property
    def filename(self) -> Any:
        return self.file

    @filename.setter
    def filename(self, path: Any) -> None:
        self.file = path

    # The message, not OSError's "[Errno 2] ...".
    __str__ = BaseException.__str__


class MaterialWarning(UserWarning):
    """A material that no real one can be: its compliance matrix is not positive definite.

    The problem is solved all the same, as the dialogue solves it. The message
    names the cylinder (and for a study the first variant) and the condition
    broken, in the words of coaxstudy's warning.
    """


def _check(study: Any) -> None:
    try:
        _core.check_study(study)
    except _core.StudyError as error:
        raise _error(error) from None


# The reader's words for a file that is not there (its reason is strerror's).
_NOT_THERE = "cannot read: " + os.strerror(errno.ENOENT)


def _read_study_file(path: str) -> Any:
    """The study in a study file, read and checked as coaxstudy reads it."""
    try:
        return _core.read_study_file(path)
    except _core.StudyError as error:
        refusal = _error(error)
        if error.args[1] == _NOT_THERE and refusal.line is None:
            refusal = StudyFileNotFoundError(str(refusal), file=refusal.file)
        raise refusal from None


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
