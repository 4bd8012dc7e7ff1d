"""netconvert's OpenDRIVE output of networks no one here wrote, and what those documents say
about their own lanes, worked out here from the document alone.

netconvert writes every road as one lane section of constant-width lanes on a plan view of
`line` and `paramPoly3` pieces, with right-hand traffic; `lane_ends` evaluates exactly that
and refuses anything else, so a reader fault cannot hide behind a shared evaluator.
"""
from __future__ import annotations

import math
import pathlib
import re
import shutil
import subprocess

import pytest
from lxml import etree

GAME = ["cross/cross.net.xml", "A10KW/osm.net.xml", "highway/highway.net.xml",
        "ramp/ramp.net.xml", "square/square.net.xml", "racing/spreewaldring.net.xml"]


def sumo_home() -> pathlib.Path:
    return pathlib.Path(pytest.importorskip("sumo").SUMO_HOME)


def tool(name: str) -> str:
    return shutil.which(name) or str(sumo_home() / "bin" / name)


def convert(net: pathlib.Path, out: pathlib.Path) -> pathlib.Path:
    subprocess.run([tool("netconvert"), "-s", str(net), "--opendrive-output", str(out)],
                   check=True, capture_output=True)
    return out


def networks(folder: pathlib.Path, names=None):
    """(name, source .net.xml, netconvert's .xodr) for the wheel's game networks and
    netgenerate's grid and spider; `names` picks some of them."""
    nets = {name: sumo_home() / "tools" / "game" / name for name in GAME}
    for kind in ("grid", "spider"):
        nets[kind] = folder / f"{kind}.net.xml"
    for name, net in nets.items():
        if names is not None and name not in names:
            continue
        if name in ("grid", "spider"):
            subprocess.run([tool("netgenerate"), f"--{name}", "-o", str(net)], check=True,
                           capture_output=True)
        yield name, net, convert(net, folder / (name.replace("/", "_") + ".xodr"))


def _poly(record, ds: float) -> float:
    a, b, c, d = (float(record.get(k)) for k in "abcd")
    return a + ds * (b + ds * (c + ds * d))


def _in_force(records, s: float, key: str = "s", base: float = 0.0):
    held = [r for r in records if base + float(r.get(key)) <= s + 1e-9]
    return held[-1] if held else records[0]


def _piece_end(geometry, steps: int = 2000):
    """Where a piece ends: a line its length along its heading, a paramPoly3 where the length
    along its curve (summed by the midpoint rule) is its stated length, straight on along its
    last direction where the curve is shorter."""
    x, y, hdg, length = (float(geometry.get(k)) for k in ("x", "y", "hdg", "length"))
    (kind,) = list(geometry)
    if kind.tag == "line":
        return x + length * math.cos(hdg), y + length * math.sin(hdg), hdg
    assert kind.tag == "paramPoly3", kind.tag
    cu = [float(kind.get(k + "U")) for k in "abcd"]
    cv = [float(kind.get(k + "V")) for k in "abcd"]
    p_end = 1.0 if kind.get("pRange") == "normalized" else length

    def slopes(p):
        return (cu[1] + p * (2 * cu[2] + 3 * p * cu[3]), cv[1] + p * (2 * cv[2] + 3 * p * cv[3]))

    h = p_end / steps
    p, walked, beyond = p_end, 0.0, 0.0
    for i in range(steps):
        step = math.hypot(*slopes((i + 0.5) * h)) * h
        if walked + step >= length:
            p = (i + (length - walked) / step) * h
            break
        walked += step
    else:
        beyond = length - walked
    du, dv = slopes(p)
    turn = math.atan2(dv, du)
    u = sum(c * p ** i for i, c in enumerate(cu)) + beyond * math.cos(turn)
    v = sum(c * p ** i for i, c in enumerate(cv)) + beyond * math.sin(turn)
    return (x + u * math.cos(hdg) - v * math.sin(hdg), y + u * math.sin(hdg) + v * math.cos(hdg),
            hdg + turn)


def _lane_centres(road, s: float, x: float, y: float, hdg: float):
    (section,) = road.iterfind("lanes/laneSection")
    offsets = road.findall("lanes/laneOffset")
    offset = _poly(_in_force(offsets, s), s - float(_in_force(offsets, s).get("s"))) \
        if offsets else 0.0
    out = {}
    for side, sign in (("right", -1), ("left", 1)):
        lanes = sorted(section.iterfind(f"{side}/lane"), key=lambda lane: abs(int(lane.get("id"))))
        edge = offset
        for lane in lanes:
            widths = lane.findall("width")
            record = _in_force(widths, s, "sOffset")
            width = _poly(record, s - float(record.get("sOffset")))
            t = edge + sign * width / 2
            edge += sign * width
            out[int(lane.get("id"))] = (x - t * math.sin(hdg), y + t * math.cos(hdg))
    return out


def lane_ends(tree):
    """{(road id, document lane id): ((x, y) at s = 0, (x, y) at the road's end)} as the
    document places them: the road's end is where its last plan-view piece ends."""
    ends = {}
    for road in tree.iterfind("road"):
        pieces = road.findall("planView/geometry")
        first = pieces[0]
        start = _lane_centres(road, 0.0, float(first.get("x")), float(first.get("y")),
                              float(first.get("hdg")))
        x, y, hdg = _piece_end(pieces[-1])
        end = _lane_centres(road, float(road.get("length")), x, y, hdg)
        for lane_id in start:
            ends[(road.get("id"), lane_id)] = (start[lane_id], end[lane_id])
    return ends


def document_lane(tree, lane: str):
    """(road id, document lane id) of a read lane "lane/{road}/{k}": a road's lanes are its
    right lanes -1, -2, … and then its left lanes 1, 2, … under right-hand traffic."""
    road_id, index = re.fullmatch(r"lane/(.+)/(\d+)", lane).groups()
    index = int(index)
    road = tree.find(f"road[@id='{road_id}']")
    right = len(road.findall("lanes/laneSection/right/lane"))
    return road_id, -(index + 1) if index < right else index - right + 1


def travel_ends(ends, key):
    """A document lane's ends (from `lane_ends`) in its direction of travel: left lanes run
    backward."""
    start, end = ends[key]
    return (start, end) if key[1] < 0 else (end, start)


ISSUE = re.compile(r"connection (\S+) joins lanes that are ([0-9.]+) m apart|the lane "
                   r"boundaries of connection (\S+) do not meet: discontinuity of [0-9.]+ m")
FILE_TOLERANCE = 2e-3   # the read lanes against the document's own lane ends


def connection_lanes(connection: str):
    """The two read lanes of a connection "connection/{junction}/{road}_{k}/{road}_{k}"."""
    return ["lane/" + "/".join(end.rsplit("_", 1)) for end in connection.split("/")[2:]]


def documents_gaps(path, issues):
    """The connecting roads named by the issues, after checking that the document alone puts
    each gap there: the lanes' ends, worked out from the document, lie as far apart as the
    issue says."""
    tree = etree.parse(str(path))
    ends = lane_ends(tree)
    apart, boundaries = {}, set()
    for issue in issues:
        match = ISSUE.fullmatch(issue)
        assert match, issue
        if match.group(1):
            apart[match.group(1)] = float(match.group(2))
        else:
            boundaries.add(match.group(3))
    assert boundaries <= set(apart)
    misplaced = set()
    for connection, gap in apart.items():
        one, other = (document_lane(tree, lane) for lane in connection_lanes(connection))
        held = math.dist(travel_ends(ends, one)[1], travel_ends(ends, other)[0])
        assert held == pytest.approx(gap, abs=FILE_TOLERANCE), (connection, held, gap)
        misplaced |= {road for road, _ in (one, other)
                      if tree.find(f"road[@id='{road}']").get("junction") != "-1"}
    return tree, misplaced


def without(tree, roads, out):
    """The document without these connecting roads and their junction connections."""
    for road in tree.iterfind("road"):
        if road.get("id") in roads:
            tree.getroot().remove(road)
    for connection in tree.iterfind("junction/connection"):
        if connection.get("connectingRoad") in roads:
            connection.getparent().remove(connection)
    tree.write(str(out))
    return out
