"""Roads whose plan view is a polygon of <line> pieces, each turned from the last by up to
100 degrees either way, with 1 to 4 lanes a side, in the SUMO and GPUDrive exports. The map
lays each piece's lanes on its own frame, so at every turn the lanes on its inside step back
and those on its outside step across a gap; every line written for a lane follows the lane
round the turns: cut where the two pieces' lanes cross on the inside, across the gap on the
outside, never turning back, and netconvert builds each lane at that length.
"""

from __future__ import annotations

import json
import math
import pathlib
import random
import xml.etree.ElementTree as ElementTree

import pytest

import korvane
from consumers import netconvert_config, read_xml
from lane_turns import MOST_TURN, turn_back
from test_lanes_at_plan_turns import polyline_road, shape_points
from test_sumo_junction_shapes import built_lengths

# Four 15 m pieces each turned a right angle to the left, two 3.5 m lanes a side. Its inner
# lanes, 82.3 and 67.4 m long as the map has them (stepping back 7.4 and 2.5 m at each joint),
# are 28.5 and 49.5 m long; its outer ones 82.3 and 67.4 m, across the gaps.
SQUARE = ([15.0] * 4, [math.pi / 2] * 3, [3.5, 3.5], [3.5, 3.5])


def polygon(seed: int):
    """2 to 6 pieces 3 to 30 m long; 1 to 4 lanes a side 2.5 to 4 m wide; each joint turned by
    up to 100 degrees either way, or less where the lanes on its inside would otherwise be cut
    back past nine tenths of a piece (a lane whose run on a piece vanishes between two cuts
    folds over, and turns at one point by the two turns together)."""
    rng = random.Random(seed)
    lengths = [rng.uniform(3, 30) for _ in range(rng.randint(2, 6))]
    left = [rng.uniform(2.5, 4) for _ in range(rng.randint(1, 4))]
    right = [rng.uniform(2.5, 4) for _ in range(rng.randint(1, 4))]
    turns, cut = [], 0.0  # cut: how far the last joint cut back its inside lanes on this piece
    for k in range(len(lengths) - 1):
        turn = rng.uniform(-1, 1) * math.radians(100)
        inside = sum(left) if turn > 0 else sum(right)
        room = min(0.9 * lengths[k] - (cut if turns and turns[-1] * turn > 0 else 0.0),
                   0.9 * lengths[k + 1])
        if inside * math.tan(abs(turn) / 2) > room:
            turn = math.copysign(2 * math.atan(room / inside), turn)
        turns.append(turn)
        cut = inside * math.tan(abs(turn) / 2)
    return lengths, turns, left, right


def lane_length(lengths, turns, offset: float) -> float:
    """The length of the lane `offset` metres left of the plan view (right where negative) as
    offset lines of the pieces meet: cut back offset * tan(turn / 2) on either piece on the
    inside of a turn, across a gap of 2 * offset * sin(turn / 2) on its outside."""
    total = sum(lengths)
    for turn in turns:
        if offset * turn > 0:
            total -= 2 * abs(offset) * math.tan(abs(turn) / 2)
        else:
            total += 2 * abs(offset) * math.sin(abs(turn) / 2)
    return total


def plan_length(points) -> float:
    return sum(math.dist(a[:2], b[:2]) for a, b in zip(points, points[1:]))


def polygon_roads(cases) -> str:
    """The roads of `cases` (lengths, turns, left and right lane widths) in one file, road k
    (from 1) starting 1 km along x from road k - 1."""
    document = ElementTree.fromstring(polyline_road(*cases[0][:2], [], [[3.0]]))
    for road in document.findall("road"):
        document.remove(road)
    for k, (lengths, turns, left, right) in enumerate(cases, start=1):
        road = ElementTree.fromstring(polyline_road(
            lengths, turns, [[w] for w in left], [[w] for w in right])).find("road")
        road.set("id", str(k))
        for geometry in road.iter("geometry"):
            geometry.set("x", repr(float(geometry.get("x")) + 1000.0 * (k - 1)))
        document.append(road)
    return ElementTree.tostring(document, encoding="unicode")


def lane_offset(m: korvane.Map, lane: str, lengths, turns, start: float) -> float:
    """The map lane's offset from the plan view of its road, which starts at (start, 0) heading
    +x, from where the lane starts: a forward lane on the first piece's start, a backward one on
    the last piece's end."""
    x, y, heading = start, 0.0, 0.0
    for k, length in enumerate(lengths):
        x, y = x + length * math.cos(heading), y + length * math.sin(heading)
        if k < len(turns):
            heading += turns[k]
    p = m.lane_centerline(lane)[0]
    if abs(p[0] - start) < 1e-6 and abs(p[1]) < 20:
        return p[1]
    return -math.sin(heading) * (p[0] - x) + math.cos(heading) * (p[1] - y)


def check(cases, tmp_path: pathlib.Path) -> dict[int, list[str]]:
    """What the exports of the roads get wrong, one text each, by the roads' place in `cases`:
    all in one map, so that netconvert builds them in one run."""
    path = tmp_path / "roads.xodr"
    path.write_text(polygon_roads(cases), encoding="utf-8")
    m = korvane.read_opendrive(path)
    m.validate()
    road_of = {lane: int(lane.split("/")[1]) - 1 for lane in m.lane_ids()}
    want = {lane: lane_length(*cases[k][:2], lane_offset(m, lane, *cases[k][:2], 1000.0 * k))
            for lane, k in road_of.items()}
    wrong = {k: [] for k in range(len(cases))}

    prefix = m.export_sumo(tmp_path / "sumo")
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    lines = {}  # each line written, by what it is, with the road it is of
    written = {}  # each SUMO lane, its pieces' shapes joined
    for edge in read_xml(tmp_path / "sumo" / f"{prefix}.edg.xml").iter("edge"):
        road = int(edge.get("id").split(".")[0]) - 1
        lines[f"SUMO edge {edge.get('id')}"] = road, shape_points(edge.get("shape"))
        whole = edge.get("id").split(".p")[0]
        for lane in edge.iter("lane"):
            shape = shape_points(lane.get("shape"))
            lines[f"SUMO lane {edge.get('id')}_{lane.get('index')}"] = road, shape
            written[f"{whole}_{lane.get('index')}"] = \
                written.get(f"{whole}_{lane.get('index')}", 0.0) + plan_length(shape)
    built = built_lengths(read_xml(tmp_path / "sumo" / f"{prefix}.net.xml"))
    for lane, sumo in m.sumo_lane_ids():
        if abs(written[sumo] - want[lane]) > 0.01:
            wrong[road_of[lane]].append(
                f"SUMO lane {sumo} written {written[sumo]:.3f} m of {want[lane]:.3f}")
        if abs(built[sumo] - want[lane]) > max(0.05 * want[lane], 3.0):
            wrong[road_of[lane]].append(
                f"SUMO lane {sumo} built {built[sumo]:.2f} m of {want[lane]:.2f}")

    # An agent driving each lane from its start, 5 cm a step.
    starts = sorted(m.lane_ids())
    scenario = tmp_path / "agents.yaml"
    scenario.write_text(f"steps: {int(max(want.values()) / 0.05) + 2}\ntime_step: 0.001\n"
                        "agents:\n" + "".join(f"  - speed: 50\n    route: {{start: {lane}}}\n"
                                              for lane in starts), encoding="utf-8")
    m.export_gpudrive(tmp_path / "scene.json", scenario=scenario)
    scene = json.loads((tmp_path / "scene.json").read_text(encoding="utf-8"))
    trace = json.loads((tmp_path / "scene.json.trace.json").read_text(encoding="utf-8"))
    lane_of = {int(link["ref"].removeprefix("road:")): link["ir"] for link in trace["links"]
               if link["ref"].startswith("road:") and "role" not in link}
    for element in scene["roads"]:
        if element["type"] == "lane":
            lane = lane_of[element["id"]]
            points = [(p["x"], p["y"]) for p in element["geometry"]]
            lines[f"GPUDrive lane {element['id']}"] = road_of[lane], points
            if abs(plan_length(points) - want[lane]) > 1e-6:
                wrong[road_of[lane]].append(f"GPUDrive lane of {lane} {plan_length(points):.3f} "
                                            f"m of {want[lane]:.3f}")
    for agent, lane in zip(scene["objects"], starts):
        lines[f"agent from {lane}"] = road_of[lane], [(p["x"], p["y"]) for p in agent["position"]]

    # Between steps of a millimetre or more.
    for name, (road, points) in lines.items():
        if turn_back(points) > MOST_TURN:
            wrong[road].append(f"{name} turns back {turn_back(points):.1f} deg")
    return wrong


def assert_follow(cases: dict, tmp_path):
    """Every line written for the lanes of the roads (by a key each) follows them round, and
    netconvert builds each lane at its length."""
    wrong = dict(zip(cases, check(list(cases.values()), tmp_path).values()))
    assert {key: texts for key, texts in wrong.items() if texts} == {}


def test_the_lanes_of_a_square_follow_it_round(tmp_path):
    lengths, turns, _, _ = SQUARE
    assert [round(lane_length(lengths, turns, o), 3) for o in (5.25, 1.75, -1.75, -5.25)] == \
        [28.5, 49.5, 67.425, 82.274]
    assert_follow({"square": SQUARE}, tmp_path)


# Ten roads a netconvert run.
@pytest.mark.parametrize("first", range(0, 400, 10))
def test_the_lanes_of_polygon_roads_follow_them_round(first, tmp_path):
    assert_follow({seed: polygon(seed) for seed in range(first, first + 10)}, tmp_path)
