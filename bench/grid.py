"""A grid town: n x n four-way junctions joined by two-way streets, signalised or with
right-of-way rules.

Junction (i, j) stands at (i * spacing, j * spacing). Every pair of neighbouring junctions
is joined by a street running east or north; the junctions on the edge get a short stub
street outwards, so every junction has four arms. Each arm is two 3.5 m driving lanes (one
each way) with a raised 2 m sidewalk on each side, and stops `gap` metres short of the
junction's centre. At every junction all twelve movements are connected, and every
approach gets a stop line, a traffic light and the rule that ties them to its lane (or, at
junctions with right-of-way rules, the minor approaches a stop line and the rule).

Lane indices on every street: 0 the backward lane, 1 the forward lane, 2 and 3 the
sidewalks.

    import korvane
    town = build_grid_town(korvane.Map(name="grid"), 3)
    town.map.validate()
"""

from __future__ import annotations

from dataclasses import dataclass, field

import korvane

BACKWARD, FORWARD = 0, 1


def street_lanes() -> list[korvane.Lane]:
    return [
        korvane.Lane(3.5, direction="backward", left_marking="broken"),
        korvane.Lane(3.5, left_marking="broken"),
        korvane.Lane(2.0, type_="sidewalk", side="left", height=(0.15, 0.15)),
        korvane.Lane(2.0, type_="sidewalk", side="right", height=(0.15, 0.15)),
    ]


@dataclass
class GridTown:
    map: korvane.Map
    roads: int = 0
    lanes: int = 0
    movements: int = 0
    junctions: list[korvane.Junction] = field(default_factory=list)


def build_grid_town(m: korvane.Map, n: int, spacing: float = 100.0, gap: float = 10.0,
                    stub: float = 50.0, crosswalks: bool = False,
                    signals: bool = True) -> GridTown:
    """Describes an n x n grid town on `m` (nothing is built). Without `signals` the junctions
    have right-of-way rules instead: the east-west street has right of way, and the north-south
    approaches get a stop line and give way."""
    town = GridTown(m)

    def street(name: str, start: tuple[float, float], end: tuple[float, float]) -> korvane.Road:
        road = m.add_road(street_lanes(), start=(*start, 0.0), end=(*end, 0.0), name=name)
        town.roads += 1
        town.lanes += road.lane_count
        return road

    # The arm of each junction on each side, as (road, the end that meets the junction).
    west: dict[tuple[int, int], tuple[korvane.Road, str]] = {}
    east: dict[tuple[int, int], tuple[korvane.Road, str]] = {}
    south: dict[tuple[int, int], tuple[korvane.Road, str]] = {}
    north: dict[tuple[int, int], tuple[korvane.Road, str]] = {}
    for j in range(n):
        y = j * spacing
        west[0, j] = (street(f"w{j}", (-gap - stub, y), (-gap, y)), "end")
        for i in range(n - 1):
            road = street(f"h{i}_{j}", (i * spacing + gap, y), ((i + 1) * spacing - gap, y))
            east[i, j] = (road, "start")
            west[i + 1, j] = (road, "end")
        x = (n - 1) * spacing
        east[n - 1, j] = (street(f"e{j}", (x + gap, y), (x + gap + stub, y)), "start")
    for i in range(n):
        x = i * spacing
        south[i, 0] = (street(f"s{i}", (x, -gap - stub), (x, -gap)), "end")
        for j in range(n - 1):
            road = street(f"v{i}_{j}", (x, j * spacing + gap), (x, (j + 1) * spacing - gap))
            north[i, j] = (road, "start")
            south[i, j + 1] = (road, "end")
        y = (n - 1) * spacing
        north[i, n - 1] = (street(f"n{i}", (x, y + gap), (x, y + gap + stub)), "start")

    for j in range(n):
        for i in range(n):
            junction = m.add_junction(f"x{i}_{j}")
            town.junctions.append(junction)
            arms = [west[i, j], south[i, j], east[i, j], north[i, j]]
            for a in range(len(arms)):
                for b in range(a + 1, len(arms)):
                    (road_a, end_a), (road_b, end_b) = arms[a], arms[b]
                    town.movements += len(
                        m.connect(road_a, road_b, junction=junction, ends=(end_a, end_b)))
            arriving = [road.lane(FORWARD if end == "end" else BACKWARD) for road, end in arms]
            for k, (road, end) in enumerate(arms):
                if signals:
                    stop_line = m.add_stop_line(arriving[k], end=end, setback=1.0)
                    light = m.add_traffic_light(arriving[k], end=end, height=5.0, setback=1.0)
                    m.add_traffic_light_rule([light], [arriving[k]], stop_line=stop_line)
                elif k % 2:
                    stop_line = m.add_stop_line(arriving[k], end=end, setback=1.0)
                    m.add_right_of_way([arriving[0], arriving[2]], [arriving[k]],
                                       stop_line=stop_line)
                if crosswalks:
                    m.add_crosswalk(road, 1.0 if end == "end" else 0.0, width=4.0)
    return town
