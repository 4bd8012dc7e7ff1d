"""Map.add_stop_line, add_traffic_light, add_traffic_sign, add_crosswalk and add_barrier."""

import inspect
import math

import pytest

from korvane import Map
from error_capture import error_of as raised
from maps import straight_road, two_way


def main_road(m, name="main", lanes=2):
    return straight_road(m, name, length=80, lanes=two_way()[:lanes])


def test_signatures():
    assert str(inspect.signature(Map.add_stop_line)) == "(self, /, lane, end='end', setback=0.0)"
    assert str(inspect.signature(Map.add_traffic_light)) == (
        "(self, /, lane, end='end', height=5.0, setback=0.0)")
    assert str(inspect.signature(Map.add_traffic_sign)) == (
        "(self, /, lane, code, end='end', height=2.5, setback=0.0)")
    assert str(inspect.signature(Map.add_crosswalk)) == "(self, /, road, fraction=0.5, width=4.0)"
    assert str(inspect.signature(Map.add_barrier)) == "(self, /, lane, kind='berm', height=1.5)"
    assert Map.add_crosswalk.__doc__.startswith(
        "Adds a crosswalk across a road, `fraction` of the way along it.")


def test_object_identifiers():
    m = Map()
    road = main_road(m)
    lane = road.lane(0)
    assert m.add_stop_line(lane) == "object/stopline/main_0/end"
    assert m.add_stop_line(lane, "START", -2.0) == "object/stopline/main_0/start"
    assert m.add_traffic_light(road.lane(1), end="start", height=-1) == (
        "object/trafficlight/main_1/start")
    assert m.add_traffic_sign(lane, "206") == "object/trafficsign/main_0/end/206"
    assert m.add_traffic_sign(lane, code="205") == "object/trafficsign/main_0/end/205"
    assert m.add_barrier(lane) == "object/barrier/main/0"
    assert m.add_barrier(road.lane(1), kind="a wall of sorts", height=0.5) == (
        "object/barrier/main/1")
    crosswalks = [m.add_crosswalk(road, f) for f in (0.5, 1.5, 1, 1.0 + 1e-15, -0.25, -0.0)]
    assert crosswalks == [
        "object/crosswalk/main/0.5", "object/crosswalk/main/1.5", "object/crosswalk/main/1",
        "object/crosswalk/main/1.000000000000001", "object/crosswalk/main/-0.25",
        "object/crosswalk/main/-0"]
    m.validate()


def test_duplicates():
    m = Map()
    road = main_road(m)
    lane = road.lane(0)
    first = [m.add_stop_line(lane), m.add_traffic_light(lane), m.add_traffic_sign(lane, "206"),
             m.add_crosswalk(road, 0.25), m.add_barrier(lane)]
    again = [lambda: m.add_stop_line(lane, setback=3.0), lambda: m.add_traffic_light(lane),
             lambda: m.add_traffic_sign(lane, "206", height=1.0),
             lambda: m.add_crosswalk(road, 0.25, width=2.0), lambda: m.add_barrier(lane, "wall")]
    for identifier, call in zip(first, again):
        assert raised(call)[:2] == (ValueError, f"duplicate identifier: {identifier}")


@pytest.mark.parametrize("height, message", [
    (0.0, "height: a barrier 0 m high"), (-0.0, "height: a barrier -0 m high"),
    (-1.5, "height: a barrier -1.5 m high"),
    (math.nan, "height is NaN, which is not a finite number"),
    (math.inf, "height is inf, which is not a finite number")])
def test_barrier_height_comes_first(height, message):
    m = Map()
    stranger = main_road(Map(), "stranger")
    # The height is refused before the lane is looked at (and before the read-only guard).
    assert raised(lambda: m.add_barrier(stranger.lane(0), height=height))[:2] == (
        ValueError, message)


def test_non_finite_numbers_are_refused():
    m = Map()
    road = main_road(m)
    lane = road.lane(0)
    cases = [
        (lambda: m.add_crosswalk(road, math.nan), "fraction is NaN, which is not a finite number"),
        (lambda: m.add_crosswalk(road, -math.inf),
         "fraction is -inf, which is not a finite number"),
        (lambda: m.add_crosswalk(road, 0.5, math.inf), "width is inf, which is not a finite number"),
        (lambda: m.add_traffic_light(lane, height=math.nan),
         "height is NaN, which is not a finite number"),
        (lambda: m.add_traffic_light(lane, setback=math.inf),
         "setback is inf, which is not a finite number"),
        (lambda: m.add_traffic_sign(lane, "206", height=-math.inf),
         "height is -inf, which is not a finite number"),
        (lambda: m.add_traffic_sign(lane, "206", setback=math.nan),
         "setback is NaN, which is not a finite number"),
        # One rule for every height, setback and width: finite, and a width positive.
        (lambda: m.add_stop_line(lane, setback=math.inf),
         "setback is inf, which is not a finite number"),
        (lambda: m.add_stop_line(lane, setback=math.nan),
         "setback is NaN, which is not a finite number"),
        (lambda: m.add_crosswalk(road, 0.5, -4.0), "width: a crosswalk -4 m wide"),
        (lambda: m.add_crosswalk(road, 0.5, 0.0), "width: a crosswalk 0 m wide"),
    ]
    for call, message in cases:
        assert raised(call)[:2] == (ValueError, message)
    # Checked before the road or lane is looked up.
    stranger = main_road(Map(), "stranger")
    assert raised(lambda: m.add_crosswalk(stranger, math.nan))[1] == (
        "fraction is NaN, which is not a finite number")


def test_refusals():
    m = Map()
    road = main_road(m, lanes=1)
    elsewhere = Map()
    stranger = main_road(elsewhere, "stranger")
    wide = main_road(elsewhere, "main")
    cases = [
        (lambda: m.add_stop_line(road.lane(0), "centre"),
         "end must be 'start' or 'end', got \"centre\""),
        (lambda: m.add_traffic_light(road.lane(0), " end"),
         "end must be 'start' or 'end', got \" end\""),
        (lambda: m.add_traffic_sign(road.lane(0), "206", "middle"),
         "end must be 'start' or 'end', got \"middle\""),
        (lambda: m.add_stop_line(stranger.lane(0)), "no such road: road/stranger"),
        (lambda: m.add_traffic_sign(stranger.lane(0), "206"), "no such road: road/stranger"),
        (lambda: m.add_crosswalk(stranger), "no such road: road/stranger"),
        (lambda: m.add_barrier(wide.lane(1)),
         "road road/main has 1 lane(s); there is no lane at index 1"),
        (lambda: m.add_traffic_light(wide.lane(1)),
         "road road/main has 1 lane(s); there is no lane at index 1"),
    ]
    for call, message in cases:
        assert raised(call)[:2] == (ValueError, message)
    # Nothing was added: the first of each is still free.
    assert m.add_stop_line(road.lane(0)) == "object/stopline/main_0/end"


def test_argument_types():
    m = Map()
    road = main_road(m)
    cases = [
        (lambda: m.add_stop_line("lane/main/0"), "lane"),
        (lambda: m.add_stop_line(road.lane(0), None), "end"),
        (lambda: m.add_traffic_sign(road.lane(0), None), "code"),
        (lambda: m.add_traffic_light(road.lane(0), height="5"), "height"),
        (lambda: m.add_crosswalk(road.lane(0)), "road"),
        (lambda: m.add_crosswalk("road/main"), "road"),
        (lambda: m.add_barrier(road.lane(0), None), "kind"),
    ]
    for call, name in cases:
        kind, _, notes = raised(call)
        assert kind is TypeError and notes == [f"while processing '{name}'"]
