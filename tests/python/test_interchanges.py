"""Interchanges: add_interchange, interchange and interchange_ids."""
import inspect

import pytest

from korvane import Lane, Map
from error_capture import error_of


def main_road(m):
    return m.add_road([Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 8), end=(120, 0, 8),
                      name="main")


def test_signatures():
    m = Map()
    assert str(inspect.signature(m.add_interchange)) == (
        "(name, kind, junctions, roads=())")
    assert str(inspect.signature(m.interchange)) == "(interchange)"
    assert Map.interchange_ids.__doc__.endswith("Identifiers of every interchange.")
    assert "Gathers junctions and roads into one interchange. The movements through its\n"\
        "junctions, and the structures its roads are on, are added when it is built." in (
            Map.add_interchange.__doc__)


def test_names_are_normalised_on_adding_and_not_on_reading():
    m = Map()
    assert m.add_interchange("East", "diamond", []) == "interchange/east"
    for name in ("east", "EAST", " East "):
        assert error_of(lambda: m.add_interchange(name, "diamond", [])) == (
            ValueError, "duplicate identifier: interchange/east", [])
    assert error_of(lambda: m.interchange("East")) == (
        ValueError, "no such interchange: East", [])
    expected = {"name": "East", "kind": "diamond", "junctions": [], "roads": [],
                "structures": []}
    assert m.interchange("east") == expected
    assert m.interchange("interchange/east") == expected
    assert list(m.interchange("east")) == ["name", "kind", "junctions", "roads", "structures"]
    assert m.interchange_ids() == ["interchange/east"]


def test_any_kind_is_kept_as_given():
    m = Map()
    m.add_interchange("North Gate", "", [])
    m.add_interchange("b", "Cloverleaf ", ())
    assert m.interchange_ids() == ["interchange/north_gate", "interchange/b"]
    assert m.interchange("north_gate")["kind"] == ""
    assert m.interchange("b")["kind"] == "Cloverleaf "


@pytest.mark.parametrize("name", ["   ", "", "!!"])
def test_a_name_that_names_nothing(name):
    m = Map()
    assert error_of(lambda: m.add_interchange(name, "diamond", [])) == (
        ValueError, f'an interchange named "{name}" has nothing to name it after', [])
    assert m.interchange_ids() == []


def test_roads_and_their_structures():
    m = Map()
    main_road(m)
    m.add_bridge([("main", 30, 90)])
    assert m.add_interchange("West", "trumpet", [], roads=["main", "road/main"]) == (
        "interchange/west")
    record = m.interchange("west")
    # A road listed twice is kept twice, in the order given.
    assert record["roads"] == ["road/main", "road/main"]
    assert record["structures"] == ["structure/main/bridge/0"]


def test_order_of_checks():
    m = Map()
    main_road(m)
    m.add_interchange("East", "diamond", [])
    # A duplicate before an unknown junction, an unknown junction before an unknown road.
    assert error_of(lambda: m.add_interchange("east", "x", ["j9"], ["nowhere"])) == (
        ValueError, "duplicate identifier: interchange/east", [])
    assert error_of(lambda: m.add_interchange("b", "x", ["j9"], ["nowhere"])) == (
        ValueError, "no such junction: junction/j9", [])
    assert error_of(lambda: m.add_interchange("b", "x", ["junction/"], ["nowhere"])) == (
        ValueError, "no such junction: junction/", [])
    assert error_of(lambda: m.add_interchange("b", "x", [], ["main", "nowhere"])) == (
        ValueError, "no such road: road/nowhere", [])
    assert m.interchange_ids() == ["interchange/east"]


@pytest.mark.parametrize("kwargs, parameter", [
    ({"junctions": "j1"}, "junctions"),
    ({"junctions": [], "roads": None}, "roads"),
    ({"junctions": [1]}, "junctions"),
])
def test_conversions(kwargs, parameter):
    m = Map()
    kind, _, notes = error_of(lambda: m.add_interchange("a", "b", **kwargs))
    assert (kind, notes) == (TypeError, [f"while processing '{parameter}'"])


def test_a_map_that_fails_to_build_lists_no_interchanges():
    m = Map()
    main_road(m)
    m.add_interchange("East", "diamond", [], ["main"])
    m.add_bridge([("main", 30, 90)], deck_depth=-1)
    assert error_of(m.interchange_ids)[:2] == (
        ValueError, "a structure's deck depth must be a positive number, not -1")


def test_junctions_by_name_or_identifier():
    m = Map()
    m.add_junction("j1")
    assert m.add_interchange("A", "diamond", ["j1", "junction/j1"]) == "interchange/a"
    assert m.interchange("a")["junctions"] == ["junction/j1", "junction/j1"]
    # Junction texts are not normalised.
    assert error_of(lambda: m.add_interchange("b", "x", ["J1"])) == (
        ValueError, "no such junction: junction/J1", [])
