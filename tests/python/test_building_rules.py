"""The built-in building rule sets from Python: building_presets and building_rules."""
import inspect

import pytest

import korvane
from korvane import _korvane
from error_capture import error_of

PRESETS = ["town", "suburban", "downtown", "industrial"]
LENGTHS = {"town": 944, "suburban": 835, "downtown": 729, "industrial": 614}
KNOWN = ("; the ones built in are town, suburban, downtown, industrial, and anything else has "
         "to be a grammar (which contains `-->`)")


def test_functions_follow_the_classes_in_all():
    assert _korvane.__all__[-2:] == ["building_presets", "building_rules"]
    assert korvane.__all__[-2:] == ["building_presets", "building_rules"]
    assert korvane.building_rules.__module__ == _korvane.__name__


def test_presets_are_a_new_list_each_call():
    first = korvane.building_presets()
    assert first == PRESETS
    first.append("castle")
    assert korvane.building_presets() == PRESETS
    with pytest.raises(TypeError):
        korvane.building_presets("town")


def test_signatures_and_docstrings():
    assert str(inspect.signature(korvane.building_rules)) == "(name=None)"
    assert str(inspect.signature(korvane.building_presets)) == "()"
    assert korvane.building_presets.__doc__ == "The names of the built-in building rule sets."
    assert korvane.building_rules.__doc__.startswith("A built-in rule set, as the CGA grammar it is.")


@pytest.mark.parametrize("name", PRESETS)
def test_each_preset_text(name):
    text = korvane.building_rules(name)
    assert len(text) == LENGTHS[name] == len(text.encode())
    assert text.endswith("\n") and "Lot" in text
    assert korvane.building_rules(name.upper()) == text


def test_default_is_town():
    town = korvane.building_rules()
    assert len(town) == 944
    assert korvane.building_rules(None) == town
    assert korvane.building_rules(name="town") == town
    assert korvane.building_rules("DOWNTOWN") == korvane.building_rules("downtown")


@pytest.mark.parametrize("name, quoted", [
    ("", '""'),
    (" downtown", '" downtown"'),
    ("town\n", '"town\\n"'),
    ("Lot --> I(\"x\")", '"Lot --> I(\\"x\\")"'),
])
def test_unknown_names_are_refused_as_given(name, quoted):
    assert error_of(lambda: korvane.building_rules(name)) == (
        ValueError, f"no building rules are called {quoted}{KNOWN}", [])


@pytest.mark.parametrize("argument, message", [
    (1, "'int' object is not an instance of 'str'"),
    (b"town", "'bytes' object is not an instance of 'str'"),
])
def test_name_must_be_a_str(argument, message):
    assert error_of(lambda: korvane.building_rules(argument)) == (
        TypeError, message, ["while processing 'name'"])
