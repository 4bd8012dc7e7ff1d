"""Map.generate_land: its parameters, the checks of the settings and switching the land off."""
import inspect
import math

import pytest

from korvane import Lane, Map
from error_capture import error_of


def test_signature():
    assert str(inspect.signature(Map().generate_land)) == (
        "(enabled=True, relief=6.0, cell=10.0, margin=150.0, wavelength=180.0, seed=0)")


def test_settings_are_accepted_and_the_map_still_builds():
    m = Map()
    m.add_road([Lane(3.5)], start=(0, 0, 0), end=(100, 0, 0))
    assert m.generate_land() is None
    assert m.generate_land(True, 0, 5, 0, 1e-3, 2**64 - 1) is None
    assert m.validate() is None
    assert m.generation_notes() == []


@pytest.mark.parametrize("kwargs, message", [
    ({"cell": 0}, "ground.cell must be a positive number, not 0"),
    ({"cell": 5, "wavelength": -1}, "ground.wavelength must be a positive number, not -1"),
    ({"relief": -2}, "ground.relief cannot be negative, not -2"),
    ({"margin": -1, "cell": 0}, "ground.cell must be a positive number, not 0"),
    ({"margin": -1}, "ground.margin cannot be negative, not -1"),
])
def test_refusals(kwargs, message):
    m = Map()
    m.validate()
    assert error_of(lambda: m.generate_land(**kwargs)) == (ValueError, message, [])
    # The map is built again on demand after the refusal.
    assert m.validate() is None


@pytest.mark.parametrize("kwargs, message", [
    ({"cell": math.nan}, "cell is NaN, which is not a finite number"),
    ({"relief": math.nan}, "relief is NaN, which is not a finite number"),
    ({"wavelength": math.inf}, "wavelength is inf, which is not a finite number"),
    # Land without a bound would never finish building.
    ({"margin": math.inf}, "margin is inf, which is not a finite number"),
])
def test_numbers_no_map_holds_are_refused_naming_the_argument(kwargs, message):
    m = Map()
    m.validate()
    [(name, _)] = kwargs.items()
    assert error_of(lambda: m.generate_land(**kwargs)) == (
        ValueError, message, [f"while processing '{name}'"])
    # The map is built again on demand after the refusal.
    assert m.validate() is None


def test_switched_off_the_settings_are_not_checked():
    m = Map()
    assert m.generate_land(enabled=False, cell=0, relief=-1) is None
    assert m.generate_land(True) is None
    assert m.generate_land(False, -2.0) is None
    assert m.validate() is None


@pytest.mark.parametrize("kwargs, kind, parameter", [
    ({"enabled": 1}, TypeError, "enabled"),
    ({"relief": "6"}, TypeError, "relief"),
    ({"cell": None}, TypeError, "cell"),
    ({"seed": -1}, ValueError, "seed"),
])
def test_conversions(kwargs, kind, parameter):
    assert error_of(lambda: Map().generate_land(**kwargs))[::2] == (
        kind, [f"while processing '{parameter}'"])
