"""Lanes where a road's plan view turns at a joint of two pieces, as GIS converters write a road
(a polyline of <line> pieces, widths given by a record every metre or so, each stepping a few
centimetres), in the SUMO and GPUDrive exports. The map lays each piece's lanes on its own
frame up to the joint, so on the inside of the turn a lane steps back there; neither export
writes a lane running back, netconvert builds every such road with every lane in it, and a road
that does not wind round onto itself is never cut into pieces.
"""

from __future__ import annotations

import json
import math
import pathlib
import random
import re
import xml.etree.ElementTree as ElementTree

import pytest

import korvane
from consumers import netconvert_config, read_xml
from test_read_opendrive_corpus import FOLDER, REPRO


def repro(name: str) -> pathlib.Path:
    if REPRO is None:
        pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    return REPRO / name


def width_records(widths: list[float], spacing: float) -> str:
    return "".join(f'<width sOffset="{j * spacing!r}" a="{w!r}" b="0" c="0" d="0"/>'
                   for j, w in enumerate(widths))


def line_pieces(lengths: list[float], turns: list[float]) -> tuple[str, float]:
    """The <geometry> elements of <line> pieces of the given lengths from the origin heading
    +x, turning by turns[k] (radians, to the left) at the joint after piece k, and their
    length."""
    x = y = heading = s = 0.0
    geometries = ""
    for k, length in enumerate(lengths):
        geometries += (f'<geometry s="{s!r}" x="{x!r}" y="{y!r}" hdg="{heading!r}" '
                       f'length="{length!r}"><line/></geometry>')
        x, y, s = x + length * math.cos(heading), y + length * math.sin(heading), s + length
        if k < len(turns):
            heading += turns[k]
    return geometries, s


def polyline_road(lengths: list[float], turns: list[float], left: list[list[float]],
                  right: list[list[float]], spacing: float = 0.86) -> str:
    """Road 1 of <line> pieces of the given lengths from the origin heading +x, turning by
    turns[k] (radians, to the left) at the joint after piece k; its left lanes 1, 2, ... and
    right lanes -1, -2, ... (outwards) with width records `spacing` metres apart."""
    geometries, s = line_pieces(lengths, turns)
    lefts = "".join(f'<lane id="{i + 1}" type="driving">{width_records(w, spacing)}</lane>'
                    for i, w in reversed(list(enumerate(left))))
    rights = "".join(f'<lane id="{-i - 1}" type="driving">{width_records(w, spacing)}</lane>'
                     for i, w in enumerate(right))
    sides = (f"<left>{lefts}</left>" if left else "") + '<center><lane id="0" type="none"/>' \
        "</center>" + (f"<right>{rights}</right>" if right else "")
    return ('<?xml version="1.0" encoding="UTF-8"?><OpenDRIVE><header revMajor="1" revMinor="6" '
            f'name="polyline"/><road id="1" junction="-1" length="{s!r}"><link/><planView>'
            f"{geometries}</planView><lanes><laneSection s=\"0\">{sides}</laneSection></lanes>"
            "</road></OpenDRIVE>")


def mirrored(text: str) -> str:
    """The road mirrored across its start's x axis: its left lanes become right lanes, its
    turns to the left turns to the right."""
    root = ElementTree.fromstring(text)
    for geometry in root.iter("geometry"):
        geometry.set("y", repr(-float(geometry.get("y"))))
        geometry.set("hdg", repr(-float(geometry.get("hdg"))))
    for section in root.iter("laneSection"):
        left = section.find("left")
        right = ElementTree.SubElement(section, "right")
        for lane in reversed(list(left)):
            lane.set("id", str(-int(lane.get("id"))))
            right.append(lane)
        section.remove(left)
    return ElementTree.tostring(root, encoding="unicode")


def generated(pieces, piece_length, most_turn, left, right, most_step, seed) -> str:
    """A polyline road of `pieces` pieces, turning by up to `most_turn` either way at each
    joint, with `left` and `right` lanes whose widths step by up to `most_step` either way at
    every record."""
    rng = random.Random(seed)
    length = pieces * piece_length
    records = int(length / 0.86) + 1

    def widths() -> list[float]:
        w = [rng.uniform(2.8, 3.4)]
        for _ in range(records - 1):
            w.append(min(3.6, max(2.5, w[-1] + rng.uniform(-most_step, most_step))))
        return w

    turns = [rng.uniform(-most_turn, most_turn) for _ in range(pieces - 1)]
    return polyline_road([piece_length] * pieces, turns, [widths() for _ in range(left)],
                         [widths() for _ in range(right)])


# (pieces, piece length, largest turn, left lanes, right lanes, largest width step, seed)
GENERATED = [
    (2, 1.41, 0.0555, 3, 0, 0.2, 1),
    (5, 1.41, 0.1, 0, 3, 0.2, 2),
    (30, 1.41, 0.1, 4, 4, 0.2, 3),
    (12, 3.0, 0.1, 1, 1, 0.2, 4),
    (8, 0.9, 0.1, 2, 4, 0.2, 5),
    (20, 2.0, 0.05, 4, 1, 0.1, 6),
    (3, 10.0, 0.1, 1, 2, 0.2, 7),
    (16, 1.0, 0.08, 3, 3, 0.2, 8),
    # Pieces about as short as the outer lanes' step back at a joint, width steps beside it.
    (9, 1.41, 0.1, 4, 4, 0.2, 22),
    (19, 1.41, 0.1, 4, 4, 0.2, 115),
]


def source(case, tmp_path: pathlib.Path) -> pathlib.Path:
    if case == "repro":
        return repro("conversions/polyline_turns_width_steps.xodr")
    path = tmp_path / "road.xodr"
    if case == "mirrored":
        text = mirrored(repro("conversions/polyline_turns_width_steps.xodr").read_text("utf-8"))
    else:
        text = generated(*case)
    path.write_text(text, encoding="utf-8")
    return path


@pytest.mark.parametrize("case", ["repro", "mirrored", *GENERATED], ids=str)
def test_a_polyline_road_whose_widths_step_is_built_by_netconvert_with_every_lane(case, tmp_path):
    m = korvane.read_opendrive(source(case, tmp_path))
    m.validate()
    prefix = m.export_sumo(tmp_path / "sumo")
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    written = dict(m.sumo_lane_ids())
    assert sorted(written) == sorted(m.lane_ids())
    built = {lane.get("id") for lane in read_xml(tmp_path / "sumo" / f"{prefix}.net.xml")
             .iter("lane")}
    assert set(written.values()) <= built
    # None of these roads winds: each direction is one edge, never cut.
    edges = [edge.get("id") for edge in read_xml(tmp_path / "sumo" / f"{prefix}.edg.xml")
             .iter("edge")]
    assert sorted(edges) == sorted({sumo.rsplit("_", 1)[0] for sumo in written.values()})


def plan_steps(points, least=0.01):
    """The line's steps in plan, each at least `least` long: points closer than that to the
    last one kept are passed over."""
    kept = [points[0]]
    for p in points[1:]:
        if math.dist(p[:2], kept[-1][:2]) >= least:
            kept.append(p)
    return [(b[0] - a[0], b[1] - a[1]) for a, b in zip(kept, kept[1:])]


def sharpest_turn(points) -> float:
    """The largest angle, in degrees, between one step of the line and the next."""
    steps = plan_steps(points)
    return max((math.degrees(abs(math.atan2(a[0] * b[1] - a[1] * b[0],
                                            a[0] * b[0] + a[1] * b[1])))
                for a, b in zip(steps, steps[1:])), default=0.0)


def forward_length(points) -> float:
    """The line's length in plan over the steps that do not run back against the one before."""
    steps = plan_steps(points, 1e-6)
    total = math.hypot(*steps[0])
    for a, b in zip(steps, steps[1:]):
        if a[0] * b[0] + a[1] * b[1] >= 0:
            total += math.hypot(*b)
    return total


def shape_points(text: str):
    return [tuple(float(v) for v in point.split(",")) for point in text.split()]


def plan_length(points) -> float:
    return sum(math.dist(a[:2], b[:2]) for a, b in zip(points, points[1:]))


def turned_road(turn_degrees: float) -> str:
    """Two 800 m <line> pieces meeting at a turn, two 3.5 m lanes a side."""
    return polyline_road([800.0, 800.0], [math.radians(turn_degrees)], [[3.5]] * 2, [[3.5]] * 2)


@pytest.mark.parametrize("case", ["plan_view_kink", 45, 87, -87])
def test_no_lane_runs_back_where_the_plan_view_turns(case, tmp_path):
    if case == "plan_view_kink":
        path = repro("contradictions/plan_view_kink.xodr")
    else:
        path = tmp_path / "road.xodr"
        path.write_text(turned_road(case), encoding="utf-8")
    m = korvane.read_opendrive(path)
    lanes = {lane: m.lane_centerline(lane) for lane in m.lane_ids()}
    # Each lane as the map has it, its step back left out, is the length both exports write,
    # within 1 %; the cut at the crossing is at most 2 * 5.25 m * tan(43.5 deg) of 1600 m.
    expected = {lane: forward_length(points) for lane, points in lanes.items()}
    # On the two straight pieces, exactly: offset lines cut where they cross on the inside of
    # the turn, joined across the gap on the outside (o the lane's offset, left positive).
    joined = {}
    if case != "plan_view_kink":
        half = math.radians(case) / 2
        for lane, points in lanes.items():
            o = min(points, key=lambda p: math.hypot(p[0], p[1]))[1]
            joined[lane] = 1600 + (-2 * o * math.tan(half) if o * half > 0
                                   else 2 * abs(o * math.sin(half)))

    prefix = m.export_sumo(tmp_path / "sumo")
    ids = dict(m.sumo_lane_ids())
    written = {f"{edge.get('id')}_{lane.get('index')}": shape_points(lane.get("shape"))
               for edge in read_xml(tmp_path / "sumo" / f"{prefix}.edg.xml").iter("edge")
               for lane in edge.iter("lane")}
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    built = {lane.get("id"): shape_points(lane.get("shape"))
             for lane in read_xml(tmp_path / "sumo" / f"{prefix}.net.xml").iter("lane")
             if not lane.get("id").startswith(":")}
    assert sorted(built) == sorted(written) == sorted(ids.values())
    for lane, sumo in ids.items():
        assert sharpest_turn(written[sumo]) < 120, (lane, written[sumo])
        assert sharpest_turn(built[sumo]) < 120, (lane, built[sumo])
        assert plan_length(written[sumo]) == pytest.approx(expected[lane], rel=0.01), lane
        if joined:
            assert plan_length(written[sumo]) == pytest.approx(joined[lane], abs=0.01), lane

    m.export_gpudrive(tmp_path / "scene.json")
    scene = json.loads((tmp_path / "scene.json").read_text(encoding="utf-8"))
    trace = json.loads((tmp_path / "scene.json.trace.json").read_text(encoding="utf-8"))
    element_lane = {int(link["ref"].removeprefix("road:")): link["ir"] for link in trace["links"]
                    if link["ref"].startswith("road:") and "role" not in link}
    gpudrive = {element_lane[road["id"]]: [(p["x"], p["y"]) for p in road["geometry"]]
                for road in scene["roads"] if road["type"] == "lane"}
    assert sorted(gpudrive) == sorted(lanes)
    for lane, points in gpudrive.items():
        assert sharpest_turn(points) < 120, (lane, points)
        assert plan_length(points) == pytest.approx(expected[lane], rel=0.01), lane
        if joined:
            assert plan_length(points) == pytest.approx(joined[lane], abs=1e-6), lane


# A lane farther out than the plan view's radius at its joints (the pieces shorter than the
# lane's offset times the turn, as the outer right lanes of (8, 0.9, ...)) folds back on itself
# whatever is written, so that road is left out here.
@pytest.mark.parametrize("case", ["repro", "mirrored",
                                  *(case for case in GENERATED if case[1] >= 1.0)], ids=str)
def test_no_lane_of_a_polyline_road_whose_widths_step_runs_back(case, tmp_path):
    m = korvane.read_opendrive(source(case, tmp_path))
    prefix = m.export_sumo(tmp_path / "sumo")
    for edge in read_xml(tmp_path / "sumo" / f"{prefix}.edg.xml").iter("edge"):
        for lane in edge.iter("lane"):
            points = shape_points(lane.get("shape"))
            assert sharpest_turn(points) < 120, (edge.get("id"), lane.get("index"), points)
    m.export_gpudrive(tmp_path / "scene.json")
    scene = json.loads((tmp_path / "scene.json").read_text(encoding="utf-8"))
    for road in scene["roads"]:
        if road["type"] == "lane":
            points = [(p["x"], p["y"]) for p in road["geometry"]]
            assert sharpest_turn(points) < 120, (road["id"], points)


# Every file of the corpus and of the repro folder, by its path from the folders' parent
# ("opendrive/...", "repro/...").
CORPUS = {str(path.relative_to(root.parent)): path
          for root in (FOLDER, REPRO) if root is not None for path in sorted(root.rglob("*.xodr"))}


def gpudrive_lanes(m, tmp_path: pathlib.Path) -> dict[str, list[tuple[float, float]]]:
    """The map's GPUDrive scene's lanes by the map lane each stands for (its trace)."""
    m.export_gpudrive(tmp_path / "scene.json")
    scene = json.loads((tmp_path / "scene.json").read_text(encoding="utf-8"))
    trace = json.loads((tmp_path / "scene.json.trace.json").read_text(encoding="utf-8"))
    lane_of = {int(link["ref"].removeprefix("road:")): link["ir"] for link in trace["links"]
               if link["ref"].startswith("road:") and "role" not in link}
    return {lane_of[road["id"]]: [(p["x"], p["y"]) for p in road["geometry"]]
            for road in scene["roads"] if road["type"] == "lane"}


# muc_road171: a 12.7 m road of ten 1.3 m line pieces whose headings jump 0.1-0.2 rad at each
# joint, its lane once written turning back 173 and 176 degrees, its steps back cut out 3.7 m
# short; kinked_connector: a connecting road whose lane steps back 4.8 m at its joint;
# negative_piece_then_jump: lanes 0-2 curling round behind one joint, once turning back 124,
# 140 and 156 degrees; netconvert__grid: junction lanes reaching past the centre of a bend
# tighter than they are wide, looping over steps of a few centimetres (lane/209/1 once turning
# back 160 degrees). Each GPUDrive lane is written with its steps back and its fold cut out, as
# the SUMO export writes it, and one that loses more than 3 m and 5 % by them together is named
# with what it loses and what the map's lane is.
@pytest.mark.parametrize("name, lost", [
    ("repro/conversions/muc_road171.xodr", {"lane/171/0": 3.7}),
    ("repro/conversions/kinked_connector.xodr", {"lane/2/0": 4.8}),
    ("repro/contradictions/negative_piece_then_jump.xodr",
     {"lane/0/0": 22.7, "lane/0/1": 26.2, "lane/0/2": 31.0}),
    ("opendrive/netconvert__grid.xodr", {}),
    # A connecting road (11) whose first piece heads 1e9 rad and second turns to the north at
    # the joint: its lane steps back there, written with as many points as the map's but 3.3 m
    # short (once named nowhere, the loss counted only where the point count fell).
    ("data/lane_steps_back_keeping_its_points.xodr", {"lane/11/0": 3.3}),
])
def test_no_gpudrive_lane_turns_back_where_its_line_folds(name, lost, tmp_path):
    if name.startswith("data/"):
        path = pathlib.Path(__file__).resolve().parent / name
    elif name in CORPUS:
        path = CORPUS[name]
    else:
        pytest.skip(f"{name} is not beside the checkout (../shared)")
    m = korvane.read_opendrive(path)
    lanes = gpudrive_lanes(m, tmp_path)
    assert {lane: round(sharpest_turn(points), 1) for lane, points in lanes.items()
            if sharpest_turn(points) > 120} == {}
    sentences = [w for w in m.gpudrive_warnings() if "leaves the fold out" in w]
    named = {lane: (float(loss), float(of)) for sentence in sentences
             for lane, loss, of in re.findall(r"(lane/\S+) \(([0-9.]+) m of ([0-9.]+) m\)",
                                             sentence)}
    assert {lane: loss for lane, (loss, _) in named.items()} == pytest.approx(lost, abs=0.15)
    for lane, (loss, of) in named.items():
        assert of == pytest.approx(plan_length(m.lane_centerline(lane)), abs=0.05), lane
        assert plan_length(lanes[lane]) == pytest.approx(of - loss, abs=0.1), lane


def signed_turning(points, chord=5.0) -> float:
    """How far the line's heading turns, radians, taken between points `chord` metres apart in
    plan or more."""
    kept = [points[0]]
    for p in points[1:]:
        if math.dist(p[:2], kept[-1][:2]) >= chord:
            kept.append(p)
    headings = [math.atan2(b[1] - a[1], b[0] - a[0]) for a, b in zip(kept, kept[1:])]
    return sum((b - a + math.pi) % (2 * math.pi) - math.pi
               for a, b in zip(headings, headings[1:]))


def joined_again(directory: pathlib.Path, prefix: str, edges: list[str],
                 into: pathlib.Path) -> dict[str, dict[str, tuple[float, float]]]:
    """The export with each of `edges` written whole again (its pieces' shapes joined, the
    movements and `delete` rows between them dropped, those to and from them led to the whole
    edge), as netconvert builds it: for each of those edges, each lane's written and built
    length."""
    into.mkdir()
    for path in directory.iterdir():
        (into / path.name).write_bytes(path.read_bytes())
    whole_of = lambda piece: re.sub(r"\.p\d+$", "", piece)  # noqa: E731
    tree = ElementTree.parse(into / f"{prefix}.edg.xml")
    root = tree.getroot()
    for edge in edges:
        pieces = [e for e in root.iter("edge") if whole_of(e.get("id")) == edge]
        first, last = pieces[0], pieces[-1]
        first.set("to", last.get("to"))
        first.set("shape", " ".join(e.get("shape") for e in pieces))
        for lane in first.iter("lane"):
            lane.set("shape", " ".join(e.find(f"lane[@index='{lane.get('index')}']").get("shape")
                                       for e in pieces))
        for piece in pieces[1:]:
            root.remove(piece)
    tree.write(into / f"{prefix}.edg.xml")
    for kind in ("con", "tll"):
        path = into / f"{prefix}.{kind}.xml"
        if not path.exists():
            continue
        tree = ElementTree.parse(path)
        for parent in tree.getroot().iter():
            for c in [c for c in list(parent) if c.tag in ("connection", "delete")]:
                start, end = whole_of(c.get("from", "")), whole_of(c.get("to", ""))
                if start in edges and start == end:
                    parent.remove(c)
                    continue
                for key, value in (("from", start), ("to", end)):
                    if value in edges:
                        c.set(key, value)
        tree.write(path)
    run = netconvert_config(into, f"{prefix}.netccfg")
    assert (run.returncode, run.errors) == (0, []), run.output
    def length(shape):
        points = [tuple(float(v) for v in p.split(",")[:2]) for p in shape.split()]
        return sum(math.dist(a, b) for a, b in zip(points, points[1:]))
    written = {f"{e.get('id')}_{lane.get('index')}": length(lane.get("shape"))
               for e in ElementTree.parse(into / f"{prefix}.edg.xml").getroot().iter("edge")
               if e.get("id") in edges for lane in e.iter("lane")}
    out = {edge: {} for edge in edges}
    for lane in read_xml(into / f"{prefix}.net.xml").iter("lane"):
        if lane.get("id") in written:
            out[lane.get("id").rsplit("_", 1)[0]][lane.get("id")] = (
                written[lane.get("id")], float(lane.get("length")))
    return out


@pytest.mark.skipif(not CORPUS, reason="no OpenDRIVE files beside the checkout "
                    "(../shared/corpus/opendrive, ../shared/repro) and neither "
                    "KORVANE_OPENDRIVE_CORPUS nor KORVANE_OPENDRIVE_REPRO names one")
@pytest.mark.parametrize("name", list(CORPUS))
def test_every_map_that_validates_is_written_and_only_winding_roads_are_cut(name, tmp_path):
    try:
        m = korvane.read_opendrive(CORPUS[name])
        m.validate()
    except (RuntimeError, ValueError) as e:
        pytest.skip(f"the file does not make a map that validates ({str(e)[:200]})")
    try:
        prefix = m.export_sumo(tmp_path / "sumo")
    except RuntimeError as e:
        assert "the map has nothing a SUMO network can carry" in str(e)
        return
    # Each edge as written whole: where its first piece starts, where its last one ends, and
    # whether it was cut.
    ends = {}
    for edge in read_xml(tmp_path / "sumo" / f"{prefix}.edg.xml").iter("edge"):
        whole = re.sub(r"\.p\d+$", "", edge.get("id"))
        start, _, cut = ends.get(whole, (edge.get("from"), None, False))
        ends[whole] = (start, edge.get("to"), cut or whole != edge.get("id"))
    lanes_of = {}
    for lane, sumo in m.sumo_lane_ids():
        lanes_of.setdefault(sumo.rsplit("_", 1)[0], []).append(lane)
    # An edge is cut into pieces only where its lanes turn through half a turn or more, where
    # it would start and end at one node, or where netconvert, given it whole, builds its
    # lanes short: they pass over or close beside a node it starts or ends at.
    passing = []
    for edge, (start, end, cut) in ends.items():
        if cut and start != end:
            turning = max(abs(signed_turning(m.lane_centerline(lane))) for lane in lanes_of[edge])
            if turning <= 0.75 * math.pi:
                passing.append(edge)
    if passing:
        whole = joined_again(tmp_path / "sumo", prefix, passing, tmp_path / "whole")
        for edge in passing:
            assert whole[edge], edge
            for lane, (written, built) in whole[edge].items():
                assert built < written - max(0.05 * written, 3.0), (lane, written, built)
