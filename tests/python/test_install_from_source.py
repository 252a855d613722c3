"""The package as pip and python -m build make it from the source tree,
offline, into fresh virtual environments: each build configures and builds
the project from nothing in its own temporary directory, leaves the source
tree as it was, and installs the package `cmake --install` installs, which
solves exactly as the build tree's does."""

import os
import pickle
import signal
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

import pytest

import coaxstress as cx
from coax_support import COATED_FIBRE, SOURCE_DIR, TEN_CYLINDERS, assert_same_reals

BINARY_DIR = Path(os.environ["COAX_BINARY_DIR"]).resolve()
FIELDS = ("r_um", "sigma_r_MPa", "sigma_theta_MPa", "sigma_z_MPa")

# Run by the interpreter of an environment: solves the pickled problems with
# the package that environment imports and pickles the results as arrays.
SOLVE_SCRIPT = f"""
import pickle, sys
import coaxstress as cx
with open(sys.argv[1], "rb") as given:
    problems = pickle.load(given)
results = []
for problem in problems:
    r = cx.solve(problem)
    results.append((r.outcome, [getattr(r, name) for name in {FIELDS!r}], dict(r.quantities)))
with open(sys.argv[2], "wb") as taken:
    pickle.dump((cx.__file__, results), taken)
"""


def source_tree() -> dict:
    """Every file and folder of the source tree with its modification time,
    but for the repository's own and any CMake build tree in it."""
    entries = {}
    for directory, folders, files in os.walk(SOURCE_DIR):
        here = Path(directory)
        folders[:] = [name for name in folders
                      if name != ".git" and here / name != BINARY_DIR
                      and not (here / name / "CMakeCache.txt").exists()]
        for name in folders + files:
            path = here / name
            entries[str(path.relative_to(SOURCE_DIR))] = path.lstat().st_mtime_ns
    return entries


def assert_unchanged(before: dict, after: dict) -> None:
    written = sorted(after.keys() - before.keys())
    removed = sorted(before.keys() - after.keys())
    changed = sorted(name for name in before.keys() & after.keys() if before[name] != after[name])
    assert not (written or removed or changed), \
        f"the source tree gained {written}, lost {removed} and saw {changed} change"


class Workplace:
    """A temporary directory that holds everything a build and an install
    write: its own home, temporary directory and pip settings, and no path
    to the build tree's package."""

    def __init__(self, root: Path):
        self.root = root
        self.scratch = root / "scratch"
        home = root / "home"
        self.scratch.mkdir()
        home.mkdir()
        self.environment = {key: value for key, value in os.environ.items()
                            if key not in ("PYTHONPATH", "VIRTUAL_ENV")
                            and not key.startswith("PIP_")}
        self.environment.update(HOME=str(home), TMPDIR=str(self.scratch),
                                PIP_CONFIG_FILE=os.devnull,
                                CMAKE_BUILD_PARALLEL_LEVEL=str(min(4, os.cpu_count() or 1)))

    def start(self, *command) -> subprocess.Popen:
        # In a process group of its own, so that a stop ends its compilers too.
        return subprocess.Popen([str(part) for part in command], cwd=self.root,
                                env=self.environment, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                start_new_session=True)

    def run(self, *command, timeout=120) -> str:
        return finish(self.start(*command), timeout)

    def environment_with_numpy(self, name: str) -> Path:
        """A fresh virtual environment that sees the system's numpy; its interpreter."""
        self.run(sys.executable, "-m", "venv", "--system-site-packages", self.root / name)
        return self.root / name / "bin" / "python"

    def left_behind(self) -> list:
        return sorted(p.name for p in self.scratch.iterdir())


def stop(process: subprocess.Popen) -> None:
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def finish(process: subprocess.Popen, timeout=900) -> str:
    try:
        output, _ = process.communicate(timeout=timeout)
    finally:
        stop(process)
    assert process.returncode == 0, f"{process.args} ended with {process.returncode}:\n{output}"
    return output


def pip(python: Path, *arguments) -> tuple:
    return (python, "-m", "pip", "--disable-pip-version-check", "--no-cache-dir", *arguments)


@dataclass
class Builds:
    wheel: Workplace
    pip: Workplace
    pip_python: Path
    source_before: dict
    source_after: dict

    def assert_source_tree_unchanged(self) -> None:
        assert_unchanged(self.source_before, self.source_after)


@pytest.fixture(scope="module")
def builds(tmp_path_factory) -> Builds:
    """Both builds from the source tree, at the same time: a wheel by python
    -m build, and pip's installation into an environment."""
    wheel = Workplace(tmp_path_factory.mktemp("wheel"))
    by_pip = Workplace(tmp_path_factory.mktemp("pip"))
    pip_python = by_pip.environment_with_numpy("venv")
    before = source_tree()
    started = [wheel.start(sys.executable, "-m", "build", "--no-isolation", "--wheel",
                           "--outdir", wheel.root / "dist", SOURCE_DIR),
               by_pip.start(*pip(pip_python, "install", "--no-build-isolation", "--no-index",
                                 SOURCE_DIR))]
    try:
        for process in started:
            finish(process)
    finally:
        for process in started:
            stop(process)
    return Builds(wheel, by_pip, pip_python, before, source_tree())


def package_files(package: Path) -> set:
    return {str(p.relative_to(package)) for p in package.rglob("*")
            if p.is_file() and "__pycache__" not in p.parts}


def installed_package(place: Workplace, python: Path) -> Path:
    platlib = place.run(python, "-c", "import sysconfig; print(sysconfig.get_path('platlib'))")
    return Path(platlib.strip()) / "coaxstress"


def assert_package_as_cmake_installs_it(place: Workplace, package: Path) -> None:
    prefix = place.root / "cmake-prefix"
    place.run(os.environ["COAX_CMAKE_COMMAND"], "--install", BINARY_DIR, "--component",
              "python", "--prefix", prefix)
    expected = prefix / os.environ["COAX_PYTHON_INSTALL_DIR"] / "coaxstress"
    assert package_files(package) == package_files(expected)


def assert_solves_as_here(place: Workplace, python: Path) -> None:
    problems = [COATED_FIBRE.problem(), TEN_CYLINDERS.problem()]
    given, taken = place.root / "problems.pickle", place.root / "results.pickle"
    given.write_bytes(pickle.dumps(problems))
    place.run(python, "-c", SOLVE_SCRIPT, given, taken)
    module, results = pickle.loads(taken.read_bytes())
    assert Path(module).is_relative_to(python.parents[1]), module
    for problem, (outcome, arrays, quantities) in zip(problems, results):
        here = cx.solve(problem)
        assert outcome == here.outcome == "complete"
        for name, array in zip(FIELDS, arrays):
            assert_same_reals(array, getattr(here, name), name)
        assert list(quantities) == list(here.quantities)
        assert_same_reals(list(quantities.values()), list(here.quantities.values()), "quantities")


def test_a_wheel_built_offline_installs_into_a_fresh_environment_and_solves(builds):
    place = builds.wheel
    builds.assert_source_tree_unchanged()
    assert not place.left_behind(), f"the build left {place.left_behind()} behind"
    wheels = list((place.root / "dist").iterdir())
    assert len(wheels) == 1 and wheels[0].name.startswith("coaxstress-"), wheels
    # A binary wheel for this interpreter, so that pip installs it beside the
    # interpreter's other compiled packages.
    assert not wheels[0].name.endswith("-none-any.whl"), wheels[0].name

    python = place.environment_with_numpy("venv")
    place.run(*pip(python, "install", "--no-index", wheels[0]))
    assert_package_as_cmake_installs_it(place, installed_package(place, python))
    assert_solves_as_here(place, python)


def test_pip_installs_the_source_tree_offline_and_uninstalls_it(builds):
    place, python = builds.pip, builds.pip_python
    builds.assert_source_tree_unchanged()
    assert not place.left_behind(), f"the build left {place.left_behind()} behind"
    package = installed_package(place, python)
    assert_package_as_cmake_installs_it(place, package)
    assert_solves_as_here(place, python)

    place.run(*pip(python, "uninstall", "--yes", "coaxstress"))
    left = sorted(p.name for p in package.parent.iterdir() if p.name.startswith("coaxstress"))
    assert not left, f"uninstalling left {left}"


def test_a_source_distribution_is_refused_with_the_way_to_a_wheel(tmp_path):
    place = Workplace(tmp_path)
    before = source_tree()
    process = place.start(sys.executable, "-m", "build", "--no-isolation", "--sdist", "--outdir",
                          tmp_path / "dist", SOURCE_DIR)
    try:
        output, _ = process.communicate(timeout=120)
    finally:
        stop(process)
    assert process.returncode != 0
    assert "coaxstress makes no source distribution" in output and "--wheel" in output, output
    assert not list((tmp_path / "dist").glob("*.tar.gz"))
    assert_unchanged(before, source_tree())
    assert not place.left_behind(), f"the build left {place.left_behind()} behind"
