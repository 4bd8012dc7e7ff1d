"""Roads whose two ends meet one junction, and road ends a file links that lie apart, in the
SUMO export as netconvert builds it; and a table of generated networks, every seed of
LOOP_SEEDS as it comes, each junction with a loop road between two of its arms and a short
piece across its middle between two of its connecting roads.

A converter's crossroads may hold ordinary roads among its connecting roads, each running from
a connecting road on into the junction again, crossing one another (USA_Lanker's junction
11530): the junction's node took every end of them in, its outline lay over them, and
netconvert built their lanes 0.2 m long, or drew them on across the junction and back (lane/51/0,
33.8 m, built 58.9 m with a 27 m jump back). Such a road is now taken into the junction as its
connecting roads are, each movement through it a connection running along its lanes, and
named. A loop between two arms of one junction (loop_road_at_one_junction.py) and the
cloverleaf's road 29 keep their edges, at their length.

A file's road link between ends that lie apart (the reader reads it as it stands) put both
ends on one node: wrong_contact_loop's 6 m road started and ended at one node (netconvert
built a 0.2 m edge, an internal lane 2.35 m backwards, and the warnings said the road starts
and ends at one node), bgl__end_to_end's two 10 m roads linked end to end 20 m apart were
built 0.1 m. The ends are now two nodes, every lane at its length.

Every lane is measured as netconvert builds it (its pieces and the internal lanes between
them) against the map lane: none longer by more than 5 % and 3 m, none as much shorter unless
a sentence of sumo_warnings() names it with what it loses, within a metre.
"""

from __future__ import annotations

import concurrent.futures
import math
import multiprocessing
import pathlib
import re

import pytest

import generated_networks
from consumers import read_xml
from korvane import read_opendrive
from test_read_opendrive_corpus import REPRO, shared_folder
from test_sumo_joint_outlines import exported
from test_sumo_lanes_built_whole import plan_length, points_of, repro_script_map
from test_sumo_lanes_in_outlines import lanes_built_off

WIDE = shared_folder("KORVANE_OPENDRIVE_WIDE", "shared", "corpus", "wide")
LANKER = "public/commonroad__reference_xodr_files__USA_Lanker-1_17_T-1.xodr"
TAKEN_IN = re.compile(r"(road/\S+) into (\S+?)(?: \(([^)]*)\))?(?:;|$)")


def shared_map(relative: str):
    if relative.endswith(".py"):
        pytest.importorskip("carla")  # the script's own check reads the export with it
        return repro_script_map(relative[len("generated/"):-len(".py")])
    root, _, rest = relative.partition("/")
    folder = WIDE if root == "wide" else REPRO
    path = None if folder is None else folder / (rest if root == "wide" else relative)
    if path is None or not path.exists():
        pytest.skip(f"{relative} is not beside the checkout (../shared)")
    return read_opendrive(path)


def said_built(row, warnings) -> bool:
    """Whether a sentence names the lane of a row (lane, map m, built m, ...) with what it is
    built to: a figure in brackets after it within a metre of the built length or of how far
    off that is."""
    lane, whole, got = row[:3]
    for w in warnings:
        for figures in re.findall(rf"{re.escape(lane)} \(([^)]*)\)", w):
            if any(abs(float(f) - value) <= 1.0 for f in re.findall(r"\d+(?:\.\d+)?", figures)
                   for value in (got, abs(got - whole))):
                return True
    return False


def taken_in(warnings) -> dict[str, tuple[str, list[str]]]:
    """Each road the sentence says a junction's node takes in: its node and the lanes the
    connections carry."""
    out = {}
    for w in warnings:
        if " taken into the junction as its connecting roads are" in w:
            for road, node, lanes in TAKEN_IN.findall(w.rsplit(" at their length: ", 1)[1]):
                out[road] = (node, lanes.split(", ") if lanes else [])
    return out


def internal_lanes(directory: pathlib.Path, prefix: str) -> list[list[tuple[float, ...]]]:
    net = read_xml(directory / f"{prefix}.net.xml")
    return [points_of(lane.get("shape")) for edge in net.iter("edge")
            if edge.get("function") == "internal" for lane in edge.iter("lane")]


def near(line, p) -> float:
    """How far the point lies from the polyline, in plan."""
    best = math.inf
    for a, b in zip(line, line[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = dx * dx + dy * dy
        t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length)) if length else 0
        best = min(best, math.dist(p[:2], (a[0] + t * dx, a[1] + t * dy)))
    return best


def middle(line):
    half, walked = plan_length(line) / 2, 0.0
    for a, b in zip(line, line[1:]):
        step = math.dist(a[:2], b[:2])
        if step > 0 and walked + step >= half:
            t = (half - walked) / step
            return (a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]))
        walked += step
    return line[0][:2]


# Each map; the roads its junctions' nodes take in, and the node that takes them; the roads
# that start and end at one node, cut in two (a loop both of whose ends meet one junction); and
# the road ends (road, end) a file links to ends they do not meet, each on a node of its own.
CASES = {
    f"wide/{LANKER}": {"taken_in": ["road/24", "road/25", "road/37", "road/38", "road/43",
                                    "road/47", "road/48", "road/49", "road/51"],
                       "node": "j_11530"},
    "generated/loop_road_at_one_junction.py": {"one_node": ["road/loop"]},
    # Road 29 (51 m) runs from road 28's end, joined to it directly, back into junction 365,
    # lying inside its outline: taken in, every movement through it carried.
    "conversions/cloverleaf_road29.xodr": {"taken_in": ["road/29"], "node": "j_365"},
    # Public towns whose junctions' nodes take no road in: roads between two junctions, their
    # ends reaching each other only over another junction's node, stay edges (taken in once:
    # road 31 of Town07, roads 110 and 114 of town03, dropped from SUMO with their movements).
    "wide/geomlib/Town07.xodr": {},
    "wide/public/commonroad__reference_xodr_files__town03_right_width_coefficient.xodr": {},
    "contradictions/wrong_contact_loop.xodr": {"apart": [("107", "start"), ("154", "start")]},
    "wide/fresh9/bgl__end_to_end.xodr": {"apart": [("1", "end"), ("2", "end")]},
}


@pytest.mark.parametrize("relative", list(CASES))
def test_roads_at_one_junction_and_ends_apart_are_built_at_length(relative, tmp_path):
    m = shared_map(relative)
    prefix = exported(m, tmp_path)
    longer, unnamed = lanes_built_off(m, tmp_path, prefix)
    assert (longer, unnamed) == ([], [])
    warnings = m.sumo_warnings()
    one_node = [w.split(" ", 1)[0] for w in warnings if "starts and ends at one node" in w]
    assert one_node == CASES[relative].get("one_node", [])
    # The roads taken in: no edge of theirs, and each lane the connections carry runs along an
    # internal lane netconvert builds, its middle within a metre of one.
    inner = taken_in(warnings)
    assert sorted(inner) == CASES[relative].get("taken_in", [])
    written = {lane.rsplit("/", 1)[0] for lane, _ in m.sumo_lane_ids()}
    assert not written & {"lane/" + road[len("road/"):] for road in inner}
    paths = internal_lanes(tmp_path, prefix)
    for road, (node, lanes) in inner.items():
        assert node.startswith(CASES[relative]["node"]) and lanes, road
        for lane in lanes:
            at = middle(m.lane_centerline(lane))
            assert min(near(path, at) for path in paths) < 1.0, lane
    # Road ends linked apart stand on nodes of their own, where the roads end.
    nodes = {n.get("id"): (float(n.get("x")), float(n.get("y")))
             for n in read_xml(tmp_path / f"{prefix}.nod.xml").iter("node")}
    edges = list(read_xml(tmp_path / f"{prefix}.edg.xml").iter("edge"))
    apart = CASES[relative].get("apart", [])
    ends = {}
    for road, end in apart:
        line = m.lane_centerline(f"lane/{road}/0")
        point = line[0] if end == "start" else line[-1]
        forward = next(e for e in edges if e.get("id") == f"{road}.fwd")
        node = forward.get("from" if end == "start" else "to")
        assert math.dist(nodes[node], point[:2]) < 2.0, (road, end, node)
        ends[(road, end)] = node
    assert len(set(ends.values())) == len(apart)


def _loop_case(seed: int, directory: pathlib.Path):
    """One generated network with a loop road and a short piece at every junction, through
    netconvert: its lanes built longer that no sentence names, and those built short that no
    sentence names with what they lose."""
    m, _ = generated_networks.loop_network(seed)
    directory.mkdir()
    prefix = exported(m, directory)
    longer, unnamed = lanes_built_off(m, directory, prefix)
    warnings = m.sumo_warnings() if longer else []
    return [row for row in longer if not said_built(row, warnings)], unnamed


@pytest.fixture(scope="module")
def loop_table(tmp_path_factory):
    """Every seed of LOOP_SEEDS as it comes, two at a time, each in a process of its own."""
    root = tmp_path_factory.mktemp("loops")
    with concurrent.futures.ProcessPoolExecutor(
            2, mp_context=multiprocessing.get_context("fork")) as pool:
        found = pool.map(_loop_case, generated_networks.LOOP_SEEDS,
                         [root / str(seed) for seed in generated_networks.LOOP_SEEDS])
        return dict(zip(generated_networks.LOOP_SEEDS, found))


def test_generated_roads_at_one_junction_are_built_at_length_or_named_short(loop_table):
    # Loops between two arms of a junction and short pieces across its middle between two of
    # its connecting roads: no lane built short unnamed.
    unnamed = {seed: rows for seed, (_, rows) in loop_table.items() if rows}
    assert not unnamed, unnamed


@pytest.mark.xfail(strict=True, reason="seed 3's short piece whose far end the map leaves a "
                   "dead end (lane/short0/1, 2.2 m) lies inside its junction's outline and "
                   "netconvert draws it on to the outline, 5.8 m, unnamed: it builds other lanes "
                   "lying so as stubs, and the export cannot yet tell which it draws on")
def test_generated_roads_at_one_junction_are_built_no_longer_or_named(loop_table):
    longer = {seed: rows for seed, (rows, _) in loop_table.items() if rows}
    assert not longer, longer
