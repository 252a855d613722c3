"""Variants per second from Python, beside the programs.

The 2-cylinder study of coaxstudybench (the default system, 10 points, the
temperature change from -1500 to 0 K in 20 000 steps, 0 and 100 MPa axial:
40 000 variants) four ways:

- solve() in a Python loop, one Problem made and solved per variant;
- coaxstress run once per variant, its answers on standard input, as was done
  before studies existed;
- study() on one thread and on all cores;
- coaxstudy -j 1 and on all cores, study file in, summary CSV out.

Then Python threads that each loop over solve(), 1 and 8 of them, on the
default problem (10 points, cooled by 1000 K) and on the ten cylinders of
examples/ten_cylinders.txt: the solves per second of 8 threads against one
(the targets: at least 3x and 5x), beside study() on 1 and 8 threads for the
same problems, what the machine gives the analysis on 8 threads; then the
same loops reading each result's four arrays, and its quantities, which
solve() makes only when they are first read. The load average is printed
before and after.

Not a test: run it by hand on a quiet machine.

    cmake --build --preset default
    PYTHONPATH=build/default/python python3 bench/python_bench.py build/default
"""

import argparse
import os
import statistics
import subprocess
import tempfile
import threading
import time
from pathlib import Path

import coaxstress as cx

STUDY_FILE = ('points = 10\ndefault = true\n[vary]\n'
              '"loads.temperature_change_K" = { from = -1500, to = 0, count = 20000 }\n'
              '"loads.axial_stress_MPa" = [0, 100]\n')
VARY = {"loads.temperature_change_K": {"from": -1500, "to": 0, "count": 20000},
        "loads.axial_stress_MPa": [0, 100]}
VARIANTS = 40000


def median_rate(measure, repetitions):
    """The median of `repetitions` rates, each `measure()` -> (variants, seconds)."""
    rates = []
    for _ in range(repetitions):
        variants, seconds = measure()
        rates.append(variants / seconds)
    return statistics.median(rates)


def variant_inputs(count):
    """The first `count` variants' (temperature change, axial stress) texts."""
    table = cx.study(cx.Problem.default(10), VARY)
    return list(zip(table.texts["loads.temperature_change_K"][:count],
                    table.texts["loads.axial_stress_MPa"][:count]))


def solve_loop(inputs):
    start = time.perf_counter()
    for temperature, axial in inputs:
        cx.solve(cx.Problem.default(10, temperature_change_K=temperature, axial_stress_MPa=axial))
    return len(inputs), time.perf_counter() - start


def solve_only(problems):
    start = time.perf_counter()
    for problem in problems:
        cx.solve(problem)
    return len(problems), time.perf_counter() - start


def coaxstress_runs(program, inputs, directory):
    answers = [f"10\nY\n{t}\n{a}\n0\nvariant\n".encode() for t, a in inputs]
    start = time.perf_counter()
    for text in answers:
        subprocess.run([program], input=text, cwd=directory, stdout=subprocess.DEVNULL,
                       check=True)
    return len(answers), time.perf_counter() - start


def study_call(threads):
    problem = cx.Problem.default(10)
    start = time.perf_counter()
    cx.study(problem, VARY, threads=threads)
    return VARIANTS, time.perf_counter() - start


def coaxstudy_run(program, threads, directory):
    study = directory / "two.toml"
    study.write_text(STUDY_FILE)
    start = time.perf_counter()
    subprocess.run([program, str(study), "-j", str(threads), "-o", str(directory / "two.csv")],
                   check=True)
    return VARIANTS, time.perf_counter() - start


def ten_cylinders():
    return cx.Problem(30, [cx.Cylinder(str(5 * k), "ABCDEFGHIJ"[k - 1]) for k in range(1, 11)],
                      temperature_change_K=-500, radial_stress_MPa=-50)


def threads_solving(problem, threads, calls, read=None):
    """`threads` Python threads, each solving `problem` `calls` times and, when
    `read` is "arrays" or "quantities", reading each result's four arrays or
    its quantities, which are made when first read."""
    start_line = threading.Barrier(threads + 1)

    def loop():
        start_line.wait()
        if read == "quantities":
            for _ in range(calls):
                cx.solve(problem).quantities
        elif read == "arrays":
            for _ in range(calls):
                result = cx.solve(problem)
                result.r_um, result.sigma_r_MPa, result.sigma_theta_MPa, result.sigma_z_MPa
        else:
            for _ in range(calls):
                cx.solve(problem)

    pool = [threading.Thread(target=loop) for _ in range(threads)]
    for thread in pool:
        thread.start()
    start_line.wait()
    start = time.perf_counter()
    for thread in pool:
        thread.join()
    return threads * calls, time.perf_counter() - start


def study_of(problem, threads, variants):
    """study() of `variants` variants of `problem` (at most the million that
    a range may have) that differ in the axial stress alone, so each is the
    problem solved once more."""
    variants = min(variants, 1000000)
    vary = {"loads.axial_stress_MPa": {"from": 0, "to": 1, "count": variants}}
    start = time.perf_counter()
    cx.study(problem, vary, threads=threads)
    return variants, time.perf_counter() - start


def thread_scaling(repetitions, seconds):
    """Per problem: solves per second on 1 and 8 threads, and their ratio;
    then the same with each result's quantities read."""
    print(f"\nload average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    print(f"{'solve() on Python threads':42} {'1 thread /s':>12} {'8 threads /s':>13} "
          f"{'ratio':>6} {'target':>7} {'study() ratio':>14}")
    for name, problem, target in (("default problem", cx.Problem.default(
            10, temperature_change_K=-1000), 3), ("ten cylinders", ten_cylinders(), 5)):
        calls, spent = threads_solving(problem, 1, 200)
        calls = max(1, int(calls / spent * seconds))  # a loop of about `seconds` on one thread
        one = median_rate(lambda: threads_solving(problem, 1, calls), repetitions)
        eight = median_rate(lambda: threads_solving(problem, 8, calls), repetitions)
        study_one = median_rate(lambda: study_of(problem, 1, calls), repetitions)
        study_eight = median_rate(lambda: study_of(problem, 8, 8 * calls), repetitions)
        print(f"{name:42} {one:12.0f} {eight:13.0f} {eight / one:5.2f}x {target:6}x "
              f"{study_eight / study_one:13.2f}x")
        for read in ("arrays", "quantities"):
            one = median_rate(lambda: threads_solving(problem, 1, calls, read), repetitions)
            eight = median_rate(lambda: threads_solving(problem, 8, calls, read), repetitions)
            print(f"{'  ... and its ' + read + ' read':42} {one:12.0f} {eight:13.0f} "
                  f"{eight / one:5.2f}x")
    print(f"load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", type=Path, help="the build tree with coaxstress and coaxstudy")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--loop", type=int, default=4000, help="variants per solve() loop")
    parser.add_argument("--runs", type=int, default=500, help="coaxstress runs per repetition")
    parser.add_argument("--threads-only", action="store_true",
                        help="only solve() on Python threads")
    parser.add_argument("--seconds", type=float, default=1.0,
                        help="length of a one-thread solve() loop")
    options = parser.parse_args()
    if options.threads_only:
        thread_scaling(options.repetitions, options.seconds)
        return
    coaxstress = str((options.build / "coaxstress").resolve())
    coaxstudy = str((options.build / "coaxstudy").resolve())
    cores = os.cpu_count()
    inputs = variant_inputs(max(options.loop, options.runs))
    problems = [cx.Problem.default(10, temperature_change_K=t, axial_stress_MPa=a)
                for t, a in inputs[:options.loop]]
    r = options.repetitions
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        rates = {
            "solve() loop, Problem made each time": median_rate(
                lambda: solve_loop(inputs[:options.loop]), r),
            "solve() loop, Problems made beforehand": median_rate(lambda: solve_only(problems), r),
            "coaxstress once per variant": median_rate(
                lambda: coaxstress_runs(coaxstress, inputs[:options.runs], scratch), r),
            "study(), 1 thread": median_rate(lambda: study_call(1), r),
            "coaxstudy -j 1": median_rate(lambda: coaxstudy_run(coaxstudy, 1, scratch), r),
            f"study(), {cores} threads": median_rate(lambda: study_call(cores), r),
            f"coaxstudy -j {cores}": median_rate(lambda: coaxstudy_run(coaxstudy, cores, scratch),
                                                 r),
        }
    process = rates["coaxstress once per variant"]
    one_thread = rates["coaxstudy -j 1"]
    print(f"{'':42} {'variants/s':>12} {'vs coaxstress':>14} {'vs coaxstudy -j 1':>18}")
    for name, rate in rates.items():
        print(f"{name:42} {rate:12.0f} {rate / process:13.1f}x {rate / one_thread:17.2f}x")
    print(f"study() per thread on {cores} threads: "
          f"{rates[f'study(), {cores} threads'] / cores / one_thread:.2f} of coaxstudy -j 1")
    thread_scaling(r, options.seconds)


if __name__ == "__main__":
    main()
