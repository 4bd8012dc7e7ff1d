"""Small maps built in code, shared by the tests through conftest.py's fixtures and by
import. The grid town lives in bench/grid.py, which the benchmarks share.

    m = Map()
    road = straight_road(m, "main", length=80)          # road/main: two lanes along +x
    town = crossroads(Map())                             # junction/x0_0 with lights and rules
"""

from __future__ import annotations

import pathlib
import sys

from korvane import Lane, Map

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "bench"))

from grid import BACKWARD, FORWARD, GridTown, build_grid_town, street_lanes  # noqa: E402,F401


def two_way(width: float = 3.5) -> list[Lane]:
    """A forward and a backward lane, `width` metres each."""
    return [Lane(width), Lane(width, "backward")]


def straight_road(m: Map, name: str | None = "main", length: float = 100.0, lanes=None,
                  start=(0.0, 0.0, 0.0), **kw):
    """A straight road along +x from `start`, two_way() unless `lanes` are given."""
    x, y, z = start
    return m.add_road(lanes if lanes is not None else two_way(), start=(x, y, z),
                      end=(x + length, y, z), name=name, **kw)


def crossroads(m: Map) -> GridTown:
    """Four two-way streets with sidewalks meeting at the signalised junction/x0_0: every
    movement connected, a stop line, a light and a light rule on every approach."""
    return build_grid_town(m, 1)


def t_junction(m: Map) -> Map:
    """Streets west, east and south meeting at junction/tee 10 m from its centre, every
    movement connected; the south arm stops and gives way to the through road."""
    west = m.add_road(street_lanes(), start=(-60, 0, 0), end=(-10, 0, 0), name="west")
    east = m.add_road(street_lanes(), start=(10, 0, 0), end=(60, 0, 0), name="east")
    south = m.add_road(street_lanes(), start=(0, -60, 0), end=(0, -10, 0), name="south")
    tee = m.add_junction("tee")
    arms = [(west, "end"), (east, "start"), (south, "end")]
    for i, (a, end_a) in enumerate(arms):
        for b, end_b in arms[i + 1:]:
            m.connect(a, b, junction=tee, ends=(end_a, end_b))
    stop = m.add_stop_line(south.lane(FORWARD), end="end", setback=1.0)
    m.add_right_of_way([west.lane(FORWARD), east.lane(BACKWARD)], [south.lane(FORWARD)],
                       stop_line=stop)
    return m


def village(m: Map) -> Map:
    """A T junction (junction/tee: streets west, east and south) and, where the east street
    ends 100 m on, a crossroads (junction/cross: far, north and south2 beside it), all streets
    with sidewalks, every movement connected, and a 4 m crosswalk across every arm at its
    junction's mouth: seven crosswalks."""
    west = m.add_road(street_lanes(), start=(-60, 0, 0), end=(-10, 0, 0), name="west")
    east = m.add_road(street_lanes(), start=(10, 0, 0), end=(90, 0, 0), name="east")
    south = m.add_road(street_lanes(), start=(0, -60, 0), end=(0, -10, 0), name="south")
    far = m.add_road(street_lanes(), start=(110, 0, 0), end=(160, 0, 0), name="far")
    north = m.add_road(street_lanes(), start=(100, 10, 0), end=(100, 60, 0), name="north")
    south2 = m.add_road(street_lanes(), start=(100, -60, 0), end=(100, -10, 0), name="south2")
    for name, arms in (("tee", [(west, "end"), (east, "start"), (south, "end")]),
                       ("cross", [(east, "end"), (far, "start"), (north, "start"),
                                  (south2, "end")])):
        junction = m.add_junction(name)
        for i, (a, end_a) in enumerate(arms):
            m.add_crosswalk(a, 1.0 if end_a == "end" else 0.0, width=4.0)
            for b, end_b in arms[i + 1:]:
                m.connect(a, b, junction=junction, ends=(end_a, end_b))
    return m


def diamond_street(m: Map):
    """A motorway 3 km along +x with a diamond interchange at 1500 m onto a street with
    sidewalks square to it; the street is cut at the two terminal junctions, where the slip
    roads (no sidewalks) meet it. The plan is put on the map and returned."""
    c = m.add_corridor("M1", [(0, 0, 0), (3000, 0, 0)], design_speed=120.0)
    c.add_interchange("Eastfield", 1500, [(1500, -600, 0), (1500, 600, 0)], street_lanes())
    plan = c.plan()
    m.add_plan(plan)
    return plan


def raised_crossroads(m: Map) -> Map:
    """Four streets with sidewalks, each at its own height (0, 0.4, 0.8 and 1.2 m), meeting at
    junction/raised: every movement between two arms is connected."""
    arms = [("west", (-60, 0, 0.0), (-10, 0, 0.0), "end"),
            ("south", (0, -60, 0.4), (0, -10, 0.4), "end"),
            ("east", (10, 0, 0.8), (60, 0, 0.8), "start"),
            ("north", (0, 10, 1.2), (0, 60, 1.2), "start")]
    roads = [(m.add_road(street_lanes(), start=s, end=e, name=name), meets)
             for name, s, e, meets in arms]
    j = m.add_junction("raised")
    for i, (a, a_end) in enumerate(roads):
        for b, b_end in roads[i + 1:]:
            m.connect(a, b, junction=j, ends=(a_end, b_end))
    return m


def interchange_corridor(m: Map, length: float = 12000.0):
    """A motorway corridor along +x with a diamond, a parclo, a trumpet and a cloverleaf, each
    under a crossroad square to it; the plan is put on the map and returned."""
    def across(x, half=600.0):
        return [(x, -half, 0.0), (x, half, 0.0)]

    def two_ways():
        return [Lane(3.5, "backward"), Lane(3.5)]

    c = m.add_corridor("M1", [(0, 0, 0), (length, 0, 0)])
    c.add_interchange("Diamond", 2000, across(2000), two_ways())
    c.add_interchange("Parclo", 4500, across(4500), two_ways(), kind="parclo", terminal=100)
    c.add_interchange("Trumpet", 7000, across(7000), two_ways(), kind="trumpet", side="left")
    c.add_interchange("Clover", 9500, across(9500), two_ways(), kind="cloverleaf")
    plan = c.plan()
    m.add_plan(plan)
    return plan
