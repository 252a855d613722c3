"""Analyses run with the interpreter lock released: threads that solve and
study at the same time get exactly what one thread gets alone; and problems
and results travel to and from the processes of a pool."""

from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor
from multiprocessing import get_context

import numpy as np

import coaxstress as cx
from coax_support import COATING, CONSTANT_KEYS, TEN_CYLINDERS, assert_same_reals


def problems():
    coating = cx.Material(**dict(zip(CONSTANT_KEYS, COATING)))
    # An axial modulus of 0 divides by zero: arrays with no rows.
    faulting = cx.Material(**dict(zip(CONSTANT_KEYS, ("0", *COATING[1:]))))
    ten = TEN_CYLINDERS.problem()
    for k in range(120):
        material = faulting if k % 13 == 5 else coating
        yield cx.Problem(4 + k % 27, [cx.Cylinder("7", "A"), cx.Cylinder(f"7.{k + 1:03d}", material),
                                      cx.Cylinder("20", "FKL"[k % 3])],
                         temperature_change_K=-10 * k, axial_stress_MPa=k)
        if k % 10 == 0:
            yield ten


def fields(result):
    return (result.outcome, result.r_um, result.sigma_r_MPa, result.sigma_theta_MPa,
            result.sigma_z_MPa, list(result.quantities.values()))


def test_threads_that_solve_at_once_get_what_one_thread_gets():
    work = list(problems())
    alone = [fields(cx.solve(p)) for p in work]
    assert {a[0] for a in alone} == {"complete", "division_by_zero"}
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = [fields(r) for r in pool.map(cx.solve, work)]
    for index, (a, b) in enumerate(zip(alone, together)):
        assert a[0] == b[0]
        for x, y in zip(a[1:], b[1:]):
            assert_same_reals(y, x, f"problem {index}")


def test_studies_that_run_at_once_get_what_one_study_gets():
    fibre = next(problems())
    vary = {"cylinder.2.outer_radius_um": {"from": "7.1", "to": "19", "count": 200},
            "loads.temperature_change_K": [-1000, -500, 0]}
    alone = cx.study(fibre, vary, threads=2)
    with ThreadPoolExecutor(max_workers=4) as pool:
        tables = list(pool.map(lambda _: cx.study(fibre, vary, threads=2), range(4)))
    for table in tables:
        for name, column in alone.items():
            assert np.array_equal(table[name], column, equal_nan=column.dtype == np.longdouble)


def test_a_process_pool_takes_problems_and_gives_results():
    work = list(problems())[:6]
    # Started afresh, not forked from a process whose threads may hold locks.
    with ProcessPoolExecutor(max_workers=2, mp_context=get_context("spawn")) as pool:
        results = list(pool.map(cx.solve, work))
    for problem, result in zip(work, results):
        for x, y in zip(fields(cx.solve(problem))[1:], fields(result)[1:]):
            assert_same_reals(y, x)
