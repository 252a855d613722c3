"""The package's keywords and the compiled module's stub follow the key
tables of the record: a row added to a table (src/study/problem_keys.h)
without its keyword or its stub line, or a keyword without its row, fails
here with what to write."""

import dataclasses
import inspect

import coaxstress as cx
from coax_support import SOURCE_DIR
from coaxstress import _core

STUB = SOURCE_DIR / "src" / "python" / "coaxstress" / "_core.pyi"


def keywords(function) -> list:
    return [name for name, parameter in inspect.signature(function).parameters.items()
            if parameter.kind is inspect.Parameter.KEYWORD_ONLY]


def test_every_number_of_the_tables_is_a_keyword_of_the_package():
    loads = {*_core.load_keys, *_core.problem_number_keys, "closed_ends"}
    for function in (cx.Problem.__init__, cx.Problem.default):
        assert set(keywords(function)) == loads, function.__qualname__
    cylinder = [field.name for field in dataclasses.fields(cx.Cylinder) if field.kw_only]
    assert cylinder == list(_core.cylinder_number_keys)


def stub_block(lines: list, class_name: str, keys_name: str) -> list:
    start = lines.index(f"class {class_name}:")
    marker = lines.index(f"    # A property for each of {keys_name}:", start)
    count = len(getattr(_core, keys_name))
    return lines[marker + 1:marker + 1 + count]


def test_the_stub_declares_a_property_for_each_row_in_the_tables_order():
    lines = STUB.read_text().splitlines()
    for class_name, keys_name in (("Cylinder", "cylinder_number_keys"),
                                  ("Problem", "load_keys"), ("Problem", "problem_number_keys")):
        expected = [f"    {key}: WrittenNumber | str" for key in getattr(_core, keys_name)]
        assert stub_block(lines, class_name, keys_name) == expected, (
            f"class {class_name} of {STUB.name} after its line on {keys_name}:\n"
            + "\n".join(expected))
