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
