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
    ({"cell": math.nan}, "ground.cell must be a positive number, not NaN"),
    ({"cell": 5, "wavelength": -1}, "ground.wavelength must be a positive number, not -1"),
    ({"wavelength": math.inf}, "ground.wavelength must be a positive number, not inf"),
    ({"relief": -2}, "the ground's margin and relief cannot be negative"),
    ({"relief": math.nan}, "the ground's margin and relief cannot be negative"),
    ({"margin": -1, "cell": 0}, "ground.cell must be a positive number, not 0"),
    # Land without a bound would never finish building.
    ({"margin": math.inf}, "the ground's margin and relief must be finite"),
])
def test_refusals(kwargs, message):
    m = Map()
    m.validate()
    assert error_of(lambda: m.generate_land(**kwargs)) == (ValueError, message, [])
    # The map is built again on demand after the refusal.
    assert m.validate() is None


def test_switched_off_the_settings_are_not_checked():
    m = Map()
    assert m.generate_land(enabled=False, cell=0, relief=-1) is None
    assert m.generate_land(True) is None
    assert m.generate_land(False, math.nan) is None
    assert m.validate() is None


@pytest.mark.parametrize("kwargs, kind, parameter", [
    ({"enabled": 1}, TypeError, "enabled"),
    ({"relief": "6"}, TypeError, "relief"),
    ({"cell": None}, TypeError, "cell"),
    ({"seed": -1}, OverflowError, "seed"),
])
def test_conversions(kwargs, kind, parameter):
    assert error_of(lambda: Map().generate_land(**kwargs))[::2] == (
        kind, [f"while processing '{parameter}'"])
