"""Nodes of the SUMO export that stand for no junction, and the connections' shapes at every
node, as netconvert builds them.

Left to draw such a node itself (a joint between two roads or two lane sections, a dead end,
the node between two pieces of an edge), netconvert drew it from its edges' lines drawn on
until they clear one another: where a lane section adds a lane, that reached about 4 m along
the road and every lane was built about 4 m short, and short roads were built as slivers. Each
such node now carries its own outline, a strip across its mouths. And where a junction's
outline crosses a lane before its end, netconvert ends the lane there: a connection's shape
that began at the lane's end had its internal lane step back to it. Each connection's shape now
begins where netconvert ends its incoming lane and ends where it starts the outgoing one.

Every lane is measured along what SUMO builds (its pieces and the internal lanes between them,
built_lane_lengths) against the map lane's centre line: within 5 % and 3 m, on the repro maps,
the short roads of a town, and a table of generated networks (joint_networks.py: every seed of
a range as it comes). On the networks of generated_networks.py, whose wide arms overlap at
their junctions, the outlines, connection shapes and internal lanes are held to the same.
"""

from __future__ import annotations

import math
import pathlib

import pytest

import generated_networks
import joint_networks
from consumers import netconvert_config, read_xml
from korvane import Alignment, Lane, Map, read_opendrive
from lane_turns import MOST_TURN, turn_back
from test_read_opendrive_corpus import REPRO, corpus_folder
from test_sumo_lanes_built_whole import built_lane_lengths, plan_length, points_of

SEEDS = range(60)
BATCH = 30
APART = 2000.0  # metres between the networks of a batch


def lanes_off(m: Map, directory: pathlib.Path, prefix: str, lanes=None) -> list:
    """The map lanes (all, or those named) that netconvert builds more than 5 % and 3 m off
    their length, with their lengths."""
    built = built_lane_lengths(directory, prefix)
    off = []
    for lane, sumo in m.sumo_lane_ids():
        if lanes is not None and lane not in lanes:
            continue
        whole = plan_length(m.lane_centerline(lane))
        if not built.get(sumo, -math.inf) == pytest.approx(whole, rel=0.05, abs=3.0):
            off.append((lane, round(whole, 2), built.get(sumo)))
    return off


def exported(m: Map, directory: pathlib.Path) -> str:
    prefix = m.export_sumo(directory)
    run = netconvert_config(directory, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    return prefix


def lane_added_at_section() -> Map:
    """../shared/repro/conversions/lane_added_at_section.xodr made through the API: a 120 m
    arc (curvature 0.004) of a 3.5 m lane each way, its second cross-section, from 70 m, a
    3.25 m lane more on the right."""
    m = Map(name="lane_added")
    line = Alignment((0.0, 0.0, 0.0), heading=0.3)
    line.arc(120.0, 0.004)
    m.add_road([Lane(3.5), Lane(3.5, "backward")], alignment=line, name="r1",
               cross_sections=[(70.0, [Lane(3.5), Lane(3.25), Lane(3.5, "backward")])])
    return m


def repro_file(relative: str) -> Map:
    if REPRO is None:
        pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    return read_opendrive(REPRO / relative)


MAPS = {
    "lane added at a section": lane_added_at_section,
    "lane_added_at_section.xodr": lambda: repro_file("conversions/lane_added_at_section.xodr"),
}


@pytest.mark.parametrize("case", list(MAPS))
def test_a_joint_between_lane_sections_leaves_every_lane_whole(case, tmp_path):
    m = MAPS[case]()
    prefix = exported(m, tmp_path)
    assert lanes_off(m, tmp_path, prefix) == []
    # The node between the sections is a strip across its mouths, 10 cm deep along the road
    # (each section's strip taken together: a millimetre or two more where their sides meet).
    (joint,) = [n for n in read_xml(tmp_path / f"{prefix}.nod.xml").iter("node")
                if n.get("id").endswith("_s1")]
    ring = points_of(joint.get("shape"))
    area = abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(ring, ring[1:] + ring[:1]))) / 2
    assert area == pytest.approx(0.1 * (3.5 + 3.5 + 3.25), rel=0.06)


def short_piece_beside_junction() -> Map:
    """The map ../shared/repro/generated/short_piece_beside_junction.py builds, its pairs of arms
    that `connect` refuses (judged on a map of the two roads alone) left out."""
    if REPRO is None:
        pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    script = (REPRO / "generated" / "short_piece_beside_junction.py").read_text(encoding="utf-8")
    scope: dict = {}
    exec(compile(script[:script.index("m = Map(")], "short_piece_beside_junction", "exec"), scope)
    roads = scope["roads"]
    arms = {0: [], 1: []}
    for i, (_, _, a, b) in enumerate(roads):
        for end in (a, b):
            if end:
                arms[end[0]].append((i, end[1]))

    def built(pairs, name):
        m = Map(name=name)
        handles = {i: m.add_road(lanes, points=points, name=f"r{i}")
                   for i, (lanes, points, _, _) in enumerate(roads)
                   if name == "r1min" or i in {x[0] for _, x, _ in pairs} | {y[0] for _, _, y in pairs}}
        junctions = {k: m.add_junction(f"j{k}") for k in sorted({k for k, _, _ in pairs})}
        for k, x, y in pairs:
            m.connect(handles[x[0]], handles[y[0]], junction=junctions[k], ends=(x[1], y[1]))
        return m

    kept = []
    for k, at in arms.items():
        for x in range(len(at)):
            for y in range(x + 1, len(at)):
                try:
                    built([(k, at[x], at[y])], "pair").validate()
                except ValueError:
                    continue
                kept.append((k, at[x], at[y]))
    m = built(kept, "r1min")
    m.validate()
    return m


def test_a_piece_beside_a_junction_is_built_whole(tmp_path):
    # Five roads and two junctions joined by `connect`: road r1's backward edge was cut 1.17 m
    # before junction j1, and netconvert built that piece's outer lane 21.6 m long, on into the
    # junction.
    m = short_piece_beside_junction()
    prefix = exported(m, tmp_path)
    assert lanes_off(m, tmp_path, prefix) == []


def test_the_short_roads_of_a_town_are_built_whole(tmp_path):
    # Road 92 of CARLA's Town03 (4.3 m) was built 0.2 m long between joints netconvert drew.
    folder = corpus_folder()
    if folder is None or not (folder / "carla__Town03.xodr").exists():
        pytest.skip("CARLA's Town03 is not in the corpus beside the checkout")
    m = read_opendrive(folder / "carla__Town03.xodr")
    prefix = exported(m, tmp_path)
    short = [lane for lane in m.lane_ids()
             if lane.startswith("lane/92/") and lane in dict(m.sumo_lane_ids())]
    assert short
    assert lanes_off(m, tmp_path, prefix, set(short)) == []


def connection_ends_off(directory: pathlib.Path, prefix: str) -> list:
    """The connections whose shape does not begin (end) within 5 cm of where netconvert ends
    (starts) a lane it cuts short on its written line, more than 0.11 m from its written end (a
    lane's end inside its node's outline stays where it was written), and keeps half a metre
    or more of."""
    net = read_xml(directory / f"{prefix}.net.xml")
    built = {lane.get("id"): points_of(lane.get("shape")) for lane in net.iter("lane")}
    written = {f"{edge.get('id')}_{lane.get('index')}": points_of(lane.get("shape"))
               for edge in read_xml(directory / f"{prefix}.edg.xml").iter("edge")
               for lane in edge.iter("lane")}

    def cut_on_line(lane: str, at_end: bool):
        line, made = written[lane], built[lane]
        point = made[-1] if at_end else made[0]
        # netconvert cuts a lane only more than 0.1 m from its end, on positions it rounds to
        # the centimetre: a cut within a centimetre of that is its rounding's call.
        if plan_length(made) < 0.5 or min(math.dist(point[:2], line[0][:2]),
                                          math.dist(point[:2], line[-1][:2])) <= 0.11:
            return None
        near = min(_to_segment(point, a, b) for a, b in zip(line, line[1:]))
        return point if near < 0.02 else None

    off = []
    for c in read_xml(directory / f"{prefix}.con.xml").iter("connection"):
        if not c.get("shape"):
            continue
        shape = points_of(c.get("shape"))
        for lane, at_end, end in ((f"{c.get('from')}_{c.get('fromLane')}", True, shape[0]),
                                  (f"{c.get('to')}_{c.get('toLane')}", False, shape[-1])):
            point = cut_on_line(lane, at_end)
            if point is not None and math.dist(point[:2], end[:2]) > 0.05:
                off.append((lane, c.get("to") if at_end else c.get("from"),
                            round(math.dist(point[:2], end[:2]), 2)))
    return off


def _to_segment(p, a, b) -> float:
    dx, dy = b[0] - a[0], b[1] - a[1]
    square = dx * dx + dy * dy
    t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / square)) if square else 0.0
    return math.hypot(p[0] - a[0] - dx * t, p[1] - a[1] - dy * t)


def nodes_without_outline(directory: pathlib.Path, prefix: str) -> list[str]:
    """The nodes that stand for no junction ("j_...") and are written without a `shape`."""
    return [n.get("id") for n in read_xml(directory / f"{prefix}.nod.xml").iter("node")
            if not n.get("id").startswith("j_") and not n.get("shape")]


def internal_lanes_turning_back(directory: pathlib.Path, prefix: str) -> list:
    """The internal lanes netconvert builds that turn by more than 120° between steps of a
    centimetre or more, their ends where it joins them to their lanes included."""
    net = read_xml(directory / f"{prefix}.net.xml")
    return [(lane.get("id"), round(turn_back(points_of(lane.get("shape")), 0.01)))
            for edge in net.iter("edge") if edge.get("function") == "internal"
            for lane in edge.iter("lane")
            if turn_back(points_of(lane.get("shape")), 0.01) > MOST_TURN]


def batches():
    return [range(first, min(first + BATCH, SEEDS.stop)) for first in SEEDS[::BATCH]]


@pytest.mark.parametrize("seeds", batches(), ids=lambda r: f"{r.start}-{r.stop - 1}")
def test_netconvert_builds_generated_networks_whole(seeds, tmp_path):
    m = Map(name="table")
    for k, seed in enumerate(seeds):
        joint_networks.place(m, joint_networks.network(seed), k * APART)
    prefix = exported(m, tmp_path)
    assert lanes_off(m, tmp_path, prefix) == []
    assert nodes_without_outline(tmp_path, prefix) == []
    assert internal_lanes_turning_back(tmp_path, prefix) == []
    assert connection_ends_off(tmp_path, prefix) == []


SHARED_SEEDS = range(40)


def test_the_shared_generated_networks_meet_their_lanes(tmp_path):
    # generated_networks.py's networks, whose arms end 4 to 16 m from a junction's middle
    # however wide they are: there netconvert builds some lanes short where a junction's
    # outline reaches over its road (the junction outlines' own concern), but every node that
    # stands for no junction has its strip, every connection's shape meets the lanes where
    # netconvert ends and starts them, and no internal lane turns back.
    for seed in SHARED_SEEDS:
        m, _ = generated_networks.network(seed)
        directory = tmp_path / str(seed)
        prefix = exported(m, directory)
        assert nodes_without_outline(directory, prefix) == [], seed
        assert connection_ends_off(directory, prefix) == [], seed
        assert internal_lanes_turning_back(directory, prefix) == [], seed


def test_joints_at_kinks_where_lane_sections_change_cut_no_lane_deeper_than_their_strip(tmp_path):
    """data/fuzz_hang_3.xodr, a fuzzed file: road r1 of three 30 m line pieces turning 5 degrees
    at each joint, a lane section starting at each joint (the middle one a lane and a sidewalk
    wider, its lane offset stepping 0.2 m). Each joint's node is a strip across its mouths,
    which netconvert cuts each lane's line at; the strip is judged by how deep it reaches along
    each lane on the lane's half nearer the node, so that it cuts a lane no deeper than the
    strip, not by the lane's whole line (which meets the strip again where the joint turns).
    Road r1's lanes are built within 0.2 m of their length (once 0.3-0.54 m short)."""
    m = read_opendrive(pathlib.Path(__file__).parent / "data" / "fuzz_hang_3.xodr")
    prefix = exported(m, tmp_path)
    built = built_lane_lengths(tmp_path, prefix)
    lanes = {lane: sumo for lane, sumo in m.sumo_lane_ids() if lane.startswith("lane/1/")}
    assert len(lanes) == 8
    off = {lane: (round(plan_length(m.lane_centerline(lane)), 2), built.get(sumo))
           for lane, sumo in lanes.items()
           if not built.get(sumo, -math.inf) == pytest.approx(
               plan_length(m.lane_centerline(lane)), abs=0.2)}
    assert off == {}
