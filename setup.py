"""The build step behind pyproject.toml: CMake configures the project in a
temporary directory, builds the module _core with the package files beside
it, and installs the package there; its tree becomes the wheel's.

Every step writes below that temporary directory, which is removed when the
step ends, so a build leaves nothing in the source tree and reuses nothing
from an earlier one. The module is built for the interpreter that runs the
build (a virtual environment's, say). CMake finds the compiler and the
libraries as a build from the source tree does; CMAKE_BUILD_PARALLEL_LEVEL
sets the number of jobs, all cores when unset.
"""

import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist
from setuptools.errors import SetupError

SOURCE_DIR = Path(__file__).resolve().parent
SCRATCH_DIR = Path(tempfile.mkdtemp(prefix="coaxstress-build-"))
atexit.register(shutil.rmtree, SCRATCH_DIR, ignore_errors=True)


def project_version() -> str:
    text = (SOURCE_DIR / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(\s*coaxstress\s+VERSION\s+([0-9.]+)", text)
    if not found:
        raise RuntimeError("CMakeLists.txt names no version of the project")
    return found.group(1)


def run(*command) -> None:
    print("+", " ".join(map(str, command)), flush=True)
    subprocess.run([str(part) for part in command], check=True)


class BuildWithCMake(build_ext):
    """Builds and installs the package with CMake in place of compiling sources."""

    def run(self) -> None:
        if self.inplace:
            raise SetupError("coaxstress has no editable install: import it from a CMake "
                             "build tree (PYTHONPATH=build/default/python) instead")
        tree = SCRATCH_DIR / "cmake"
        prefix = SCRATCH_DIR / "prefix"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        run("cmake", "-S", SOURCE_DIR, "-B", tree, "-DCMAKE_BUILD_TYPE=Release",
            "-DBUILD_TESTING=OFF", "-DCOAX_PYTHON=ON", f"-DPython3_EXECUTABLE={sys.executable}",
            "-DCOAX_PYTHON_INSTALL_DIR=python")
        run("cmake", "--build", tree, "--target", "coaxpython", "--parallel", jobs)
        run("cmake", "--install", tree, "--component", "python", "--prefix", prefix)
        package = Path(self.build_lib) / "coaxstress"
        shutil.rmtree(package, ignore_errors=True)
        shutil.copytree(prefix / "python" / "coaxstress", package)

    def get_outputs(self) -> list:
        return []


class NoSourceDistribution(sdist):
    """The package is built from the whole project, which an archive of the
    package's files would not hold: the source tree is the one source."""

    def run(self) -> None:
        raise SetupError("coaxstress makes no source distribution: build a wheel from the "
                            "source tree (python3 -m build --no-isolation --wheel) or install "
                            "it with pip install --no-build-isolation .")


setup(
    version=project_version(),
    # The package is what CMake installs, not anything found in the tree.
    packages=[],
    py_modules=[],
    ext_modules=[Extension("coaxstress._core", sources=[])],
    cmdclass={"build_ext": BuildWithCMake, "sdist": NoSourceDistribution},
    options={"build": {"build_base": str(SCRATCH_DIR / "setuptools")},
             "egg_info": {"egg_base": str(SCRATCH_DIR)}},
)
