"""Map.add_road: identifiers, the reference line, the order of checks, and refusals that
leave the map as it was."""
import inspect
import math

import pytest

from korvane import Alignment, Lane, Map, Road
from error_capture import error_of, not_held, refused
from source_tables import MAP_METHOD_ORDER


def straight(m, **kw):
    return m.add_road([Lane(3.5)], start=(0, 0, 0), end=(100, 0, 0), **kw)


def test_signature():
    assert str(inspect.signature(Map().add_road)) == (
        "(lanes, start=None, end=None, points=None, alignment=None, name=None, "
        "type_='town', speed_limit_kph=None, superelevation=None, cross_sections=None, "
        "pavement=None, site=None, form=None, corridor=None, structures=None)")


def test_map_methods_keep_the_table_order():
    names = [name for name in vars(Map) if not name.startswith("_")]
    assert {"add_road", "road_pavement", "road_ids", "lane_ids", "connections", "successors",
            "lane_centerline"} <= set(names)
    assert names == [name for name in MAP_METHOD_ORDER if name in names]


def test_identifiers():
    m = Map()
    first = straight(m)
    assert isinstance(first, Road)
    assert first.id == "road/0"
    assert straight(m).id == "road/1"
    assert straight(m, name="Main Street").id == "road/Main Street"
    assert error_of(lambda: straight(m, name="Main Street")) == (
        ValueError, "duplicate identifier: road/Main Street", [])
    assert m.road_ids() == ["road/0", "road/1", "road/Main Street"]


def test_an_unnamed_road_refused_as_a_duplicate_uses_up_its_number():
    m = Map()
    straight(m, name="0")
    assert error_of(lambda: straight(m)) == (ValueError, "duplicate identifier: road/0", [])
    assert straight(m).id == "road/1"


def test_no_lanes_names_the_road_and_uses_up_no_number():
    m = Map()
    assert error_of(lambda: m.add_road([], start=(0, 0, 0), end=(10, 0, 0))) == (
        ValueError, "road road/0 has no lanes", [])
    assert error_of(lambda: m.add_road((), points=[(0, 0, 0), (5, 0, 0)], name="x")) == (
        ValueError, "road road/x has no lanes", [])
    assert straight(m).id == "road/0"


@pytest.mark.parametrize("kwargs, message", [
    ({"start": (0, 0, 0)}, "pass exactly one of start= with end=, points=, or alignment="),
    ({"end": (1, 0, 0)}, "pass exactly one of start= with end=, points=, or alignment="),
    ({}, "pass exactly one of start= with end=, points=, or alignment="),
    ({"start": (0, 0, 0), "end": (9, 0, 0), "points": [(0, 0, 0), (9, 0, 0)]},
     "pass exactly one of start= with end=, points=, or alignment="),
    ({"start": (0, 0, 0), "points": [(0, 0, 0), (9, 0, 0)]},
     "pass exactly one of start= with end=, points=, or alignment="),
    # A geometry's refusal begins with the argument it came from, and its note says it.
    ({"start": (1, 2, 0), "end": (1, 2, 5)},
     ("end: the curve has no extent in the horizontal plane", "end")),
    ({"points": [(0, 0, 0), (1e-10, 0, 0)]},
     ("a polyline needs at least 2 distinct points, got 1", "points")),
    ({"points": []}, ("a polyline needs at least 2 distinct points, got 0", "points")),
    ({"points": [(0, 0, 0), (float("nan"), 0, 0)]},
     (not_held("points[1][0]", math.nan), "points")),
    ({"alignment": Alignment((0, 0, 0))},
     ("alignment: a polyline needs at least 2 distinct points, got 0", "alignment")),
    # Refused as they are given, not by every later build.
    ({"start": (float("nan"), 0, 0), "end": (10, 0, 0)},
     (not_held("start[0]", math.nan), "start")),
    ({"start": (0, 0, 0), "end": (10, float("inf"), 0)},
     (not_held("end[1]", math.inf), "end")),
    # Finite, but beyond the numbers a map holds: every build would overflow on them.
    ({"points": [(0, 0, 0), (100, 0, 1e200), (100, 100, 0)]},
     (not_held("points[1][2]", 1e200), "points")),
    ({"start": (0, 0, 0), "end": (1e200, 0, 0)}, (not_held("end[0]", 1e200), "end")),
])
def test_reference_line_refusals(kwargs, message):
    assert error_of(lambda: Map().add_road([Lane(3)], **kwargs)) == refused(message)


def test_points_closer_than_1e_9_are_one_point():
    m = Map()
    m.add_road([Lane(3)], points=[(0, 0, 0), (0, 0, 0), (50, 0, 0)])
    m.validate()


def test_alignment_is_copied():
    a = Alignment((0, 0, 0))
    a.line(50)
    a.arc(40, 1 / 100)
    m = Map()
    m.add_road([Lane(3.5)], alignment=a)
    a.line(20)
    m.add_road([Lane(3.5)], alignment=a)
    m.validate()
    assert m.road_ids() == ["road/0", "road/1"]


ROAD_TYPES = "one of 'town', 'rural', 'motorway', 'lowSpeed' or 'pedestrian'"
ROAD_FORMS = ("one of 'unspecified', 'motorway', 'multiple_carriageway', 'single_carriageway', "
              "'slip_road', 'parallel_road', 'service_road' or 'roundabout'")


@pytest.mark.parametrize("kwargs, message", [
    ({"structures": "Auto"}, ('structures is auto, not "Auto"', "structures")),
    ({"structures": "auto", "corridor": "north"},
     "a corridor's road has its structures chosen by its corridor"),
    ({"type_": "Street"}, (f'unknown road type "Street"; {ROAD_TYPES}', "type_")),
    ({"speed_limit_kph": 0.0},
     ("speed_limit_kph: a speed limit must be at least 1 km/h, got 0 km/h", "speed_limit_kph")),
    ({"speed_limit_kph": -36},
     ("speed_limit_kph: a speed limit must be at least 1 km/h, got -36 km/h", "speed_limit_kph")),
    ({"cross_sections": [(5.0, [])]},
     ("cross_sections: the cross-section at station 5 has no lanes", "cross_sections")),
    ({"pavement": [(0, "tarmac")]},
     ("pavement: unknown surface \"tarmac\"; one of 'asphalt', 'concrete', 'cobblestone', "
      "'gravel', 'dirt', 'sand' or 'rock'", "pavement")),
    ({"form": "Lane"}, (f'unknown form of way "Lane"; {ROAD_FORMS}', "form")),
    ({"superelevation": [(0, float("inf"))]},
     (not_held("superelevation[0][1]", math.inf), "superelevation")),
    ({"speed_limit_kph": 1e300}, (not_held("speed_limit_kph", 1e300), "speed_limit_kph")),
    ({"pavement": [(0, "asphalt"), (1e300, "gravel")]},
     (not_held("pavement[1][0]", 1e300), "pavement")),
    ({"cross_sections": [(-1e300, [Lane(3)])]},
     (not_held("cross_sections[0][0]", -1e300), "cross_sections")),
])
def test_argument_refusals(kwargs, message):
    assert error_of(lambda: straight(Map(), **kwargs)) == refused(message)


@pytest.mark.parametrize("stations, message", [
    ([float("nan")], not_held("cross_sections[0][0]", math.nan)),
    ([-1.0], "road/x: a cross-section starts at station -1, off the road, which is 100 m long"),
    ([100.0], "road/x: a cross-section starts at station 100, off the road, which is 100 m long"),
    ([250.0], "road/x: a cross-section starts at station 250, off the road, which is 100 m long"),
    ([60.0, 40.0], "road/x: cross-section stations must ascend, and 40 follows 60"),
    ([50.0, 50.0], "road/x: cross-section stations must ascend, and 50 follows 50"),
    ([0.0], "road/x: cross-section stations must ascend, and 0 follows 0"),
])
def test_cross_section_stations_off_the_road_or_out_of_order(stations, message):
    m = Map()
    call = lambda: straight(m, name="x", cross_sections=[(s, [Lane(3)]) for s in stations])
    said = message if message.startswith("cross_sections") else "cross_sections: " + message
    assert error_of(call) == refused((said, "cross_sections"))
    # Nothing is kept, so the map still builds; an unnamed road is named by its number.
    assert m.issues() == []
    assert error_of(lambda: straight(m, cross_sections=[(-2.0, [Lane(3)])]))[1] == (
        "cross_sections: road/0: a cross-section starts at station -2, off the road, which is "
        "100 m long")
    assert straight(m).id == "road/0"


def test_checks_run_in_order():
    # structures before the reference line; the line before the road type; the type
    # before the speed limit; the form last.
    assert error_of(lambda: Map().add_road([Lane(3)], structures="x", type_="bad"))[1] == (
        'structures is auto, not "x"')
    assert error_of(lambda: Map().add_road([Lane(3)], type_="bad"))[1] == (
        "pass exactly one of start= with end=, points=, or alignment=")
    assert error_of(lambda: straight(Map(), type_="bad", speed_limit_kph=-1))[1] == (
        f'unknown road type "bad"; {ROAD_TYPES}')
    assert error_of(lambda: straight(Map(), speed_limit_kph=-3.6, form="bad"))[1] == (
        "speed_limit_kph: a speed limit must be at least 1 km/h, got -3.6 km/h")


@pytest.mark.parametrize("kwargs", [
    {"type_": "URBAN"}, {"type_": "highway"}, {"type_": "low_speed"}, {"form": ""},
    {"form": "ramp"}, {"form": "Dual_Carriageway"}, {"structures": "auto"},
    {"site": "quarry"}, {"corridor": "north"}, {"speed_limit_kph": 50},
    {"superelevation": []}, {"pavement": []},
])
def test_accepted_words(kwargs):
    assert straight(Map(), **kwargs).id == "road/0"


@pytest.mark.parametrize("kwargs, kind, note", [
    ({"lanes": "lane"}, TypeError, "while processing 'lanes'"),
    ({"lanes": [3.5]}, TypeError, "while processing 'lanes'"),
    ({"lanes": [Lane(3)], "start": [0, 0, 0], "end": (1, 0, 0)}, TypeError,
     "while processing 'start'"),
    ({"lanes": [Lane(3)], "points": [(0, 0)]}, ValueError, "while processing 'points'"),
    ({"lanes": [Lane(3)], "type_": None}, TypeError, "while processing 'type_'"),
    ({"lanes": [Lane(3)], "alignment": "north"}, TypeError, "while processing 'alignment'"),
    ({"lanes": [Lane(3)], "cross_sections": [[5.0, [Lane(3)]]]}, TypeError,
     "while processing 'cross_sections'"),
])
def test_conversion_errors(kwargs, kind, note):
    m = Map()
    got = error_of(lambda: m.add_road(**kwargs))
    assert got[0] is kind
    assert got[2] == [note]


def test_lane_count_counts_every_cross_section():
    road = Map().add_road(
        [Lane(3.5), Lane(3.5, "backward")], start=(0, 0, 0), end=(100, 0, 0),
        cross_sections=[(50.0, (Lane(3), Lane(3), Lane(3, "backward")))])
    assert road.lane_count == 5


def test_borrow_refusal_leaves_the_map_unchanged():
    m = Map()

    class Sneaky:
        def __float__(self):
            m.validate()
            return 50.0

    got = error_of(lambda: straight(m, speed_limit_kph=Sneaky()))
    assert got == (RuntimeError, "Already borrowed", ["while processing 'speed_limit_kph'"])
    assert m.road_ids() == []
    assert straight(m).id == "road/0"


def test_refusals_leave_the_map_unchanged():
    m = Map()
    straight(m, name="main")
    m.validate()
    for kwargs in ({"form": "nope"}, {"name": "main"}, {"pavement": [(0, "x")]}):
        with pytest.raises(ValueError):
            straight(m, **kwargs)
    assert m.road_ids() == ["road/main"]
    assert straight(m).id == "road/0"
