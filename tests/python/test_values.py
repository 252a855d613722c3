"""How values become numbers: a str as the dialogue reads it, an int as its
digits, a float and a numpy.longdouble as their exact binary values."""

from decimal import Decimal

import numpy as np
import pytest

import coaxstress as cx
from coax_support import COATING, CONSTANT_KEYS, assert_same_reals


def coated(nu12=COATING[2], radius="8", temperature="-800") -> cx.Problem:
    coating = cx.Material(**dict(zip(CONSTANT_KEYS, COATING), nu12=nu12))
    return cx.Problem(6, [cx.Cylinder("7", "A"), cx.Cylinder(radius, coating),
                          cx.Cylinder("20", "F")], temperature_change_K=temperature)


def assert_same_results(a: cx.Result, b: cx.Result) -> None:
    for name in ("r_um", "sigma_r_MPa", "sigma_theta_MPa", "sigma_z_MPa"):
        assert_same_reals(getattr(a, name), getattr(b, name), name)
    assert_same_reals(list(a.quantities.values()), list(b.quantities.values()), "quantities")


def test_a_float_is_its_binary_value_and_not_the_decimal_typed():
    as_float = cx.solve(coated(nu12=0.19))
    typed = cx.solve(coated(nu12="0.19"))
    assert not np.array_equal(as_float.sigma_theta_MPa, typed.sigma_theta_MPa)
    # The float's exact expansion, typed, is the float.
    assert_same_results(as_float, cx.solve(coated(nu12=str(Decimal(0.19)))))
    # The extended value of "0.19", given as a longdouble, is the typed text.
    assert_same_results(typed, cx.solve(coated(nu12=np.longdouble("0.19"))))


@pytest.mark.parametrize("spelling", [
    8, np.int32(8), 8.0, np.float32(8), np.longdouble(8),
    "8.0", "08", "+8", "8.", "0.8e1", ".8E1", "80e-1", "8E$0", "0000000000000000000008",
    " 8", "8 ", "\t8", "8 um",
    Decimal("8.00"), Decimal("0.8E+1"),
])
def test_spellings_of_one_value_give_one_result(spelling):
    assert_same_results(cx.solve(coated(radius=spelling)), cx.solve(coated(radius="8")))


@pytest.mark.parametrize("spelling", ["-800", -800, "-8E2", "-800.000", -800.0])
def test_a_load_spelled_differently_is_the_same_load(spelling):
    assert_same_results(cx.solve(coated(temperature=spelling)), cx.solve(coated()))


def test_the_library_constants_are_the_library_materials_exactly():
    assert [m.letter for m in cx.library] == list("ABCDEFGHIJKL")
    assert [m.name for m in cx.library][:3] == ["SiC", "Mg", "Mg-Li"]
    graphite = cx.library[6]
    assert graphite.name == "graphite"
    assert [getattr(graphite, k) for k in CONSTANT_KEYS] == [
        np.longdouble(t) for t in ("226", "22", "0.42", "0.3", "-1.5", "27")]
    for row in cx.library:
        typed = cx.Material(**{k: getattr(row, k) for k in CONSTANT_KEYS})
        by_letter = cx.Problem(3, [cx.Cylinder("7", row.letter), cx.Cylinder("9", "A")],
                               temperature_change_K="-100")
        by_name = cx.Problem(3, [cx.Cylinder("7", row.name.upper()), cx.Cylinder("9", "A")],
                             temperature_change_K="-100")
        by_entry = cx.Problem(3, [cx.Cylinder("7", row), cx.Cylinder("9", "A")],
                              temperature_change_K="-100")
        by_constants = cx.Problem(3, [cx.Cylinder("7", typed), cx.Cylinder("9", "A")],
                                  temperature_change_K="-100")
        expected = cx.solve(by_letter)
        for other in (by_name, by_entry, by_constants):
            assert_same_results(cx.solve(other), expected)


def test_a_study_shows_each_listed_value_as_given_and_a_float_as_its_exact_text():
    table = cx.study(coated(), vary={"cylinder.2.outer_radius_um": [".775e1", 9, 7.1,
                                                                   np.longdouble("7.3")]})
    texts = table.texts["cylinder.2.outer_radius_um"].tolist()
    assert texts[:2] == [".775e1", "9"]
    assert np.longdouble(texts[2]) == np.longdouble(7.1) != np.longdouble("7.1")
    assert texts[3] == "7.3"
    assert_same_reals(table["cylinder.2.outer_radius_um"],
                      [np.longdouble("7.75"), 9, np.longdouble(7.1), np.longdouble("7.3")])
    # Each row is the problem solved with that value.
    for row, radius in enumerate([".775e1", 9, 7.1, np.longdouble("7.3")]):
        solved = cx.solve(coated(radius=radius))
        assert_same_reals([table[name][row] for name in solved.quantities],
                          list(solved.quantities.values()), f"row {row}")


def test_a_whole_number_beyond_64_bits_is_its_value():
    assert_same_results(cx.solve(coated(temperature=-10**25)),
                        cx.solve(coated(temperature="-1E25")))
