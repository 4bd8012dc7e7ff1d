"""Corridors: add_corridor, Corridor, CorridorPlan and add_plan."""
import inspect
import math

import pytest

from korvane import Corridor, CorridorPlan, Lane, Map
from error_capture import error_of

LINE = [(0.0, 0.0, 0.0), (2000.0, 0.0, 0.0)]
STANDARD_KEYS = ["design_speed", "min_radius", "max_grade", "crest_radius", "sag_radius",
                 "lane_width", "outer_shoulder", "inner_shoulder", "median", "deceleration",
                 "acceleration", "taper"]
ROAD_KEYS = ["name", "points", "form", "type", "lanes", "speed_limit_kph", "corridor"]


def two_way():
    return [Lane(3.5, "backward"), Lane(3.5)]


def crossroad(x, half=600.0):
    return [(x, -half, 0.0), (x, half, 0.0)]


def handle(name, lanes):
    """A Road handle on a plan road: handles hold only the road's identifier and lane count,
    so one made on a scratch map serves."""
    return Map().add_road([Lane(3.5)] * lanes, start=(0, 0, 0), end=(10, 0, 0), name=name)


def test_signatures_and_docs():
    m = Map()
    assert str(inspect.signature(m.add_corridor)) == (
        "(name, centre, design_speed=100.0, profile=None, lanes=2, structures='auto', "
        "elevated=None, elevated_height=9.0, sunken=None, sunken_depth=10.0, "
        "end_transition=None, shared_deck=False, urban=None)")
    assert str(inspect.signature(m.add_plan)) == "(plan)"
    c = m.add_corridor("m1", LINE)
    assert str(inspect.signature(c.add_interchange)) == (
        "(name, at, crossroad, crossroad_lanes, kind='diamond', side=None, over=True, "
        "control='signal', terminal=80.0, reach=320.0)")
    assert str(inspect.signature(c.add_ramp)) == "(name, at, end, side='right', on=False)"
    assert str(inspect.signature(c.plan)) == "()"
    assert str(inspect.signature(c.plan().set_points)) == "(name, points)"

    assert Corridor.__doc__ == (
        "A motorway corridor: its line, its design speed and profile, and the\n"
        "interchanges and slip roads along it. It puts nothing on the map itself;\n"
        "`plan()` draws the roads, and `Map.add_plan()` puts them there.")
    assert CorridorPlan.__doc__ == (
        "A first draft of a corridor's roads. Look at it, move its points with\n"
        "`set_points`, and put it on the map with `Map.add_plan`.")
    assert ("`profile` is its vertical alignment as `[(station, height), ...]`, `lanes`\n"
            "the driving lanes each way. `elevated` and `sunken` are centre-line\n"
            "stretches lifted onto a viaduct or dropped into a cut-and-cover tunnel."
            ) in Map.add_corridor.__doc__
    assert Map.add_corridor.__doc__.endswith(
        "Nothing goes on the map until its `plan()` is added with `add_plan`.")
    assert Map.add_plan.__doc__.split("\n\n")[0] == (
        "Puts a corridor's plan on the map: its roads, junctions, movements,\n"
        "signals, structures and interchanges. Returns the roads' identifiers.")
    assert Corridor.standard.__doc__ == "The design standard the corridor is drawn to, as a dict."
    assert Corridor.plan.__doc__.endswith(
        "The roads, junctions, movements and structures the corridor asks for.")
    assert CorridorPlan.roads.__doc__ == (
        'Every road as `{"name", "points", "form", "type", "lanes", "corridor"}`.')
    assert CorridorPlan.notes.__doc__ == "Where the plan departs from its design standard."


@pytest.mark.parametrize("speed, min_radius, max_grade", [
    (30, 60.0, 0.07), (39.9, 60.0, 0.07), (100, 460.0, 0.03), (99.9, 280.0, 0.04),
    (200, 710.0, 0.02)])
def test_the_design_speed_picks_a_row_and_is_kept(speed, min_radius, max_grade):
    c = Map().add_corridor("m1", LINE, design_speed=speed)
    standard = c.standard
    assert list(standard) == STANDARD_KEYS
    assert all(type(v) is float for v in standard.values())
    assert (standard["design_speed"], standard["min_radius"], standard["max_grade"]) == (
        speed, min_radius, max_grade)
    standard["min_radius"] = 1.0
    assert c.standard["min_radius"] == min_radius
    assert c.name == "m1"


@pytest.mark.parametrize("kwargs, message", [
    (dict(design_speed=29.9), "a design speed of 29.9 km/h is not one a road is designed to"),
    (dict(design_speed=1e-5), "a design speed of 0.00001 km/h is not one a road is designed to"),
    (dict(lanes=0), "a corridor of 0 lanes each way is not one"),
    (dict(lanes=7), "a corridor of 7 lanes each way is not one"),
    (dict(name="--"), 'a corridor named "--" has nothing to name its roads after'),
    (dict(centre=[(0.0, 0.0, 0.0)]), "a corridor's centre line needs two points at least"),
    (dict(centre=[(0.0, 0.0, 0.0)], structures=""),
     ('structures is auto or explicit, not ""', "structures")),
    (dict(structures="Auto"), ('structures is auto or explicit, not "Auto"', "structures")),
    (dict(urban="Elevated"), ('urban is elevated or sunken, not "Elevated"', "urban")),
    (dict(design_speed=10, structures="x", urban="y", lanes=0),
     "a design speed of 10 km/h is not one a road is designed to"),
    (dict(urban="y", lanes=0), ('urban is elevated or sunken, not "y"', "urban")),
])
def test_add_corridor_refusals_in_order(kwargs, message):
    # A refused word is noted as its argument's.
    message, notes = (message[0], [f"while processing '{message[1]}'"]) if isinstance(
        message, tuple) else (message, [])
    args = dict(name="m1", centre=LINE) | kwargs
    assert error_of(lambda: Map().add_corridor(**args)) == (ValueError, message, notes)


@pytest.mark.parametrize("value, shown", [(math.inf, "inf"), (math.nan, "NaN")])
def test_a_design_speed_that_is_not_finite_is_refused_as_it_is_given(value, shown):
    assert error_of(lambda: Map().add_corridor("m1", LINE, design_speed=value)) == (
        ValueError, f"design_speed is {shown}, which is not a finite number",
        ["while processing 'design_speed'"])


def test_add_corridor_accepts_its_extremes_and_changes_nothing_on_the_map():
    m = Map()
    m.add_road(two_way(), start=(0, 300, 0), end=(100, 300, 0), name="street")
    m.validate()
    for kwargs in (dict(lanes=6), dict(lanes=1, structures="explicit", urban="sunken",
                                        shared_deck=True, end_transition=None)):
        assert type(m.add_corridor("m1", LINE, **kwargs)) is Corridor
    assert m.road_ids() == ["road/street"]
    # Nothing of the corridors is on the map: another one of the same name goes on.
    assert m.add_plan(m.add_corridor("M1", LINE).plan())[0] == "road/m1_left_0"


KINDS = "diamond, half_diamond, parclo, trumpet, cloverleaf, directional or stack"


# Each refusal is of one argument, which begins the sentence unless the sentence names it, and
# which the exception's note names.
@pytest.mark.parametrize("kwargs, message, argument", [
    (dict(kind="Stack"), f'kind: unknown interchange "Stack"; {KINDS}', "kind"),
    (dict(kind="Stack", control="always"), f'kind: unknown interchange "Stack"; {KINDS}', "kind"),
    (dict(kind="trumpet"), "a trumpet needs side= to say which side its crossroad stops on",
     "side"),
    (dict(kind="half_diamond", side=None), "a half diamond needs side= to say whose slip roads "
                                           "it has", "side"),
    (dict(kind="directional"), "a directional junction needs side= to say which side the other "
                               "motorway comes from", "side"),
    (dict(kind="trumpet", side="up"), 'a side is left or right, not "up"', "side"),
    (dict(kind="trumpet", side="Left", control="x"), 'a side is left or right, not "Left"',
     "side"),
    (dict(control="Signal"), 'control is signal or yield, not "Signal"', "control"),
])
def test_add_interchange_refusals_leave_the_corridor_as_it_was(kwargs, message, argument):
    c = Map().add_corridor("m1", LINE)
    before = c.plan().roads
    args = dict(name="x", at=1000, crossroad=crossroad(1000), crossroad_lanes=two_way()) | kwargs
    assert error_of(lambda: c.add_interchange(**args)) == (
        ValueError, message, [f"while processing '{argument}'"])
    assert c.plan().roads == before


def test_sides_are_read_only_by_the_kinds_that_take_one():
    c = Map().add_corridor("m1", [(0.0, 0.0, 0.0), (4000.0, 0.0, 0.0)])
    c.add_interchange("d", 1500, crossroad(1500), two_way(), side="up")
    c.add_interchange("h", 3000, crossroad(3000), two_way(), kind="half_diamond", side="left",
                      control="yield")
    names = [r["name"] for r in c.plan().roads]
    assert "d_left_off" in names and "d_right_off" in names
    assert "h_left_off" in names and "h_right_off" not in names


def test_add_ramp_reads_its_side_exactly():
    c = Map().add_corridor("m1", LINE)
    assert error_of(lambda: c.add_ramp("r", 1000, (1100, -100, 0), side="RIGHT")) == (
        ValueError, 'a side is left or right, not "RIGHT"', ["while processing 'side'"])
    assert c.add_ramp("r", 1000, (1100, 100, 0), side="left", on=True) is None
    road = [r for r in c.plan().roads if r["name"] == "r"][0]
    assert road["points"][0][1] == 100


def test_plans_are_copies_taken_when_drawn():
    m = Map()
    c = m.add_corridor("m1", LINE, elevated=[(500, 1500)])
    first, second = c.plan(), c.plan()
    assert first.roads == second.roads
    road = first.roads[0]
    assert list(road) == ROAD_KEYS
    assert (road["name"], road["form"], road["type"], road["lanes"], road["speed_limit_kph"],
            road["corridor"]) == ("m1_left_0", "motorway", "motorway", 4, 100.0, True)
    assert all(type(p) is tuple and len(p) == 3 for p in road["points"])
    assert [form for form, _ in first.structures] == ["viaduct", "viaduct"]
    span = first.structures[0][1][0]
    assert type(span) is tuple and type(span[0]) is str and type(span[1]) is float

    first.set_points("m1_left_0", [(0, 10, 0), (2000, 10, 0)])
    assert first.roads[0]["points"] == [(0.0, 10.0, 0.0), (2000.0, 10.0, 0.0)]
    assert second.roads[0] == road

    c.add_interchange("x", 1000, crossroad(1000), two_way())
    assert "x_left_off" not in [r["name"] for r in first.roads]
    assert "x_left_off" in [r["name"] for r in c.plan().roads]


def test_set_points_refusals():
    plan = Map().add_corridor("m1", LINE).plan()
    before = plan.roads
    assert error_of(lambda: plan.set_points("M1_left_0", [(0, 0, 0)])) == (
        ValueError, "the plan has no road M1_left_0", [])
    assert error_of(lambda: plan.set_points("m1_left_0", [(0, 0, 0)])) == (
        ValueError, "a road needs two points at least", [])
    assert plan.roads == before


def test_plan_refusals_are_value_errors():
    c = Map().add_corridor("m1", [(0.0, 0.0, 0.0), (0.0, 0.0, 0.0)])
    assert error_of(c.plan) == (ValueError, "a corridor's centre line repeats a point", [])


def test_add_plan_returns_the_roads_and_refuses_a_taken_name():
    m = Map()
    plan = m.add_corridor("A1", LINE).plan()
    ids = m.add_plan(plan)
    assert ids == ["road/" + r["name"] for r in plan.roads]
    assert set(ids) <= set(m.road_ids())
    for name in ("A1", "a1", " A1! "):
        again = m.add_corridor(name, [(0, 500, 0), (2000, 500, 0)]).plan()
        assert error_of(lambda: m.add_plan(again)) == (
            ValueError, f'a corridor named "{name}" is on the map already', [])
    # The plan is not used up: another map takes it, even one driving on the other side.
    assert Map(handedness="lht").add_plan(plan) == ids
    assert error_of(lambda: m.add_plan(m.add_corridor("b", LINE)))[0] is TypeError


def test_a_refused_plan_leaves_the_map_as_it_was():
    m = Map()
    m.add_road(two_way(), start=(0, 300, 0), end=(100, 300, 0), name="m1_right_0")
    m.validate()
    roads, lanes = m.road_ids(), m.lane_ids()
    plan = m.add_corridor("m1", LINE).plan()
    assert error_of(lambda: m.add_plan(plan)) == (
        ValueError, "m1_right_0: duplicate identifier: road/m1_right_0", [])
    plan.set_points("m1_left_0", [(0, 0, 0), (0, 0, 0)])
    assert error_of(lambda: m.add_plan(plan)) == (
        ValueError, "m1_left_0: a polyline needs at least 2 distinct points, got 1", [])
    assert (m.road_ids(), m.lane_ids(), m.issues()) == (roads, lanes, [])
    assert Map().add_corridor("m1", LINE).plan().roads[0]["name"] == "m1_left_0"


def test_set_points_after_adding_does_not_reach_the_map():
    plan = Map().add_corridor("m1", LINE).plan()
    m = Map()
    m.add_plan(plan)
    line = m.lane_centerline("lane/m1_right_0/1")
    plan.set_points("m1_right_0", [(0, -20, 0), (2000, -20, 0)])
    assert m.lane_centerline("lane/m1_right_0/1") == line
    other = Map()
    other.add_plan(plan)
    assert other.lane_centerline("lane/m1_right_0/1") != line


def viaducts(plan):
    return [form for form, _ in plan.structures if form == "viaduct"]


def test_an_urban_corridor_rises_over_the_streets_on_the_map_when_it_was_added():
    # A street 50 m from the line lifts it; one added afterwards does not.
    m = Map()
    m.add_road(two_way(), start=(900, 50, 0), end=(1100, 50, 0), name="street")
    assert viaducts(m.add_corridor("m1", LINE, urban="elevated").plan()) == ["viaduct"] * 2
    later = Map()
    corridor = later.add_corridor("m1", LINE, urban="elevated")
    later.add_road(two_way(), start=(900, 50, 0), end=(1100, 50, 0), name="street")
    assert viaducts(corridor.plan()) == []
    assert viaducts(later.add_corridor("m2", LINE).plan()) == []


def test_a_pad_counts_as_town_only_with_buildings():
    pad = [(900, 50, 0), (1100, 50, 0), (1100, 150, 0), (900, 150, 0)]
    for buildings, expected in ((None, []), ("town", ["viaduct"] * 2)):
        m = Map()
        m.add_pad(pad, buildings=buildings)
        assert viaducts(m.add_corridor("m1", LINE, urban="elevated").plan()) == expected


def test_an_applied_corridor_is_no_town_for_the_next():
    m = Map()
    c = m.add_corridor("a", [(0, 50, 0), (2000, 50, 0)])
    c.add_interchange("x", 1000, crossroad(1000, 300), two_way())
    m.add_plan(c.plan())
    assert viaducts(m.add_corridor("b", LINE, urban="elevated").plan()) == []


@pytest.mark.parametrize("handedness, side, y", [("rht", "right", -120), ("lht", "left", 120)])
def test_a_lone_off_ramp_joined_by_a_street_builds_and_validates(handedness, side, y):
    m = Map(handedness=handedness)
    c = m.add_corridor("M1", LINE)
    c.add_ramp("off", 1000, (1150, y, 0), side=side)
    plan = c.plan()
    assert m.add_plan(plan) == ["road/" + r["name"] for r in plan.roads]
    off = [r for r in plan.roads if r["name"] == "off"][0]
    (x0, y0, _), (x1, y1, z1) = off["points"][-2:]
    d = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / d, (y1 - y0) / d
    street = m.add_road(two_way(), start=(x1 + 20 * ux, y1 + 20 * uy, z1),
                        end=(x1 + 220 * ux, y1 + 220 * uy, z1), name="street")
    j = m.add_junction("j")
    m.connect_lanes(handle("off", off["lanes"]).lane(1), street.lane(1), junction=j)
    assert m.issues() == []
    m.validate()
    assert m.road_form("m1_left_0") == "motorway"
    assert m.road_form("off") == "slip_road"


def test_a_plan_junction_already_on_the_map_is_refused():
    # The caller's junction would take the interchange's links and movements.
    m = Map()
    m.add_junction("east_left")
    c = m.add_corridor("a", LINE)
    c.add_interchange("East", 1000, crossroad(1000), two_way())
    assert error_of(lambda: m.add_plan(c.plan())) == (
        ValueError, "duplicate identifier: junction/east_left", [])
    assert m.road_ids() == []
