"""Cylindrically orthotropic cylinders through the package: the nine
constants as keywords mean what a study file's keys mean, to the last bit;
their refusals, their warning and a singular axis as coaxstudy has them."""

import warnings

import numpy as np
import pytest

import coaxstress as cx
from coax_support import assert_same_reals, csv_rows, longdouble_or_nan, run_coaxstudy
from test_processed import assert_table_is_the_csv, coaxstudy_rows, make_problem, study_file

# Hoop-wound carbon/epoxy: the fibres around.
WOUND = {"radial_modulus_GPa": "9", "hoop_modulus_GPa": "140", "axial_modulus_GPa": "9",
         "nu_r_theta": "0.02", "nu_z_r": "0.45", "nu_z_theta": "0.02",
         "radial_expansivity_per_MK": "30", "hoop_expansivity_per_MK": "-0.5",
         "axial_expansivity_per_MK": "30"}
# A radially textured carbon fibre: stiff along and across, soft around.
TEXTURED = {"radial_modulus_GPa": "200", "hoop_modulus_GPa": "20", "axial_modulus_GPa": "300",
            "nu_r_theta": "0.1", "nu_z_r": "0.2", "nu_z_theta": "0.2",
            "radial_expansivity_per_MK": "8", "hoop_expansivity_per_MK": "20",
            "axial_expansivity_per_MK": "-0.5"}
ROWS = [{"temperature_K": "250", **WOUND},
        {"temperature_K": "500", **WOUND, "hoop_modulus_GPa": "120",
         "hoop_expansivity_per_MK": "0.5", "nu_z_r": "0.33"}]
SIX_ROW = {"temperature_K": "200", "axial_modulus_GPa": "9", "transverse_modulus_GPa": "9",
           "nu12": "0.3", "nu13": "0.3", "axial_expansivity_per_MK": "30",
           "transverse_expansivity_per_MK": "30"}
CASES = {
    "a hoop-wound overwrap on a pressurised steel liner": {
        "points": 8, "bore_radius_um": "40",
        "loads": {"internal_pressure_MPa": "60", "closed_ends": True,
                  "temperature_change_K": "-100"},
        "cylinders": [{"outer_radius_um": "45", "material": "H"},
                      {"outer_radius_um": "52", "material": WOUND,
                       "misfit_strain_radial": "1e-3", "misfit_strain_hoop": "-4e-4"}]},
    "a radially textured core and a wound table in plane strain": {
        "points": 6,
        "loads": {"temperature_K": "300", "stress_free_temperature_K": "450",
                  "axial_strain": "0"},
        "cylinders": [{"outer_radius_um": "4", "material": TEXTURED},
                      {"outer_radius_um": "6", "material": ROWS},
                      {"outer_radius_um": "9", "material": "F"}]},
}


@pytest.mark.parametrize("name", CASES)
def test_nine_constants_are_the_study_files_to_the_last_bit(name, tmp_path):
    case = CASES[name]
    path, rows = coaxstudy_rows(study_file(case), tmp_path)
    result = cx.solve(make_problem(case))
    assert result.complete
    assert list(result.quantities) == list(rows[0])[2:]
    for quantity, value in result.quantities.items():
        assert_same_reals(value, longdouble_or_nan(rows[0][quantity]), quantity)
    assert_table_is_the_csv(cx.study(make_problem(case, rows="dict")), rows)
    done = run_coaxstudy([str(path), "-o", "/dev/null", "--profiles", "-"], tmp_path)
    profile = csv_rows(done.stdout)
    for array, column in ((result.sigma_r_MPa, "sigma_r_MPa"),
                          (result.sigma_theta_MPa, "sigma_theta_MPa"),
                          (result.sigma_z_MPa, "sigma_z_MPa")):
        assert_same_reals(array.ravel(), [longdouble_or_nan(row[column]) for row in profile],
                          column)


def test_a_varied_and_a_sought_nine_constant_are_coaxstudys(tmp_path):
    case = CASES["a hoop-wound overwrap on a pressurised steel liner"]
    vary = {"cylinder.2.hoop_modulus_GPa": {"from": "60", "to": "180", "count": 3},
            "cylinder.2.nu_z_theta": ["0.02", 0.03125]}
    tail = ('[vary]\n"cylinder.2.hoop_modulus_GPa" = { from = 60, to = 180, count = 3 }\n'
            '"cylinder.2.nu_z_theta" = [0.02, 0.03125]\n')
    _, rows = coaxstudy_rows(study_file(case, tail), tmp_path)
    assert len(rows) == 6
    # The float 0.03125 is exact: its text is the file's.
    assert_table_is_the_csv(cx.study(make_problem(case), vary, threads=2), rows)
    seek = {"vary": "cylinder.2.hoop_modulus_GPa", "between": ["60", "180"],
            "quantity": "cylinder_1_sigma_theta_max_MPa",
            "target": rows[2]["cylinder_1_sigma_theta_max_MPa"]}
    # The liner's greatest hoop stress of the overwrap of 120 GPa (row 3, at the
    # base case's nu_z_theta), sought.
    found = cx.study(make_problem(case), seek=seek)
    assert abs(found["cylinder.2.hoop_modulus_GPa"][0] - 120) < 1e-9


def test_a_singular_axis_is_infinite_in_the_arrays():
    result = cx.solve(cx.Problem(4, [cx.Cylinder("4", cx.Material(**TEXTURED)),
                                     cx.Cylinder("9", "F")], temperature_change_K="-500"))
    assert result.r_um[0, 0] == 0
    axis = [result.sigma_r_MPa[0, 0], result.sigma_theta_MPa[0, 0], result.sigma_z_MPa[0, 0]]
    assert all(np.isinf(value) for value in axis)
    assert np.isfinite(result.sigma_r_MPa[:, 1:]).all() and np.isfinite(result.sigma_r_MPa[1]).all()
    assert result.quantities["cylinder_1_von_mises_max_MPa"] == np.inf
    assert result.quantities["cylinder_1_tresca_max_MPa"] == np.inf
    extreme = "max" if axis[0] > 0 else "min"
    assert result.quantities[f"cylinder_1_sigma_r_{extreme}_MPa"] == axis[0]
    assert np.isfinite(result.quantities["interface_1_sigma_r_MPa"])
    assert np.isfinite(result.quantities["effective_axial_modulus_GPa"])


def test_what_a_study_file_refuses_the_package_refuses_in_its_words():
    def problem(material, **own):
        return cx.Problem(4, [cx.Cylinder("4", "A"), cx.Cylinder("9", material, **own)])

    imaginary = {**WOUND, "radial_modulus_GPa": "20", "hoop_modulus_GPa": "20",
                 "axial_modulus_GPa": "30", "nu_z_r": "3"}
    missing = {key: value for key, value in WOUND.items() if key != "nu_z_theta"}
    cases = [
        (cx.Material(**WOUND, nu12="0.2"), {}, "cylinder.2.nu12",
         "cylinder 2 has nu12, a constant of six, beside radial_modulus_GPa"),
        (cx.Material(**missing), {}, "cylinder.2",
         "cylinder 2 has no nu_z_theta: a cylindrically orthotropic material needs all nine"),
        (cx.Material(**imaginary), {}, "cylinder.2",
         "cylinder 2: its constants give a negative ratio of hoop to radial stiffness"),
        (cx.Material(**WOUND), {"misfit_strain_transverse": "1e-3", "misfit_strain_radial": "0"},
         "cylinder.2.misfit_strain_radial", "cylinder 2: misfit_strain_radial cannot go with"),
        (cx.Material(table=[{**ROWS[0], "transverse_modulus_GPa": "1"}]), {}, "cylinder.2.table",
         "cylinder 2, table row 1 has transverse_modulus_GPa, a constant of six"),
        (cx.Material(table=[SIX_ROW, ROWS[1]]), {}, "cylinder.2.table",
         "cylinder 2, table row 2 has transverse_modulus_GPa, a constant of six, beside "
         "radial_modulus_GPa"),
    ]
    for material, own, key, message in cases:
        with pytest.raises(cx.Error) as refused:
            problem(material, **own)
        assert refused.value.key == key
        assert str(refused.value).startswith(message), str(refused.value)
    with pytest.raises(cx.Error, match="unknown key 'nu_z_thta'"):
        cx.Material(table=[{"temperature_K": "300", "nu_z_thta": "0.2"}])
    with pytest.raises(TypeError):
        cx.Material(nu_z_thta="0.2")


def test_constants_that_cannot_exist_warn_as_coaxstudy_does(tmp_path):
    case = {"points": 4, "cylinders": [{"outer_radius_um": "4", "material": "A"},
                                       {"outer_radius_um": "9",
                                        "material": {**WOUND, "nu_r_theta": "4"}}]}
    path = tmp_path / "study.toml"
    path.write_text(study_file(case))
    done = run_coaxstudy([str(path), "-o", "/dev/null"], tmp_path)
    assert done.returncode == 0
    expected = done.stderr.decode().removeprefix("coaxstudy: warning: variant 1, ").strip()
    assert "1 - nu_r_theta^2 E_theta/E_r is" in expected
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert cx.solve(make_problem(case)).complete
    assert [str(w.message) for w in caught if w.category is cx.MaterialWarning] == [expected]


def test_a_nearly_isotropic_core_has_a_stable_axis():
    """A core whose hoop modulus is a few units in the last place above its
    radial one (lambda just above 1) is bounded at the axis, where its
    stresses are the limits of the closed form there, the same however
    close the moduli: not the rounding of two nearly equal stiffnesses,
    which put tens to hundreds of MPa on the axis."""
    def axis(hoop_modulus):
        material = {"radial_modulus_GPa": "100", "hoop_modulus_GPa": hoop_modulus,
                    "axial_modulus_GPa": "150", "nu_r_theta": "0.3", "nu_z_r": "0.25",
                    "nu_z_theta": "0.25", "radial_expansivity_per_MK": "5",
                    "hoop_expansivity_per_MK": "5", "axial_expansivity_per_MK": "1"}
        result = cx.solve(cx.Problem(
            points=4, temperature_change_K="-1000", axial_stress_MPa="80",
            cylinders=[cx.Cylinder(outer_radius_um="4", material=cx.Material(**material)),
                       cx.Cylinder(outer_radius_um="9", material="H")]))
        assert result.outcome == "complete"
        return result.sigma_r_MPa[0][0], result.sigma_theta_MPa[0][0]

    limit, _ = axis("100.000001")
    for hoop in ("100.000000000000000005", "100.00000000000000005", "100.00000000000005"):
        radial, hoop_stress = axis(hoop)
        assert abs(radial - limit) < 1e-9, (hoop, radial, limit)
        assert abs(hoop_stress - radial) < 1e-9, (hoop, hoop_stress, radial)
