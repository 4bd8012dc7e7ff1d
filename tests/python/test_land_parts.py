"""Heaps, hills, rivers and pads: Map.add_heap, add_hill, add_river and add_pad."""
import inspect
import math

import pytest

from korvane import Map, building_rules
from error_capture import error_of

SQUARE = [(0, 0, 0), (40, 0, 0), (40, 40, 0), (0, 40, 0)]


def test_signatures():
    m = Map()
    assert str(inspect.signature(m.add_heap)) == (
        "(kind, centre, radius, height, repose=37.0, name=None, site=None)")
    assert str(inspect.signature(m.add_hill)) == "(crest, width, height, name='hill')"
    assert str(inspect.signature(m.add_river)) == (
        "(centre, width, depth, bank_slope=2.0, name='river', site=None)")
    assert str(inspect.signature(m.add_pad)) == (
        "(outline, buildings=None, seed=0, name='pad', site=None)")


def test_heaps():
    m = Map()
    assert m.add_heap("stockpile", (0, 0, 0), 20, 10) == "landcover/land/stockpile"
    # A second unnamed stockpile is accepted here; the build refuses the shared name.
    assert m.add_heap("stockpile", (500, 0, 0), 20, 10) == "landcover/land/stockpile"
    assert m.add_heap("waste dump", (0, 900, 0), 20, 10) == "landcover/land/waste_dump"
    assert m.add_heap("stockpile", (0, 0, 0), 20, 10, name="North Pile",
                      site="works") == "landcover/land/north_pile"
    assert m.add_heap("stockpile", (0, 0, 0), 14, 10) == "landcover/land/stockpile"


@pytest.mark.parametrize("args, kwargs, error", [
    (("  ", (0, 0, 0), 20, 10), {}, "  : a heap is a heap of something"),
    (("rock", (0, 0, 0), 13, 10), {}, "rock: 10 m high at 37 degrees needs a wider toe than a radius of 13 m"),
    (("rock", (0, 0, 0), 20, 10), {"repose": 80}, "rock: a repose of 80 degrees"),
    (("rock", (0, 0, 0), 0, 10), {}, "rock: a radius of 0 m"),
    (("rock", (0, 0, 0), 1e9, 10), {}, "rock: too large to lay out at a spacing of 5 m"),
    (("rock", (0, 0, 0), 20, 10), {"name": "!!"},
     '"!!" has nothing to name a part\'s features after: use letters or digits'),
])
def test_heap_refusals(args, kwargs, error):
    assert error_of(lambda: Map().add_heap(*args, **kwargs)) == (ValueError, error, [])


def test_a_heap_centre_that_is_not_finite_is_refused_as_it_is_given():
    assert error_of(lambda: Map().add_heap("rock", (0, 0, math.nan), 20, 10)) == (
        ValueError, "centre[2] is NaN, which is not a finite number", ["while processing 'centre'"])


def test_heap_conversions():
    m = Map()
    assert error_of(lambda: m.add_heap("rock", [0, 0, 0], 20, 10))[::2] == (
        TypeError, ["while processing 'centre'"])
    assert error_of(lambda: m.add_heap("rock", (0, 0, 0), "20", 10))[::2] == (
        TypeError, ["while processing 'radius'"])


def test_hills():
    m = Map()
    assert m.add_hill([(0, 0, 0)], 200, 15) is None
    assert m.add_hill([(0, 0, 0), (100, 0, 5)], 60, 5, name="!!") is None
    assert error_of(lambda: m.add_hill([], 200, 15)) == (
        ValueError, "hill: a hill needs a crest of finite points", [])
    assert error_of(lambda: m.add_hill([(0, 0, 0)], 0, 15, name="ridge")) == (
        ValueError, "ridge: a width of 0 m", [])
    assert error_of(lambda: m.add_hill([(0, 0, 0)], 60, -1)) == (
        ValueError, "hill: a height of -1 m", [])
    assert error_of(lambda: m.add_hill("abc", 60, 1))[::2] == (
        TypeError, ["while processing 'crest'"])


def test_rivers():
    m = Map()
    line = [(0, 0, 0), (100, 0, 0)]
    assert m.add_river(line, 10, 4, bank_slope=1) == "landcover/land/river"
    assert m.add_river(line, 10, 2, name="Mill Brook", site="works") == (
        "landcover/land/mill_brook")
    for args, kwargs, error in [
        ((line, 10, 4), {}, "river: banks 4 m deep at a bank_slope of 2 leave no bed in a width of 10 m"),
        ((line, 10, 4), {"bank_slope": 1.2},
         "river: banks 4 m deep at a bank_slope of 1.2 leave no bed in a width of 10 m"),
        ((line, 10, 2), {"bank_slope": -1},
         "river: banks 2 m deep at a bank_slope of -1 leave no bed in a width of 10 m"),
        (([(0, 0, 0)], 10, 2), {}, "river: a river needs a centre line of two finite points"),
        ((line, 0, 2), {}, "river: a river needs a positive width and depth"),
        (([(0, 0, 0), (1e9, 0, 0)], 10, 2), {}, "river: too large to lay out at a spacing of 5 m"),
        ((line, 10, 2), {"name": "--"},
         '"--" has nothing to name a part\'s features after: use letters or digits'),
        (([(5, 5, 0), (5, 5, 3)], 10, 2), {},
         "river: a river's centre line needs points apart in plan"),
    ]:
        assert error_of(lambda: m.add_river(*args, **kwargs)) == (ValueError, error, [])


def test_pads():
    m = Map()
    assert m.add_pad(SQUARE) == "landcover/land/pad"
    assert m.add_pad(tuple(SQUARE), name="Yard 2", site="works") == "landcover/land/yard_2"
    assert m.add_pad(SQUARE, buildings="TOWN", seed=7, name="town yard") == (
        "landcover/land/town_yard")
    assert error_of(lambda: m.add_pad(SQUARE[:2])) == (
        ValueError, "pad: a pad's outline has at least three points", [])
    assert error_of(lambda: m.add_pad([(0, 0, 0), (1, 0, 0), (0, 1, math.inf)])) == (
        ValueError, "outline[2][2] is inf, which is not a finite number",
        ["while processing 'outline'"])
    assert error_of(lambda: m.add_pad(SQUARE, name="")) == (
        ValueError, '"" has nothing to name a part\'s features after: use letters or digits', [])
    # An outline without an area would fail every later build; it is refused now, by name.
    no_area = ": a pad's outline must enclose an area: three points or more apart in plan, not " \
        "all on one line"
    for outline in ([(50, 50, 0), (50, 50, 0), (50, 50, 1), (50, 50, 0)],
                    [(0, 0, 0), (10, 0, 0), (20, 0, 0)]):
        assert error_of(lambda: m.add_pad(outline, name="yard")) == (
            ValueError, "yard" + no_area, [])
    assert error_of(lambda: m.add_pad(SQUARE, seed=-1))[::2] == (
        ValueError, ["while processing 'seed'"])


def test_pad_rules_are_checked_before_the_outline():
    m = Map()
    kind, message, _ = error_of(lambda: m.add_pad(SQUARE[:2], buildings="no such set"))
    assert kind is ValueError
    assert "pad's outline" not in message
    # A rule text that does not compile is refused at once.
    kind, message, _ = error_of(lambda: m.add_pad(SQUARE, buildings="Lot --> nowhere("))
    assert kind is ValueError
