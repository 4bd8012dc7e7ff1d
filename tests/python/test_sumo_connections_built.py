"""The connections netconvert builds from the SUMO export, judged against the map's own
movements: netconvert joins an edge that arrives at a node with no connection of its own to the
edges leaving there, unless a `delete` row forbids it, and it takes an edge and the one leaving
back beside it for a turnaround (which the configuration leaves out) only where the two join
the same nodes, so the last piece of an edge cut short of a dead end was joined back into the
edge leaving it, through an internal lane tens of metres out and back. And the internal lanes
it builds from the connections' shapes, or draws itself for a movement joined straight, never
spike out and back."""

from __future__ import annotations

import math
import pathlib
import re

import pytest
import sumolib

import generated_networks
import korvane
from consumers import netconvert_config, read_xml
from lane_turns import MOST_TURN, turn_back
from test_read_opendrive_corpus import FOLDER, REPRO
from test_sumo_lanes_built_whole import points_of, repro_script_map


def built(m: korvane.Map, directory: pathlib.Path) -> str:
    prefix = m.export_sumo(directory)
    run = netconvert_config(directory, f"{prefix}.netccfg", validate=False)
    assert run.returncode == 0, run.output
    return prefix


def movements(m: korvane.Map) -> set[tuple[str, str]]:
    """The map's movements as pairs of SUMO lanes: from a written lane over the lanes that are
    not written (a junction's, a road's too short for an edge) to a written lane."""
    ids = dict(m.sumo_lane_ids())
    onward: dict[str, list[str]] = {}
    for a, b in m.connections():
        onward.setdefault(a, []).append(b)
    found = set()
    for start in ids:
        stack, seen = list(onward.get(start, [])), set()
        while stack:
            lane = stack.pop()
            if lane in seen:
                continue
            seen.add(lane)
            if lane in ids:
                found.add((ids[start], ids[lane]))
            else:
                stack.extend(onward.get(lane, []))
    return found


def connections_the_map_lacks(m: korvane.Map, directory: pathlib.Path, prefix: str) -> list[str]:
    """The connections between two edges netconvert built that are neither a movement of the
    map nor the join of two pieces of one edge (a lane named by its edge's first piece)."""
    held = movements(m)
    whole = lambda edge: re.sub(r"\.p\d+$", "", edge)  # noqa: E731
    found = []
    for c in read_xml(directory / f"{prefix}.net.xml").iter("connection"):
        start, end = c.get("from"), c.get("to")
        if start.startswith(":") or end.startswith(":") or whole(start) == whole(end):
            continue
        pair = (f"{whole(start)}_{c.get('fromLane')}", f"{end}_{c.get('toLane')}")
        if pair not in held:
            found.append(f"{start}_{c.get('fromLane')} -> {end}_{c.get('toLane')}")
    return found


def test_the_dead_end_beside_a_cut_road_has_no_connection(tmp_path):
    # ../shared/repro/generated/dead_end_turnaround.py: road a (12 m, five lanes) is cut beside
    # junction j; its start is a dead end, where a.bwd's last piece arrives and a.fwd leaves.
    m = repro_script_map("dead_end_turnaround")
    prefix = built(m, tmp_path)
    net = sumolib.net.readNet(str(tmp_path / f"{prefix}.net.xml"), withInternal=True)
    assert "a.bwd.p1" in {e.getID() for e in net.getEdges()}
    assert [f"{c.getFrom().getID()} -> {c.getTo().getID()}"
            for c in net.getNode("n_a_start").getConnections()] == []
    assert connections_the_map_lacks(m, tmp_path, prefix) == []


# Maps where an edge arrives at a dead end as the last piece of a cut edge, or where the
# edges at a dead end do not lie back to back.
LACKING = [("repro", "contradictions/lanes_fold_on_tight_arc.xodr"),
           ("corpus", "esmini__EnvironmentSimulator__Unittest__xodr__pitch_by_super_elevation.xodr"),
           ("corpus", "esmini__EnvironmentSimulator__Unittest__xodr__lane_offset_intersection.xodr")]


def shared_map(folder: str, name: str) -> korvane.Map:
    """The map read from a file of ../shared/repro ("repro") or ../shared/corpus ("corpus")."""
    root = REPRO if folder == "repro" else FOLDER
    if root is None or not (root / name).is_file():
        pytest.skip(f"{name} is not beside the checkout (../shared)")
    return korvane.read_opendrive(root / name)


@pytest.mark.parametrize("folder,name", LACKING, ids=[n for _, n in LACKING])
def test_netconvert_adds_no_connection_the_map_lacks(folder, name, tmp_path):
    m = shared_map(folder, name)
    prefix = built(m, tmp_path)
    assert connections_the_map_lacks(m, tmp_path, prefix) == []


def internal_lanes_spiking(directory: pathlib.Path, prefix: str) -> list:
    """The internal lanes netconvert builds that turn by more than 120° between two steps of
    10 cm or more (netconvert writes its shapes to the centimetre, so a turn between shorter
    steps may be its rounding)."""
    net = read_xml(directory / f"{prefix}.net.xml")
    return [(lane.get("id"), round(turn_back(points_of(lane.get("shape")), 0.1)))
            for edge in net.iter("edge") if edge.get("function") == "internal"
            for lane in edge.iter("lane")
            if turn_back(points_of(lane.get("shape")), 0.1) > MOST_TURN]


def edge_lanes_turning_back(directory: pathlib.Path, prefix: str) -> list:
    """The lanes of the edges netconvert builds (internal lanes and walking areas aside) that
    turn by more than 120° between two steps of 10 cm or more."""
    net = read_xml(directory / f"{prefix}.net.xml")
    return [(lane.get("id"), round(turn_back(points_of(lane.get("shape")), 0.1)))
            for edge in net.iter("edge") if edge.get("function") not in ("internal", "walkingarea")
            for lane in edge.iter("lane")
            if turn_back(points_of(lane.get("shape")), 0.1) > MOST_TURN]


# DEU_Muehlhausen: junction road 42's last plan-view piece (17 cm) heads back, laying its lane
# 3.5 m across on the road's other side. digitaf: two roads of the file lie side by side
# through a junction, one's lane linked from its end to the start of the other's, 9 m back
# beside it (and a lane beside a U-turn's start 3 m ahead, heading back).
SPIKING = [("corpus", "commonroad__reference_xodr_files__DEU_Muehlhausen-2_2_T-1.xodr"),
           ("repro", "foreign/digitaf.xodr")]


@pytest.mark.parametrize("folder,name", SPIKING, ids=[n for _, n in SPIKING])
def test_no_internal_lane_spikes_out_and_back(folder, name, tmp_path):
    m = shared_map(folder, name)
    prefix = built(m, tmp_path)
    assert internal_lanes_spiking(tmp_path, prefix) == []
    assert connections_the_map_lacks(m, tmp_path, prefix) == []
    # digitaf: lanes that curl round behind a plan-view joint tighter than they lie from the
    # reference line (w1425981246_0, w731114325_0) are written without their fold
    assert edge_lanes_turning_back(tmp_path, prefix) == []


def test_lanes_built_short_by_their_fold_are_named():
    # digitaf lane/w645264583_0/0 (19.9 m) curls 3.6 m round behind a tight joint as the file
    # has it; the fold is left out and the lane named with what it loses
    m = shared_map("repro", "foreign/digitaf.xodr")
    sentence = next(w for w in m.sumo_warnings() if "leaves the fold out" in w)
    named = dict(re.findall(r"(lane/\S+) \(([0-9.]+) m of [0-9.]+ m\)", sentence))
    assert float(named["lane/w645264583_0/0"]) == pytest.approx(3.6, abs=0.15)


def _to_line(p, line) -> float:
    """How far point p lies from the polyline in plan."""
    best = math.inf
    for a, b in zip(line, line[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        square = dx * dx + dy * dy
        t = 0.0 if square == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy)
                                                 / square))
        best = min(best, math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy))
    return best


def shapes_off_their_ways(m: korvane.Map, directory: pathlib.Path, prefix: str,
                          most: float) -> list:
    """The connections of the export whose shape leaves a point of the map's way (the lanes
    not written that the movement runs along, its connecting roads') more than `most` metres
    off: (connection, metres), the way nearest the shape where the map has several."""
    ids = dict(m.sumo_lane_ids())
    lane_of = {sumo: lane for lane, sumo in ids.items()}
    onward: dict[str, list[str]] = {}
    for a, b in m.connections():
        onward.setdefault(a, []).append(b)
    lines: dict[str, list] = {}
    found = []
    for c in read_xml(directory / f"{prefix}.con.xml").iter("connection"):
        if not c.get("shape"):
            continue
        start = lane_of[f"{re.sub(r'[.]p[0-9]+$', '', c.get('from'))}_{c.get('fromLane')}"]
        target = lane_of[f"{c.get('to')}_{c.get('toLane')}"]
        shape = points_of(c.get("shape"))
        ways, stack = [], [(start, [])]
        while stack:
            lane, way = stack.pop()
            for after in onward.get(lane, []):
                if after == target:
                    ways.append(way)
                elif after not in ids and after not in way:
                    stack.append((after, way + [after]))
        off = math.inf
        for way in [w for w in ways if w]:
            for lane in way:
                if lane not in lines:
                    lines[lane] = m.lane_centerline(lane)
            off = min(off, max(_to_line(p, shape) for lane in way for p in lines[lane]))
        if off != math.inf and off > most:
            found.append((f"{c.get('from')}_{c.get('fromLane')} -> {c.get('to')}_"
                          f"{c.get('toLane')}", round(off, 2)))
    return found


@pytest.mark.parametrize("seed", range(40))
def test_connection_shapes_follow_their_ways_in_generated_networks(seed, tmp_path):
    # Every seed as it comes: the shape of each movement through a junction runs along the
    # map's connecting road, its turns kept (merged only where they lie within centimetres of
    # one another), never cutting across the corner it turns.
    m, _ = generated_networks.network(seed)
    prefix = m.export_sumo(tmp_path)
    assert shapes_off_their_ways(m, tmp_path, prefix, 0.5) == []
