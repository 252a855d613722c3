"""The package as a user gets it: installed under a prefix, and the example
script that draws the coating study."""

import os
import struct
import subprocess
import sys
import sysconfig
from pathlib import Path

import coaxstress as cx
from coax_support import SOURCE_DIR


def png_size(path: Path) -> tuple[int, int]:
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24])


def test_the_example_draws_the_coating_study(tmp_path):
    output = tmp_path / "coating.png"
    # The package under test, wherever this run imports it from.
    environment = {**os.environ, "PYTHONPATH": str(Path(cx.__file__).resolve().parents[1])}
    done = subprocess.run([sys.executable, str(SOURCE_DIR / "examples" / "coating_study.py"),
                           str(output)], cwd=tmp_path, env=environment, capture_output=True,
                          timeout=120)
    assert done.returncode == 0, done.stderr
    assert png_size(output) == (700, 700)


def test_the_installed_package_is_where_its_interpreter_looks(tmp_path):
    install_dir = os.environ["COAX_PYTHON_INSTALL_DIR"]
    # Under the interpreter's own prefix the package needs no PYTHONPATH.
    assert os.path.join(sysconfig.get_path("data"), install_dir) in sys.path

    prefix = tmp_path / "prefix"
    done = subprocess.run([os.environ["COAX_CMAKE_COMMAND"], "--install",
                           os.environ["COAX_BINARY_DIR"], "--component", "python",
                           "--prefix", str(prefix)],
                          capture_output=True, timeout=120)
    assert done.returncode == 0, done.stderr
    package = prefix / install_dir / "coaxstress"
    assert {"__init__.py", "_core.pyi", "py.typed"} <= {p.name for p in package.iterdir()}

    script = ("import coaxstress as cx; r = cx.solve(cx.Problem.default(10, "
              "temperature_change_K=-1000)); print(cx.__file__); print(repr(r.sigma_z_MPa[0, 0]))")
    environment = {**os.environ, "PYTHONPATH": str(prefix / install_dir)}
    ran = subprocess.run([sys.executable, "-c", script], env=environment, cwd=tmp_path,
                         capture_output=True, text=True, timeout=60)
    assert ran.returncode == 0, ran.stderr
    location, value = ran.stdout.splitlines()
    assert Path(location).is_relative_to(prefix)
    here = cx.solve(cx.Problem.default(10, temperature_change_K=-1000))
    assert value == repr(here.sigma_z_MPa[0, 0])


def test_the_types_the_package_declares_are_the_modules(tmp_path):
    # The package's own annotations and the compiled module's stub, against
    # the modules as they import.
    environment = {**os.environ, "PYTHONPATH": str(Path(cx.__file__).resolve().parents[1])}
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "coaxstress", "--allowlist",
                           str(Path(__file__).with_name("stubtest_allowlist.txt"))],
                          cwd=tmp_path, env=environment, capture_output=True, text=True,
                          timeout=300)
    assert done.returncode == 0, done.stdout + done.stderr
    from coaxstress import Value, Variation  # the names the annotations use
    assert Value is cx.Value and Variation is cx.Variation
