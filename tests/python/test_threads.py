"""Analyses run with the interpreter lock released: threads that solve and
study at the same time get exactly what one thread gets alone, and a thread
that keeps the lock stops none of them; a result's arrays and quantities,
made when first read, are its fields however it is read, copied or pickled;
and problems and results travel to and from the processes of a pool."""

import copy
import dataclasses
import pickle
import threading
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor
from multiprocessing import get_context

import numpy as np
import pytest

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


def test_a_thread_that_solved_and_then_waits_keeps_no_other_from_the_lock():
    # A thread that took the lock back from the solving threads' hand-over,
    # and then waits without it for as long as another thread solves, never
    # hands it over again: the other thread must get it all the same.
    ten = TEN_CYLINDERS.problem()
    waiting, finished = threading.Event(), threading.Event()
    solved = []

    def solve_then_wait():
        for _ in range(50):
            cx.solve(cx.Problem.default(5))
        waiting.set()
        finished.wait(120)

    def solve_meanwhile():
        while not waiting.is_set():
            solved.append(cx.solve(ten).outcome)
        solved.extend(cx.solve(ten).outcome for _ in range(20))
        finished.set()

    pool = [threading.Thread(target=solve_then_wait), threading.Thread(target=solve_meanwhile)]
    for thread in pool:
        thread.start()
    for thread in pool:
        thread.join(120)
    assert not any(thread.is_alive() for thread in pool)
    assert set(solved) == {"complete"} and len(solved) >= 20


def test_a_threads_python_work_stops_no_thread_that_solves():
    # This thread holds the lock in pure Python, giving it up only when the
    # interpreter's switch interval makes it, while the others solve.
    work = list(problems())[:40]
    alone = [fields(cx.solve(p)) for p in work]
    with ThreadPoolExecutor(max_workers=4) as pool:
        running = [pool.submit(lambda p=p: fields(cx.solve(p))) for p in work]
        while not all(future.done() for future in running):
            sum(range(10000))
        together = [future.result() for future in running]
    for a, b in zip(alone, together):
        for x, y in zip(a[1:], b[1:]):
            assert_same_reals(y, x)


PROFILES = ("r_um", "sigma_r_MPa", "sigma_theta_MPa", "sigma_z_MPa")


def test_the_arrays_and_quantities_are_fields_however_a_result_is_read():
    problem = TEN_CYLINDERS.problem()
    first = cx.solve(problem)
    arrays = [getattr(first, name) for name in PROFILES]
    quantities = first.quantities
    assert len(quantities) == 139 and {type(v) for v in quantities.values()} == {np.longdouble}
    assert {(a.shape, a.dtype, a.flags.writeable, a.flags.owndata) for a in arrays} == {
        ((10, 31), np.dtype(np.longdouble), True, True)}

    def arrays_first(result):
        return [getattr(result, name) for name in PROFILES], result.quantities

    def quantities_first(result):
        quantities = result.quantities
        return [getattr(result, name) for name in PROFILES], quantities

    def matched(result):
        match result:
            case cx.Result(outcome, r_um, sigma_r, sigma_theta, sigma_z, quantities):
                assert outcome == "complete"
                return [r_um, sigma_r, sigma_theta, sigma_z], quantities

    def arrays_made_then_pickled(result):
        result.sigma_z_MPa
        return pickle.loads(pickle.dumps(result))

    # A result as solve gave it or made again from it, before any field was
    # read or after its arrays were; then read in one of three orders.
    made_again = [lambda r: r, copy.copy, copy.deepcopy, lambda r: pickle.loads(pickle.dumps(r)),
                  arrays_made_then_pickled, dataclasses.replace]
    for make in made_again:
        for read in (arrays_first, quantities_first, matched):
            result = make(cx.solve(problem))
            got_arrays, got = read(result)
            for got_array, array in zip(got_arrays, arrays):
                assert type(got_array) is np.ndarray and got_array.flags.writeable
                assert_same_reals(got_array, array)
            assert type(got) is dict and list(got) == list(quantities)
            assert_same_reals(list(got.values()), list(quantities.values()))
            assert list(vars(result)) == [field.name for field in dataclasses.fields(cx.Result)]
    as_dict = dataclasses.asdict(cx.solve(problem))
    for name, array in zip(PROFILES, arrays):
        assert_same_reals(as_dict[name], array)
    assert_same_reals(list(as_dict["quantities"].values()), list(quantities.values()))
    result = cx.solve(problem)
    assert result.sigma_r_MPa is result.sigma_r_MPa
    result.sigma_r_MPa[0, 0] = 1  # its own array, as solve has always given
    assert result.sigma_r_MPa[0, 0] == 1 and cx.solve(problem).sigma_r_MPa[0, 0] == arrays[1][0, 0]
    assert result.quantities is result.quantities and result.sigma_r_MPa[0, 0] == 1
    assert list(vars(result)) == [field.name for field in dataclasses.fields(cx.Result)]
    made = cx.Result("complete", result.r_um, result.r_um, result.r_um, result.r_um, {"x": 1})
    assert made.quantities == {"x": 1} and made.sigma_z_MPa is result.r_um
    with pytest.raises(AttributeError, match="'Result' object has no attribute 'quantity'"):
        result.quantity
    assert not any(hasattr(cx.Result, name) for name in (*PROFILES, "quantities"))


@pytest.mark.parametrize("field", ["quantities", "r_um", "sigma_z_MPa"])
def test_threads_that_first_read_a_results_field_at_once_get_one_object(field):
    problem = TEN_CYLINDERS.problem()
    with ThreadPoolExecutor(max_workers=8) as pool:
        for _ in range(20):
            result = cx.solve(problem)
            start = threading.Barrier(8)

            def read(_):
                start.wait()
                return getattr(result, field), [getattr(result, name) for name in PROFILES]

            read_by = list(pool.map(read, range(8)))
            assert all(made is read_by[0][0] for made, _ in read_by)
            assert all(all(a is b for a, b in zip(arrays, read_by[0][1])) for _, arrays in read_by)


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
