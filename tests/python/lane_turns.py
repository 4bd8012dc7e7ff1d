"""Where the lanes SUMO and GPUDrive exports write turn back: the sharpest turn of a written
line between its steps, and the lanes of a read OpenDRIVE file that do so where the reader does
not warn that they fold over (lanes reaching past the centre of a bend tighter than they are
wide, which run back as the file has them).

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


def turn_back(points, least: float = 0.001) -> float:
    """The largest angle, in degrees, between one step of the line and the next, its steps
    each at least `least` metres long in plan (points closer to the last one kept passed
    over)."""
    kept = [points[0]]
    for p in points[1:]:
        if math.dist(p[:2], kept[-1][:2]) >= least:
            kept.append(p)
    steps = [(b[0] - a[0], b[1] - a[1]) for a, b in zip(kept, kept[1:])]
    return max((math.degrees(abs(math.atan2(a[0] * b[1] - a[1] * b[0],
                                            a[0] * b[0] + a[1] * b[1])))
                for a, b in zip(steps, steps[1:])), default=0.0)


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


def lanes_turning_back(m, source: pathlib.Path, sumo_dir: pathlib.Path | None,
                       prefix: str | None, scene: pathlib.Path | None,
                       least: float = 0.01) -> list[str]:
    """One text per SUMO lane (in `sumo_dir`, files `prefix`.*) and GPUDrive lane (in `scene`,
    with its trace beside it) of the map read from `source` that turns back between steps of
    `least` metres or more, save lanes of roads the reader warns fold over."""
    turning = {}  # map lane -> what is written for it and how far it turns
    if sumo_dir is not None:
        lanes = {sumo: lane for lane, sumo in m.sumo_lane_ids()}
        edges = etree.parse(str(sumo_dir / f"{prefix}.edg.xml")).getroot().iter("edge")
        for edge in edges:
            for lane in edge.iter("lane"):
                points = [tuple(map(float, p.split(","))) for p in lane.get("shape").split()]
                name = f"{edge.get('id')}_{lane.get('index')}"
                if (turn := turn_back(points, least)) > MOST_TURN:
                    turning.setdefault(lanes.get(name, name), []).append(
                        f"SUMO lane {name} turns back {turn:.1f} deg")
    if scene is not None:
        written = json.loads(scene.read_text(encoding="utf-8"))
        trace = json.loads(pathlib.Path(f"{scene}.trace.json").read_text(encoding="utf-8"))
        lane_of = {int(link["ref"].removeprefix("road:")): link["ir"] for link in trace["links"]
                   if link["ref"].startswith("road:") and "role" not in link}
        for road in written["roads"]:
            if road["type"] == "lane":
                points = [(p["x"], p["y"]) for p in road["geometry"]]
                if (turn := turn_back(points, least)) > MOST_TURN:
                    lane = lane_of.get(road["id"], f"road:{road['id']}")
                    turning.setdefault(lane, []).append(
                        f"GPUDrive lane {road['id']} turns back {turn:.1f} deg")
    def road(lane: str) -> str:
        return lane.removeprefix("lane/").rsplit("/", 1)[0]

    folds = roads_read_to_fold(source, {road(lane) for lane in turning}) if turning else set()
    return [f"{lane}: {text}" for lane, texts in sorted(turning.items()) if road(lane) not in folds
            for text in texts]
