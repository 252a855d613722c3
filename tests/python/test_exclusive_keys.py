"""Two keys that cannot go together, whichever of them is written, varied or
sought: every form is refused before anything runs, at the [vary] line or
the [seek] that makes the variants break the rule, by coaxstudy, by
cx.study of the same file and by cx.study of the problem, in the same words.
A load that another key replaces is accepted beside it as 0, and then it
changes nothing."""

import numpy as np
import pytest

import coaxstress as cx
from coax_support import assert_same_reals, csv_rows, longdouble_or_nan, run_coaxstudy

CYLINDERS = (("6", "G"), ("19", "A"))
ABSOLUTE = {"loads.stress_free_temperature_K": "900"}

# Each key with its value as written, its values as varied (a load's first
# variant 0, so that the first variant alone keeps the rule) and the ends of
# a seek over it.
KEYS = {
    "cylinder.2.misfit_strain_radial": ("2e-3", ["1e-3", "2e-3"], ["0", "2e-3"]),
    "cylinder.2.misfit_strain_hoop": ("2e-3", ["1e-3", "2e-3"], ["0", "2e-3"]),
    "cylinder.2.misfit_strain_transverse": ("1e-3", ["0", "1e-3"], ["0", "1e-3"]),
    "cylinder.2.temperature_change_K": ("-5", ["-5", "0"], ["-5", "0"]),
    "loads.temperature_change_K": ("-5", ["0", "-5"], ["0", "5"]),
    "loads.temperature_K": ("300", ["300", "400"], ["300", "400"]),
    "loads.axial_strain": ("0", ["0", "1e-3"], ["0", "1e-3"]),
    "loads.axial_stress_MPa": ("5", ["0", "5"], ["0", "5"]),
    "loads.closed_ends": (True, None, None),
}

MISFITS_APART = ("cannot go with misfit_strain_transverse: give the transverse misfit, or the "
                 "radial and the hoop misfit apart")
CHANGE = ("loads.temperature_change_K cannot go with loads.temperature_K: give temperature "
          "changes, or a final temperature with stress-free ones")
STRAIN = "loads.axial_strain prescribes the axial strain and cannot go with loads.axial_stress_MPa"

# The pairs the check knows, the key its message leads with first, with what
# else the problem needs and the message.
PAIRS = {
    "radial misfit and transverse misfit": (
        "cylinder.2.misfit_strain_radial", "cylinder.2.misfit_strain_transverse", {},
        "cylinder 2: misfit_strain_radial " + MISFITS_APART),
    "hoop misfit and transverse misfit": (
        "cylinder.2.misfit_strain_hoop", "cylinder.2.misfit_strain_transverse", {},
        "cylinder 2: misfit_strain_hoop " + MISFITS_APART),
    "the load's temperature change and a final temperature": (
        "loads.temperature_change_K", "loads.temperature_K", ABSOLUTE, CHANGE),
    "a cylinder's temperature change and a final temperature": (
        "cylinder.2.temperature_change_K", "loads.temperature_K", ABSOLUTE,
        "cylinder 2: temperature_change_K cannot go with loads.temperature_K: give "
        "stress_free_temperature_K instead"),
    "a prescribed axial strain and an axial stress": (
        "loads.axial_strain", "loads.axial_stress_MPa", {}, STRAIN),
    "closed ends and a prescribed axial strain": (
        "loads.closed_ends", "loads.axial_strain", {"bore_radius_um": "2"},
        "closed ends cannot go with loads.axial_strain: a prescribed axial strain takes the end "
        "caps' force"),
}

# How the first and the second key are given, and which of them the
# refusal points at.
FORMS = {
    "written+varied": ("written", "varied", 1),
    "varied+written": ("varied", "written", 0),
    "both varied": ("varied", "varied", 0),
    "written+sought": ("written", "sought", 1),
    "sought+written": ("sought", "written", 0),
}

# The load that the second key replaces, and whose varied or sought value
# the message names: (load, first value other than 0, for a list and a seek).
REPLACED = {"loads.temperature_change_K": ("-5", "5"), "loads.axial_stress_MPa": ("5", "5")}


def toml(value):
    return "true" if value is True else value


class Study:
    """A problem of CYLINDERS with some keys written, varied or sought, as a
    study file and as the package's problem, vary and seek."""

    def __init__(self, written, varied=None, sought=None):
        self.written, self.varied, self.sought = written, varied or {}, sought

    def text(self):
        lines = ["points = 3"]
        lines += [f"{key} = {value}" for key, value in self.written.items() if "." not in key]
        lines.append("[loads]")
        lines += [f"{key[6:]} = {toml(value)}" for key, value in self.written.items()
                  if key.startswith("loads.")]
        for number, (radius, material) in enumerate(CYLINDERS, 1):
            prefix = f"cylinder.{number}."
            lines += ["[[cylinder]]", f"outer_radius_um = {radius}", f'material = "{material}"']
            lines += [f"{key[len(prefix):]} = {value}" for key, value in self.written.items()
                      if key.startswith(prefix)]
        if self.varied:
            lines.append("[vary]")
            lines += [f'"{key}" = [{", ".join(values)}]' for key, values in self.varied.items()]
        if self.sought:
            key, (low, high) = self.sought
            lines += ["[seek]", f'vary = "{key}"', f"between = [{low}, {high}]",
                      'quantity = "axial_strain"', "target = 0"]
        return "\n".join(lines) + "\n"

    def options(self):
        """cx.study's vary and seek."""
        seek = None
        if self.sought is not None:
            seek = {"vary": self.sought[0], "between": self.sought[1],
                    "quantity": "axial_strain", "target": "0"}
        return {"vary": self.varied or None, "seek": seek}

    def problem(self):
        # The package checks a problem on its own, where a stress-free
        # temperature needs a final one: a varied or sought final
        # temperature is written too, at its first value.
        written = dict(self.written)
        final = "loads.temperature_K"
        if final in self.varied:
            written.setdefault(final, self.varied[final][0])
        if self.sought is not None and self.sought[0] == final:
            written.setdefault(final, self.sought[1][0])
        own = [{key.split(".")[2]: value for key, value in written.items()
                if key.startswith(f"cylinder.{number}.")} for number in (1, 2)]
        cylinders = [cx.Cylinder(radius, material, **mine)
                     for (radius, material), mine in zip(CYLINDERS, own)]
        top = {key.removeprefix("loads."): value for key, value in written.items()
               if not key.startswith("cylinder.")}
        return cx.Problem(3, cylinders, **top)


def given(key, form):
    written, varied, sought = KEYS[key]
    return {"written": written, "varied": varied, "sought": sought}[form]


def refusal_cases():
    for pair, (first, *_) in PAIRS.items():
        for form, (first_form, *_) in FORMS.items():
            if first == "loads.closed_ends" and first_form != "written":
                continue  # a setting, neither varied nor sought
            yield pytest.param(pair, form, id=f"{pair}, {form}")


def place(text, key, form):
    """The line and column of the key's [vary] line, or of the seek's key."""
    lines = text.splitlines()
    if form == "varied":
        return lines.index(next(line for line in lines if line.startswith(f'"{key}" ='))) + 1, 1
    return lines.index(f'vary = "{key}"') + 1, len("vary = ") + 1


@pytest.mark.parametrize("pair, form", refusal_cases())
def test_two_keys_that_cannot_go_together_are_refused_in_every_form(pair, form, tmp_path):
    first, second, context, message = PAIRS[pair]
    first_form, second_form, pointed = FORMS[form]
    written, varied, sought = dict(context), {}, None
    for key, how in ((first, first_form), (second, second_form)):
        if how == "written":
            written[key] = given(key, how)
        elif how == "varied":
            varied[key] = given(key, how)
        else:
            sought = (key, given(key, how))
    study = Study(written, varied, sought)
    pointed_key, pointed_form = ((first, first_form), (second, second_form))[pointed]
    replaced = next((key for key in (first, second) if key in REPLACED), None)
    if replaced is not None and replaced not in written:
        value = REPLACED[replaced][0 if replaced in varied else 1]
        message += f" (with {replaced} = {value})"

    path = tmp_path / "s.toml"
    text = study.text()
    path.write_text(text)
    done = run_coaxstudy([str(path), "-o", "s.csv"], tmp_path)
    line, column = place(text, pointed_key, pointed_form)
    expected = f"{path}:{line}:{column}: {message}"
    assert (done.returncode, done.stdout, done.stderr.decode()) == (1, b"", expected + "\n")
    assert not (tmp_path / "s.csv").exists()

    with pytest.raises(cx.Error) as from_file:
        cx.study(path)
    assert (str(from_file.value), from_file.value.line, from_file.value.column) == (
        expected, line, column)

    with pytest.raises(cx.Error) as from_problem:
        cx.study(study.problem(), **study.options())
    error = from_problem.value
    assert str(error).endswith(message), str(error)
    if pointed_key == "loads.temperature_K":
        # Written too, the final temperature makes the problem itself one
        # that is refused, at the key beside it.
        assert (error.table, error.key) == ("", first)
    elif pointed_form == "varied":
        assert (error.table, error.key) == ("vary", pointed_key)
    else:
        assert (error.table, error.key) == ("seek", "vary")


def summary(study, tmp_path, name):
    path = tmp_path / name
    path.write_text(study.text())
    done = run_coaxstudy([str(path), "-o", "-"], tmp_path)
    assert done.returncode == 0, done.stderr
    return csv_rows(done.stdout)


# A load beside the key that replaces it is accepted where every variant
# gives it 0, the load absent: each variant is then the problem without it.
ACCEPTED = {
    "an axial stress varied through 0s beside a prescribed strain": (
        {"loads.axial_strain": "1e-4"}, {"loads.axial_stress_MPa": ["0", "-0", "0.0"]}),
    "an axial stress of 0 beside a varied prescribed strain": (
        {"loads.axial_stress_MPa": "0", "loads.axial_strain": "1e-4"},
        {"loads.axial_strain": ["1e-4"]}),
    "a temperature change varied through 0 beside a final temperature": (
        {**ABSOLUTE, "loads.temperature_K": "300"}, {"loads.temperature_change_K": ["0", "0"]}),
    "a temperature change of 0 beside a varied final temperature": (
        {**ABSOLUTE, "loads.temperature_change_K": "0"}, {"loads.temperature_K": ["300"]}),
}


@pytest.mark.parametrize("name", ACCEPTED)
def test_a_replaced_load_of_0_is_accepted_and_changes_nothing(name, tmp_path):
    written, varied = ACCEPTED[name]
    alone = {key: value for key, value in written.items() if key not in REPLACED}
    alone.update({key: values[0] for key, values in varied.items() if key not in REPLACED})
    rows = summary(Study(written, varied), tmp_path, "varied.toml")
    [expected] = summary(Study(alone), tmp_path, "alone.toml")
    table = cx.study(Study(written, varied).problem(), varied)
    quantities = list(expected)[2:]
    for row in rows:
        assert row["outcome"] == "complete"
        assert [row[q] for q in quantities] == [expected[q] for q in quantities]
    for q in quantities:
        assert_same_reals(table[q], np.full(len(rows), longdouble_or_nan(expected[q])), q)
