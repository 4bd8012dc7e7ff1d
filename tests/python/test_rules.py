"""Map.add_traffic_light_rule, add_right_of_way and add_speed_limit."""

import inspect
import math

import pytest

from korvane import Map
from error_capture import error_of as raised
from maps import straight_road


def two_way(m, name="main"):
    return straight_road(m, name, length=80)


def test_signatures():
    assert str(inspect.signature(Map.add_traffic_light_rule)) == (
        "(self, /, lights, lanes, stop_line=None)")
    assert str(inspect.signature(Map.add_right_of_way)) == (
        "(self, /, right_of_way, yielding, stop_line=None)")
    assert str(inspect.signature(Map.add_speed_limit)) == "(self, /, lanes, kph)"


def test_rules_are_recorded_and_built():
    m = Map()
    road = two_way(m)
    light = m.add_traffic_light(road.lane(0))
    stop = m.add_stop_line(road.lane(0))
    assert m.add_traffic_light_rule([light], road.lanes(), stop_line=stop) is None
    assert m.add_right_of_way([road.lane(0)], [road.lane(1), road.lane(1)], stop) is None
    assert m.add_speed_limit(road.lanes(), 50) is None
    assert m.add_speed_limit([], kph=30) is None
    assert m.add_traffic_light_rule([], []) is None
    m.validate()


@pytest.mark.parametrize("kph, message", [
    (-36, "kph: a speed limit must be at least 1 km/h, got -36 km/h"),
    (0, "kph: a speed limit must be at least 1 km/h, got 0 km/h"),
    (-0.0, "kph: a speed limit must be at least 1 km/h, got -0 km/h"),
    # Below 1 km/h a writer would write 0 (SUMO's three decimals of m/s, whole km/h in
    # Lanelet2 and OSM), which is no limit a reader takes.
    (0.99, "kph: a speed limit must be at least 1 km/h, got 0.99 km/h"),
    (1e-320, "kph: a speed limit must be at least 1 km/h, got 1e-320 km/h"),
    (math.nan, "kph is NaN, which is not a finite number"),
    (math.inf, "kph is inf, which is not a finite number")])
def test_speed_limit_refusals_show_the_km_per_hour_given(kph, message):
    m = Map()
    road = two_way(m)
    assert raised(lambda: m.add_speed_limit([road.lane(0)], kph))[:2] == (ValueError, message)


def test_a_lane_of_another_map_fails_the_next_build():
    elsewhere = Map()
    foreign = two_way(elsewhere, "elsewhere")
    calls = [
        lambda m, lane: m.add_speed_limit([lane], 50),
        lambda m, lane: m.add_traffic_light_rule(["object/trafficlight/x"], [lane]),
        lambda m, lane: m.add_right_of_way([], [lane]),
    ]
    for call in calls:
        m = Map()
        two_way(m)
        m.validate()
        call(m, foreign.lane(1))
        assert raised(m.validate)[:2] == (ValueError, "no such lane: lane/elsewhere/1")
        assert raised(m.issues)[:2] == (ValueError, "no such lane: lane/elsewhere/1")


def test_a_light_or_stop_line_the_map_does_not_have_is_named_by_validation(tmp_path):
    """A rule's lights and stop line are not looked up at the call, so a light may come after
    its rule; one still missing when the map is built, or an object of another kind in its
    place, fails validation, naming the rule and the object, and every export refuses the map
    with that ValueError (a Lanelet2 export once raised RuntimeError on a map that validated,
    and wrote a stop line named as a light as the light's own)."""
    m = Map()
    road = two_way(m)
    later = "object/trafficlight/main_1/end"
    assert m.add_traffic_light_rule([later], [road.lane(1)]) is None
    assert m.add_traffic_light(road.lane(1)) == later
    m.validate()
    stop = m.add_stop_line(road.lane(0))
    assert m.add_traffic_light_rule(["signal/x"], [road.lane(0)]) is None
    m.add_traffic_light_rule([later], [road.lane(1)], stop_line="object/stopline/none")
    m.add_right_of_way([road.lane(0)], [road.lane(1)], stop_line="object/gone")
    m.add_traffic_light_rule([stop], [road.lane(0)], stop_line=later)
    m.add_right_of_way([road.lane(0)], [road.lane(1)], stop_line=later)
    missing = ["rule traffic_light refers to missing feature signal/x",
               "rule traffic_light refers to missing feature object/stopline/none",
               "rule right_of_way refers to missing feature object/gone",
               f"rule traffic_light: {stop} is a stop line, not a traffic light",
               f"rule traffic_light: {later} is a traffic light, not a stop line",
               f"rule right_of_way: {later} is a traffic light, not a stop line"]
    assert m.issues() == missing
    refusal = "the map failed validation (6 issues):\n" + "".join(f"  - {i}\n" for i in missing)
    exports = [
        lambda: m.export_lanelet2(tmp_path / "map.osm"),
        lambda: m.to_lanelet2_osm(),
        lambda: m.export_opendrive(tmp_path / "map.xodr"),
        lambda: m.export_osm(tmp_path / "plain.osm"),
        lambda: m.export_sumo(tmp_path / "sumo"),
        lambda: m.export_carla(tmp_path / "carla"),
        lambda: m.export_gpudrive(tmp_path / "scene.json"),
        lambda: m.export_clipgt(tmp_path / "clip"),
    ]
    for export in exports:
        assert raised(export)[:2] == (ValueError, refusal)
    assert list(tmp_path.iterdir()) == []


def test_argument_types():
    m = Map()
    road = two_way(m)
    lane = road.lane(0)
    cases = [
        (lambda: m.add_traffic_light_rule("object/x", [lane]), "lights"),
        (lambda: m.add_traffic_light_rule(["object/x", 3], [lane]), "lights"),
        (lambda: m.add_traffic_light_rule([], "lane/main/0"), "lanes"),
        (lambda: m.add_traffic_light_rule([], [lane, "lane/main/1"]), "lanes"),
        (lambda: m.add_traffic_light_rule([], [lane], stop_line=lane), "stop_line"),
        (lambda: m.add_right_of_way(lane, []), "right_of_way"),
        (lambda: m.add_right_of_way([], [lane], 3), "stop_line"),
        (lambda: m.add_speed_limit(5, 50), "lanes"),
        (lambda: m.add_speed_limit([lane], "50"), "kph"),
    ]
    for call, name in cases:
        kind, _, notes = raised(call)
        assert kind is TypeError and notes == [f"while processing '{name}'"]
    m.validate()
