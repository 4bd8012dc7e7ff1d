"""Polyline roads whose lanes pass over or close beside a node they start or end at, in the
SUMO export. netconvert ends a lane where its line crosses the border it draws for the lane's
end node, and starts it where the line last crosses its start node's, wherever along the lane
that is; at a node where traffic goes on, that border is the edge's own end drawn on past its
sides by its width. A road whose end comes back beside its start was built a fraction of its
length, with no word anywhere, and on a road of several lanes a direction any one of them may
be the lane that passes. The export cuts such an edge between the pass and the node, so that
netconvert builds every lane of the map, its pieces and the lanes between them taken together,
at the map lane's length; sumo_warnings() names each road so cut. Roads the winding rule cuts
into pieces are held to the same, their cuts placed on each lane where that lane is, not on
another turn of a road that passes over itself.
"""

from __future__ import annotations

import ast
import math
import pathlib
import random

import pytest

import korvane
from consumers import netconvert_config, read_xml
from korvane import Lane, Map
from test_read_opendrive_corpus import REPRO

LANES = {
    "backward": lambda: [Lane(3.0, "backward")],
    "forward": lambda: [Lane(3.25)],
    "two_way": lambda: [Lane(3.5, "forward"), Lane(3.5, "backward")],
    "two_forward": lambda: [Lane(3.5), Lane(3.5), Lane(3.5, "backward")],
}


def polyline(seed: int) -> list[tuple[float, float, float]]:
    """2 to 40 points 0.8 to 30 m apart from the origin (polyline_from)."""
    rng = random.Random(seed)
    count = rng.randint(2, 40)
    return polyline_from(rng, count, (0.0, 0.0, 0.0), rng.uniform(-math.pi, math.pi))


def polyline_from(rng, count: int, start, heading: float) -> list[tuple[float, float, float]]:
    """`count` points 0.8 to 30 m apart from `start`, the first leg along `heading`; mostly
    turning one way by up to 1.2 rad at a point, never more than a corner between its
    neighbours can be rounded in."""
    x, y, z = start
    points = [start]
    sign = rng.choice([-1, 1])
    steps = [rng.uniform(0.8, 30) for _ in range(count - 1)]
    for i, step in enumerate(steps):
        if i:
            most = min(1.2, 2 * math.atan(min(steps[i - 1], step) / 2 / 8.0))
            heading += rng.uniform(-0.4 * most, most) * sign
        x, y = x + step * math.cos(heading), y + step * math.sin(heading)
        points.append((round(x, 3), round(y, 3), z))
    return points


def repro_points() -> list[tuple[float, float, float]]:
    """The points of ../shared/repro/generated/road_back_past_its_start.py."""
    if REPRO is None:
        pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    script = (REPRO / "generated" / "road_back_past_its_start.py").read_text(encoding="utf-8")
    return next(ast.literal_eval(node.value) for node in ast.walk(ast.parse(script))
                if isinstance(node, ast.Assign) and getattr(node.targets[0], "id", "") == "points")


def built_lane_lengths(directory: pathlib.Path, prefix: str) -> dict[str, float]:
    """Each SUMO lane named on its edge's first piece, as netconvert built it, measured along
    its shape: its own, then each later piece's lane at the same index and the internal lanes
    between them. (netconvert gives all lanes of an edge one `length`, their mean.)"""
    net = read_xml(directory / f"{prefix}.net.xml")
    length = {lane.get("id"): plan_length(points_of(lane.get("shape")))
              for lane in net.iter("lane")}
    via = {(c.get("from"), c.get("fromLane"), c.get("to")): c.get("via")
           for c in net.iter("connection")}
    out = {}
    for lane in length:
        edge, index = lane.rsplit("_", 1)
        if lane.startswith(":") or ".p" in edge:
            continue
        total, before, k = length[lane], edge, 1
        while f"{edge}.p{k}_{index}" in length:
            after = f"{edge}.p{k}"
            inside = via.get((before, index, after))
            while inside:
                total += length[inside]
                inside = via.get((*inside.rsplit("_", 1), after))
            total += length[f"{after}_{index}"]
            before, k = after, k + 1
        out[lane] = total
    return out


def points_of(shape: str) -> list[tuple[float, ...]]:
    return [tuple(map(float, p.split(","))) for p in shape.split()]


def turned(points) -> float:
    """How far a line turns from its first step to its last, radians anticlockwise: the turns
    between its steps of a millimetre or more added up."""
    headings = [math.atan2(b[1] - a[1], b[0] - a[0]) for a, b in zip(points, points[1:])
                if math.dist(a[:2], b[:2]) >= 1e-3]
    return sum(math.remainder(h1 - h0, math.tau) for h0, h1 in zip(headings, headings[1:]))


def plan_length(points) -> float:
    return sum(math.dist(a[:2], b[:2]) for a, b in zip(points, points[1:]))


def repro_script_map(name: str) -> Map:
    """The map ../shared/repro/generated/NAME.py builds: the script's lines before it
    validates the map."""
    if REPRO is None:
        pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    path = REPRO / "generated" / f"{name}.py"
    script = path.read_text(encoding="utf-8")
    scope: dict = {"__file__": str(path)}  # a script may read the data beside it
    exec(compile(script[:script.index("m.validate()")], name, "exec"), scope)
    return scope["m"]


def one_road(lanes, points) -> Map:
    m = Map(name="passing")
    m.add_road(lanes, points=points, name="a")
    return m


# A loop whose end comes back beside its start.
LOOP = [(0.0, 0.0, 0.0), (0.0, -40.0, 0.0), (15.0, -60.0, 0.0), (40.0, -60.0, 0.0),
        (50.0, -40.0, 0.0), (45.0, -10.0, 0.0)]

# Each road: how its map is made, and every edge it is written as in pieces, with its pieces,
# and whether the road is named as one that winds (else as one that passes a node of its own).
CASES = {
    # The repro: its one lane passes 1.4 m from its end node just after it begins; its 231 m
    # lane was built 4 m long.
    "road_back_past_its_start": (lambda: one_road(LANES["backward"](), repro_points()),
                                 {"a.bwd": 2}, False),
    # Lanes that pass 0.2 to 6 m from a node of their own, built 1 to 95 m long of 190 to
    # 400 m.
    "seed 99": (lambda: one_road(LANES["two_way"](), polyline(99)), {"a.bwd": 2}, False),
    "seed 184": (lambda: one_road(LANES["two_way"](), polyline(184)),
                 {"a.fwd": 2, "a.bwd": 2}, False),
    "seed 340": (lambda: one_road(LANES["two_way"](), polyline(340)), {"a.fwd": 2}, False),
    "seed 354": (lambda: one_road(LANES["backward"](), polyline(354)), {"a.bwd": 2}, False),
    "seed 675": (lambda: one_road(LANES["forward"](), polyline(675)), {"a.fwd": 2}, False),
    "seed 753": (lambda: one_road(LANES["two_way"](), polyline(753)), {"a.bwd": 2}, False),
    "seed 891": (lambda: one_road(LANES["forward"](), polyline(891)), {"a.fwd": 2}, False),
    "seed 3737": (lambda: one_road(LANES["two_way"](), polyline(3737)), {"a.bwd": 2}, False),
    # Roads the winding rule cuts into 4 or 5 pieces, two lanes a way: the pieces of the lane
    # the edge's line is not drawn on were placed on other turns, written 24 % too long (a
    # 636 m lane as 793 m) and built 6 % short.
    "seed 424": (lambda: one_road(LANES["two_forward"](), polyline(424)),
                 {"a.fwd": 5, "a.bwd": 5}, True),
    "seed 681": (lambda: one_road(LANES["two_forward"](), polyline(681)),
                 {"a.fwd": 4, "a.bwd": 4}, True),
    "seed 935": (lambda: one_road(LANES["two_forward"](), polyline(935)),
                 {"a.fwd": 4, "a.bwd": 4}, True),
    "seed 1659": (lambda: one_road(LANES["two_forward"](), polyline(1659)),
                  {"a.fwd": 4, "a.bwd": 4}, True),
    "seed 1789": (lambda: one_road(LANES["two_forward"](), polyline(1789)),
                  {"a.fwd": 4, "a.bwd": 4}, True),
    # Four lanes back on a road whose end comes back 5.8 m beside its start: the edge was not
    # cut, and three of its lanes were built 0.2 to 7.8 m long of 162 to 209 m.
    "multi_lane_loop": (lambda: repro_script_map("multi_lane_loop"), {"r.bwd": 2}, False),
    # A lane forward and three back: the forward edge was cut, the backward one not, and its
    # 228 m lane built 24 m long.
    "two_way_one_edge_cut": (lambda: repro_script_map("two_way_one_edge_cut"),
                             {"r.fwd": 2, "r.bwd": 2}, False),
    # Four lanes forward and two back, winding round over itself: the half-turn pieces of the
    # backward edge pass their joints, and its lanes were built a third short. Each joint's
    # node is a strip across its pieces, which the forward edge's third piece no longer passes.
    "winding_backward_lanes": (lambda: repro_script_map("winding_backward_lanes"),
                               {"r.fwd": 3, "r.bwd": 4}, True),
    # Four lanes back, the end 12 m beside the start: only the lane farthest from the road's
    # line passes the start node (it was built 9 m long of 122 m).
    "outermost of four lanes back": (
        lambda: one_road([Lane(3.0, "backward") for _ in range(4)],
                         LOOP + [(30.0, -3.0, 0.0), (10.0, -6.0, 0.0)]), {"a.bwd": 2}, False),
    # A lane forward and three back, the end turning in beside the start: the two backward
    # lanes nearest the start pass its node (built 9 and 12 m long of 158 and 142 m).
    "two of three lanes back": (
        lambda: one_road([Lane(3.0)] + [Lane(3.0, "backward") for _ in range(3)],
                         LOOP + [(30.0, -2.0, 0.0), (10.0, -2.0, 0.0), (4.0, -8.0, 0.0)]),
        {"a.bwd": 2}, False),
}


@pytest.mark.parametrize("case", list(CASES))
def test_netconvert_builds_every_lane_at_its_length(case, tmp_path):
    make, pieces, winds = CASES[case]
    m = make()
    m.validate()
    prefix = m.export_sumo(tmp_path)
    run = netconvert_config(tmp_path, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    built = built_lane_lengths(tmp_path, prefix)
    for lane, sumo in m.sumo_lane_ids():
        whole = plan_length(m.lane_centerline(lane))
        assert built[sumo] == pytest.approx(whole, rel=0.05, abs=3.0), (lane, sumo)
    # Each edge cut is written in pieces named after it, and the road is named with them.
    written = [e.get("id") for e in read_xml(tmp_path / f"{prefix}.edg.xml").iter("edge")]
    assert {e.split(".p")[0] for e in written if ".p" in e} == set(pieces)
    for edge, count in pieces.items():
        assert [e for e in written if e == edge or e.startswith(edge + ".p")] == (
            [edge] + [f"{edge}.p{k}" for k in range(1, count)])
    # Each piece's lanes turn through what its edge line turns through, to within the chords
    # their samples take: every lane is cut where it has turned as far as the edge has, across
    # the edge where the edge is cut.
    for edge in read_xml(tmp_path / f"{prefix}.edg.xml").iter("edge"):
        turn = turned(points_of(edge.get("shape")))
        for lane in edge.iter("lane"):
            assert turned(points_of(lane.get("shape"))) == pytest.approx(turn, abs=0.25), (
                edge.get("id"), lane.get("index"))
    road = m.road_ids()[0]
    said = [w for w in m.sumo_warnings() if w.startswith(f"{road} ")
            and "passes over or close beside a node" in w or "winds round over itself" in w]
    kind = "winds round over itself" if winds else "passes over or close beside a node"
    assert len(said) == 1 and said[0].startswith(f"{road} {kind}"), said
    for edge, count in pieces.items():
        listed = ", ".join([edge] + [f"{edge}.p{k}" for k in range(1, count)])
        assert f"{edge} into {listed}" in said[0]


def test_a_road_cut_beside_its_own_node_is_named_with_its_pieces(tmp_path):
    m = Map(name="passing")
    m.add_road(LANES["backward"](), points=repro_points(), name="a")
    assert [w for w in m.sumo_warnings() if "SUMO edge" in w or "netconvert would" in w] == [
        "road/a passes over or close beside a node it starts or ends at, where netconvert "
        "would cut its lanes short: whatever the curve lateral acceleration, its edge is cut "
        "between where it passes the node and the node, each piece written as an edge of its "
        "own, the first keeping the edge's id and the others named \"<edge>.p1\", \"<edge>.p2\" "
        "and so on: a.bwd into a.bwd, a.bwd.p1. sumo_lane_ids() names each of its lanes on the "
        "first piece of its edge, where its traffic enters, and the later pieces carry it at "
        "the same index"]
    assert m.sumo_lane_ids() == [("lane/a/0", "a.bwd_0")]
    # Whatever the acceleration; a two-way road's two edges are named in one sentence.
    prefix = m.export_sumo(tmp_path, curve_lateral_acceleration=2.0)
    assert "a.bwd.p1" in [e.get("id") for e in read_xml(tmp_path / f"{prefix}.edg.xml").iter("edge")]
    two_way = Map(name="passing")
    two_way.add_road(LANES["two_way"](), points=polyline(354), name="a")
    said = [w for w in two_way.sumo_warnings() if "netconvert would" in w]
    assert len(said) == 1 and "its edges are cut between where they pass the node" in said[0]
    for method, words in ((korvane.Map.export_sumo, "any one of whose lanes goes 2 m or more "
                           "from the outline netconvert draws for a node it starts or ends at "
                           "and comes back to pass over or within 0.2 m of it"),
                          (korvane.Map.export_sumo, "the edge's own end drawn on past either "
                           "side by the edge's width"),
                          (korvane.Map.sumo_warnings, "one any lane of which passes over or "
                           "close beside a node it starts or ends at")):
        assert words in " ".join(method.__doc__.split()), method.__name__
