"""One OpenDRIVE file of another program read and exported to every format, each export
handed to the tool that reads it: netconvert builds the SUMO set, lanelet2 loads the Lanelet2
map, osmium-tool takes the OpenStreetMap file as it is; the GPUDrive scene and the ClipGT clip
(every layer read back with pyarrow, every ego frame finite) are written; no SUMO or GPUDrive
lane turns back by more than 120 degrees between steps of 1 cm or more, save on roads the
reader warns have lanes that fold over (lane_turns.py: SUMO lanes, connection shapes and the
internal lanes netconvert builds, GPUDrive lanes and agent tracks); no SUMO junction node stands
more than 15 m beyond the reach of its junction's connecting roads; every SUMO node's outline is
a simple polygon, every lane netconvert builds more than 5 % and 3 m off its map lane is as far
off in netconvert's own import of the file or named in sumo_warnings(), and every movement of
the map is a SUMO connection or named there (sumo_outlines.py, sumo_route_checks.py); no
movement of the map joins
lane ends more than 10 m apart; the OpenDRIVE file and the CARLA package's .xodr name no road,
junction or lane they do not hold, and CARLA's parser, where it reads the file, reads the
OpenDRIVE export and joins on it every pair of roads it joins on the file and the map holds,
none the map does not hold, and every pair of lanes meeting within 0.5 m it joins on the file
(paired by where the lanes lie, not by road id); it leads no lane into another more than 10 m
on, and follows every movement of the map between two roads' lanes it drives whose ends meet
within 0.5 m, save those the export's format warnings name. A file that does
not read into a map that validates gives one problem, "read: ..." or "validate: ...", and
nothing is exported. Run as a script, in a process of its own per file (test_corpus_exports.py
runs several at once):

    python corpus_exports.py town.xodr out/     # prints a JSON list of what went wrong
"""

from __future__ import annotations

import json
import math
import pathlib
import sys

import pyarrow.parquet as pq

import korvane
from consumers import (carla_lanes, lane_pairs_far, lane_pairs_lost, lanelet2_projector,
                       load_lanelet2, movements_unfollowed, netconvert_config, osmium_tool,
                       read_xml)
from lane_turns import lanes_turning_back
from opendrive_references import dangling_references
from sumo_outlines import node_shape_problems
from sumo_route_checks import lanes_off, movements_without_connection


def trace_roads(trace: pathlib.Path) -> dict[str, str]:
    """Each map road's id in the traced file, from its trace."""
    links = json.loads(trace.read_text(encoding="utf-8"))["links"]
    return {link["ir"]: link["ref"][len("road:"):] for link in links
            if link["ir"].startswith("road/") and link["ref"].startswith("road:")}


def carla_movements(m: korvane.Map, source: pathlib.Path, written: pathlib.Path,
                    read_trace: pathlib.Path) -> list[str]:
    """CARLA's parser on the file and on its OpenDRIVE export, the roads of each paired with
    the map's through the read trace and the export's: the pairs of roads the map's movements
    join that it joins on the file and not on the export, and those it joins on the export
    that no movement of the map joins; and, by where the lanes lie alone, the pairs of lanes
    that meet which it joins on the file and nowhere on the export. Nothing when it does not
    read the file."""
    found, _ = carla_lanes(source)
    if found is None:
        return []
    again, output = carla_lanes(written)
    if again is None:
        return [f"carla: CARLA's parser reads the file but not its export: {output[-500:]}"]
    original, exported = found.roads, again.roads
    in_file = trace_roads(read_trace)
    in_export = trace_roads(pathlib.Path(f"{written}.trace.json"))
    def road(lane: str) -> str:
        return "road/" + lane[len("lane/"):].rsplit("/", 1)[0]

    held = {(road(a), road(b)) for a, b in m.connections() if road(a) != road(b)}
    lost = sorted(f"{a} -> {b}" for a, b in held
                  if all(r in in_file and r in in_export for r in (a, b))
                  and (in_file[a], in_file[b]) in original
                  and (in_export[a], in_export[b]) not in exported)
    of_map = {ref: ir for ir, ref in in_export.items()}
    invented = sorted(f"{of_map[x]} -> {of_map[y]}" for x, y in exported
                      if x in of_map and y in of_map and (of_map[x], of_map[y]) not in held)
    lanes_lost = lane_pairs_lost(found, again)
    far = lane_pairs_far(again)
    unfollowed = movements_unfollowed(m, written, again)
    return ([f"carla: CARLA's parser loses on the export {' | '.join(lost)}"] if lost else []) + (
        [f"carla: CARLA's parser joins on the export {' | '.join(invented)}"] if invented
        else []) + (
        ["carla: CARLA's parser loses on the export the lanes meeting at "
         + " | ".join(f"({pair[1][0]:.1f}, {pair[1][1]:.1f})" for pair in lanes_lost[:10])]
        if lanes_lost else []) + (
        ["carla: CARLA's parser leads lanes more than 10 m on the export from "
         + " | ".join(f"({x:.1f}, {y:.1f})" for x, y in far[:10])] if far else []) + (
        ["carla: CARLA's parser does not follow on the export, with no word, "
         + " | ".join(f"{a} -> {b}" for a, b in unfollowed[:10])] if unfollowed else [])


def movements_apart(m: korvane.Map) -> list[str]:
    """The map's movements whose lane ends lie more than 10 m apart."""
    ends = {}

    def end(lane: str, last: bool):
        if lane not in ends:
            line = m.lane_centerline(lane)
            ends[lane] = (line[0], line[-1])
        return ends[lane][1 if last else 0]

    return [f"{a} -> {b} ({math.dist(end(a, True), end(b, False)):.1f} m)"
            for a, b in m.connections() if math.dist(end(a, True), end(b, False)) > 10.0]


# How far beyond its junction's connecting roads a SUMO junction node may stand.
MOST_NODE_ASTRAY = 15.0


def convex_hull(points):
    """The convex hull in plan, anticlockwise (monotone chain); the points themselves, sorted,
    when there are two or fewer."""
    pts = sorted(set(points))
    if len(pts) <= 2:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def beyond_hull(p, hull) -> float:
    """How far the point lies outside the convex hull, in plan; 0 inside it."""
    edges = list(zip(hull, hull[1:] + hull[:1]))
    if len(hull) >= 3 and all((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0
                              for a, b in edges):
        return 0.0

    def to_segment(a, b):
        dx, dy = b[0] - a[0], b[1] - a[1]
        t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)))
        return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)

    return min((to_segment(a, b) for a, b in edges if a != b),
               default=math.dist(p, hull[0]))


def junction_nodes_astray(m: korvane.Map, sumo_dir: pathlib.Path, prefix: str,
                          ir: pathlib.Path) -> list[str]:
    """The SUMO nodes of junctions that stand more than MOST_NODE_ASTRAY beyond the convex hull
    of their junctions' connecting roads' lane centre lines (the junctions by the map's IR dump
    written to `ir`, their nodes by the SUMO trace: a node that junctions whose movements run
    on into one another were joined into stands for them all, and a junction written as a node
    per place has each of them)."""
    m.export_ir(ir)
    dump = json.loads(ir.read_text(encoding="utf-8"))
    trace = json.loads((sumo_dir / f"{prefix}.sumo.trace.json").read_text(encoding="utf-8"))
    junctions_of: dict[str, list[str]] = {}
    for link in trace["links"]:
        if link["ir"].startswith("junction/") and link["ref"].startswith("node:"):
            junctions_of.setdefault(link["ref"].removeprefix("node:"), []).append(link["ir"])
    nodes = {node.get("id"): (float(node.get("x")), float(node.get("y")))
             for node in read_xml(sumo_dir / f"{prefix}.nod.xml").iter("node")}
    lanes_of = {}
    for lane in dump["lanes"]:
        lanes_of.setdefault(lane["road"], []).append(lane["id"])
    connecting = {junction["id"]: junction["connecting"] for junction in dump["junctions"]}
    astray = []
    for node, junctions in sorted(junctions_of.items()):
        points = [tuple(p[:2]) for junction in junctions for road in connecting.get(junction, [])
                  for lane in lanes_of.get(road, []) for p in m.lane_centerline(lane)]
        if node not in nodes or not points:
            continue
        if (far := beyond_hull(nodes[node], convex_hull(points))) > MOST_NODE_ASTRAY:
            astray.append(f"node {node} of {', '.join(junctions)} stands {far:.1f} m beyond "
                          "their connecting roads")
    return astray


def problems(path: pathlib.Path, directory: pathlib.Path) -> list[str]:
    """What went wrong, one text per step that failed; empty when every export was written
    and taken."""
    try:
        m = korvane.read_opendrive(path)
    except Exception as e:  # the read itself is the reader corpus test's to judge
        return [f"read: {e}"]
    try:
        m.validate()
    except ValueError as e:
        return [f"validate: {e}"]
    apart = movements_apart(m)
    found = ([f"movements: lane ends more than 10 m apart: {' | '.join(apart[:10])}"]
             if apart else [])

    def references(name: str, xodr) -> None:
        dangling = dangling_references(pathlib.Path(xodr).read_text(encoding="utf-8"))
        if dangling:
            found.append(f"{name}: names what it does not hold: " + " | ".join(dangling[:5]))

    def attempt(name, step):
        try:
            step()
        except Exception as e:
            found.append(f"{name}: {type(e).__name__}: {e}")

    written = {}

    def sumo():
        prefix = written["sumo"] = m.export_sumo(directory / "sumo")
        # Written to the millimetre, as the export writes, so that the internal lanes follow
        # the connections' shapes as written (lane_turns.py).
        run = netconvert_config(directory / "sumo", f"{prefix}.netccfg", "--precision", "3")
        if run.returncode != 0 or run.errors:
            found.append(f"netconvert: exit {run.returncode}: " + " | ".join(run.errors[:5]))
        found.extend(f"sumo: {text}" for text in junction_nodes_astray(
            m, directory / "sumo", prefix, directory / "ir.json"))
        sumo_dir = directory / "sumo"
        shapes = node_shape_problems(sumo_dir / f"{prefix}.nod.xml")
        if shapes:
            found.append("sumo: node outlines that are no simple polygon: " + " | ".join(shapes[:5]))
        if run.returncode == 0:
            off = lanes_off(m, path, sumo_dir, prefix, directory)
            if off:
                found.append("sumo: lanes built off their length, and less so by netconvert's "
                             "own import: " + " | ".join(off[:5]))
        lost = movements_without_connection(m, sumo_dir, prefix, directory / "ir.json")
        if lost:
            found.append("sumo: movements with no connection and no word: "
                         + " | ".join(lost[:10]))

    def lanelet2():
        m.export_lanelet2(directory / "map.osm")
        _, errors = load_lanelet2(directory / "map.osm", lanelet2_projector((0.0, 0.0, 0.0)))
        if errors:
            found.append("lanelet2: " + " | ".join(errors[:5]))

    def carla():
        written = m.export_carla(directory / "carla")
        if not pathlib.Path(written["fbx"]).is_file():
            found.append(f"carla: no FBX file at {written['fbx']}")
        references("carla .xodr", written["xodr"])

    def opendrive():
        m.export_opendrive(directory / "map.xodr")
        references("opendrive", directory / "map.xodr")
        read_trace = pathlib.Path(m.write_read_trace(directory / "read.trace.json"))
        found.extend(carla_movements(m, path, directory / "map.xodr", read_trace))

    def clipgt():
        clip = m.export_clipgt(directory / "clip")
        for layer in sorted((directory / "clip").glob(f"{clip}.*.parquet")):
            table = pq.read_table(layer)
            if layer.name.endswith(".egomotion_estimate.parquet"):
                frames = table.column("egomotion_estimate").to_pylist()
                if not all(math.isfinite(v) for frame in frames for group in frame.values()
                           for v in group.values()):
                    found.append(f"clipgt: an ego frame of {layer.name} is not finite")

    attempt("sumo", sumo)
    attempt("lanelet2", lanelet2)
    def osm():
        m.export_osm(directory / "plain.osm")
        osmium_tool(directory / "plain.osm")

    attempt("osm", osm)
    def gpudrive():
        m.export_gpudrive(directory / "scene.json")
        written["gpudrive"] = directory / "scene.json"

    attempt("gpudrive", gpudrive)

    def lanes():
        sumo_dir = directory / "sumo" if "sumo" in written else None
        found.extend(f"lanes: {text}" for text in lanes_turning_back(
            m, path, sumo_dir, written.get("sumo"), written.get("gpudrive")))

    attempt("lanes", lanes)
    attempt("clipgt", clipgt)
    attempt("opendrive", opendrive)
    attempt("carla", carla)
    return found


if __name__ == "__main__":
    print(json.dumps(problems(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))))
