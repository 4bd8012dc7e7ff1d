"""Where the lines SUMO and GPUDrive exports write turn back: the sharpest turn of a written
line between its steps, and the lines of a read OpenDRIVE file that do so where the reader does
not warn that their lanes fold over (lanes reaching past the centre of a bend tighter than they
are wide, which run back as the file has them). The lines are the SUMO lanes, the SUMO
connections' shapes and the internal lanes netconvert builds through the junctions, the
GPUDrive lanes and the tracks of the GPUDrive agents.

    turn_back(points, least=0.001)                           # degrees
    lanes_turning_back(m, source, sumo_dir, prefix, scene)  # a text per line turning back
"""

from __future__ import annotations

import copy
import json
import math
import pathlib
import re
import tempfile

from lxml import etree

import korvane

# Turning by more than this between two steps of a line is turning back.
MOST_TURN = 120.0
FOLD_WARNING = "fold over there as the file has them"


def sharpest_turn(points, least: float = 0.001) -> tuple[float, tuple]:
    """The largest angle, in degrees, between one step of the line and the next, its steps
    each at least `least` metres long in plan (points closer to the last one kept passed
    over), and the point where the line turns so (its first point when it never turns)."""
    kept = [points[0]]
    for p in points[1:]:
        if math.dist(p[:2], kept[-1][:2]) >= least:
            kept.append(p)
    steps = [(b[0] - a[0], b[1] - a[1]) for a, b in zip(kept, kept[1:])]
    return max(((math.degrees(abs(math.atan2(a[0] * b[1] - a[1] * b[0],
                                             a[0] * b[0] + a[1] * b[1]))), kept[k + 1])
                for k, (a, b) in enumerate(zip(steps, steps[1:]))),
               key=lambda turn: turn[0], default=(0.0, kept[0]))


def turn_back(points, least: float = 0.001) -> float:
    """The largest angle, in degrees, between one step of the line and the next, its steps
    each at least `least` metres long in plan (points closer to the last one kept passed
    over)."""
    return sharpest_turn(points, least)[0]


def shape_points(text: str) -> list[tuple[float, ...]]:
    return [tuple(map(float, p.split(","))) for p in text.split()]


def map_name(text: str) -> str:
    """A name of the file as the map holds it: trimmed, ASCII letters lower-cased, every other
    run of characters but digits one "_"."""
    return re.sub(r"[^a-z0-9]+", "_", text.strip().lower())


def roads_read_to_fold(source: pathlib.Path, roads) -> set[str]:
    """The roads (by the map's names) of the OpenDRIVE file that the reader, reading each on
    its own, warns have lanes that fold over: its warning on the whole file names no more than
    a few roads."""
    root = etree.parse(str(source)).getroot()
    header = root.find("header")
    found = set()
    for child in root.iter("road"):
        if map_name(child.get("id", "")) not in roads:
            continue
        alone = etree.Element(root.tag, root.attrib)
        if header is not None:
            alone.append(copy.deepcopy(header))
        alone.append(copy.deepcopy(child))
        with tempfile.TemporaryDirectory() as directory:
            path = pathlib.Path(directory) / "road.xodr"
            path.write_bytes(etree.tostring(alone))
            try:
                warnings = korvane.read_opendrive(path).read_warnings()
            except ValueError:
                continue
        if any(FOLD_WARNING in warning for warning in warnings):
            found.add(map_name(child.get("id", "")))
    return found


def sumo_turning_back(m, sumo_dir: pathlib.Path, prefix: str,
                      least: float) -> list[tuple[list[str], str]]:
    """The SUMO lanes, connection shapes and (where netconvert has built the set, best with
    `--precision 3`, at which it writes our shapes as we do) internal lanes that turn back,
    each with the map lanes it stands for: a lane its own, a connection and its internal lanes
    those of the junction it passes through (or the two it joins). An internal lane is judged
    along the shape of its connection, between the ends netconvert joins it to the lanes it
    built; one whose connection has no shape netconvert draws by itself."""
    found = []
    lanes = {sumo: lane for lane, sumo in m.sumo_lane_ids()}
    for edge in etree.parse(str(sumo_dir / f"{prefix}.edg.xml")).getroot().iter("edge"):
        for lane in edge.iter("lane"):
            name = f"{edge.get('id')}_{lane.get('index')}"
            if (turn := turn_back(shape_points(lane.get("shape")), least)) > MOST_TURN:
                found.append(([lanes.get(name, name)], f"SUMO lane {name} turns back {turn:.1f} deg"))
    # Each connection by its lanes, "{from edge}_{lane}>{to edge}_{lane}", and the map lanes it
    # stands for, from the trace.
    trace = json.loads((sumo_dir / f"{prefix}.sumo.trace.json").read_text(encoding="utf-8"))
    through = {}
    for link in trace["links"]:
        if link["ref"].startswith("connection:") and link["ir"].startswith("lane/"):
            through.setdefault(link["ref"].removeprefix("connection:"), []).append(link["ir"])

    def stands_for(key: str) -> list[str]:
        start, end = key.split(">")
        return through.get(key) or [lanes.get(start, start), lanes.get(end, end)]

    shaped = {}
    for c in etree.parse(str(sumo_dir / f"{prefix}.con.xml")).getroot().iter("connection"):
        key = f"{c.get('from')}_{c.get('fromLane')}>{c.get('to')}_{c.get('toLane')}"
        if not c.get("shape"):
            continue
        shaped[key] = shape_points(c.get("shape"))
        if (turn := turn_back(shaped[key], least)) > MOST_TURN:
            found.append((stands_for(key), f"SUMO connection {key} turns back {turn:.1f} deg"))
    net = sumo_dir / f"{prefix}.net.xml"
    if not net.exists():
        return found
    root = etree.parse(str(net)).getroot()
    # An internal lane is entered from an edge's lane, or from the internal lane before it.
    key_of = {}
    entered = [(c.get("from"), c.get("fromLane"), c.get("to"), c.get("toLane"), c.get("via"))
               for c in root.iter("connection") if c.get("via")]
    for start, start_lane, end, end_lane, via in entered:
        if not start.startswith(":"):
            key_of[via] = f"{start}_{start_lane}>{end}_{end_lane}"
    for _ in range(len(entered)):
        grew = False
        for start, start_lane, _, _, via in entered:
            if via not in key_of and f"{start}_{start_lane}" in key_of:
                key_of[via] = key_of[f"{start}_{start_lane}"]
                grew = True
        if not grew:
            break
    for edge in root.iter("edge"):
        if edge.get("function") != "internal":
            continue
        for lane in edge.iter("lane"):
            name = lane.get("id")
            key = key_of.get(name)
            if key not in shaped:
                continue
            # Its ends where netconvert ends the lanes it joins, not where the shape ends.
            points = shape_points(lane.get("shape"))
            if math.dist(points[0][:2], shaped[key][0][:2]) > least:
                points = points[1:]
            if points and math.dist(points[-1][:2], shaped[key][-1][:2]) > least:
                points = points[:-1]
            if len(points) < 3:
                continue
            if (turn := turn_back(points, least)) > MOST_TURN:
                found.append((stands_for(key),
                              f"internal lane {name} ({key}) turns back {turn:.1f} deg"))
    return found


def gpudrive_turning_back(m, scene: pathlib.Path, least: float) -> list[tuple[list[str], str]]:
    """The GPUDrive lanes and agent tracks that turn back, each with the map lane it stands
    for: a lane its own, a track the lane of its route nearest where it turns."""
    found = []
    written = json.loads(scene.read_text(encoding="utf-8"))
    trace = json.loads(pathlib.Path(f"{scene}.trace.json").read_text(encoding="utf-8"))
    lane_of = {int(link["ref"].removeprefix("road:")): link["ir"] for link in trace["links"]
               if link["ref"].startswith("road:") and "role" not in link}
    for road in written["roads"]:
        if road["type"] == "lane":
            points = [(p["x"], p["y"]) for p in road["geometry"]]
            if (turn := turn_back(points, least)) > MOST_TURN:
                lane = lane_of.get(road["id"], f"road:{road['id']}")
                found.append(([lane], f"GPUDrive lane {road['id']} turns back {turn:.1f} deg"))
    routes = {}
    for link in trace["links"]:
        if link["ref"].startswith("agent:") and link.get("role") in ("route", "goal"):
            routes.setdefault(int(link["ref"].removeprefix("agent:")), []).append(link["ir"])
    for agent in written["objects"]:
        points = [(p["x"], p["y"]) for p in agent["position"]]
        turn, where = sharpest_turn(points, least)
        if turn > MOST_TURN:
            near = min(routes.get(agent["id"], []), default=None, key=lambda lane: min(
                math.dist(where, p[:2]) for p in m.lane_centerline(lane)))
            found.append(([near] if near else [],
                          f"GPUDrive agent {agent['id']} turns back {turn:.1f} deg at "
                          f"({where[0]:.2f}, {where[1]:.2f})"))
    return found


def lanes_turning_back(m, source: pathlib.Path, sumo_dir: pathlib.Path | None,
                       prefix: str | None, scene: pathlib.Path | None,
                       least: float = 0.01) -> list[str]:
    """One text per line the SUMO export (in `sumo_dir`, files `prefix`.*, and the network
    netconvert built of them where it is there) and the GPUDrive scene (`scene`, with its trace
    beside it) write for the map read from `source` that turns back between steps of `least`
    metres or more, save lines of roads the reader warns fold over."""
    turning = []  # (map lanes, what is written and how far it turns)
    if sumo_dir is not None:
        turning += sumo_turning_back(m, sumo_dir, prefix, least)
    if scene is not None:
        turning += gpudrive_turning_back(m, scene, least)

    def road(lane: str) -> str:
        return lane.removeprefix("lane/").rsplit("/", 1)[0]

    roads = {road(lane) for lanes, _ in turning for lane in lanes}
    folds = roads_read_to_fold(source, roads) if turning else set()
    return sorted(f"{', '.join(lanes) or 'no map lane'}: {text}" for lanes, text in turning
                  if not any(road(lane) in folds for lane in lanes))
