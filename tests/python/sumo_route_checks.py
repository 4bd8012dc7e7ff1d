"""What a SUMO export of a read OpenDRIVE file must keep, judged against netconvert itself:

- every lane netconvert builds from korvane's files (its pieces and the internal lanes between
  them added up) more than 5 % and 3 m off the map lane's length is as far off (nine tenths of
  it or more) in netconvert's own import of the file (`netconvert --opendrive-files F
  --offset.disable-normalization true`), or named in `sumo_warnings()` with its road;
- every movement of the map, from a written lane through the junctions' lanes (and the lanes
  of roads too short for an edge) to a written lane of another edge, is a SUMO connection, or
  named in `sumo_warnings()` ("the connection out of {lane} ... into {lane}"); footways meet
  on netconvert's walking areas and are left aside.

netconvert's own import names each lane's edge after the file's road ("-{road}", "{road}#{k}"
for its sections) and keeps the file's road and lane in the lane's `origId`; lanes of types it
leaves out by default are measured on a second import that takes them all.

    lanes_off(m, source, sumo_dir, prefix, directory)        # ["lane/3/1: 75.3 m built 71.3 m ..."]
    movements_without_connection(m, sumo_dir, prefix, ir)    # ["lane/1/0 -> lane/2/0", ...]
"""

from __future__ import annotations

import json
import math
import pathlib
import re
import subprocess

from consumers import NETCONVERT, SUMO_HOME, read_xml
from test_sumo_lanes_built_whole import built_lane_lengths, plan_length, points_of


def own_import(source: pathlib.Path, directory: pathlib.Path, *extra: str):
    """netconvert's own import of the file: each lane it builds by its `origId` ("{road}_{lane
    id}"), as (edge id, shape) pairs; None when netconvert builds nothing."""
    net = directory / f"own{len(extra)}.net.xml"
    done = subprocess.run([str(NETCONVERT), "--opendrive-files", str(source),
                           "--offset.disable-normalization", "true",
                           "--output.original-names", "true", *extra, "-o", str(net)],
                          capture_output=True, text=True, timeout=600,
                          env={"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"})
    if done.returncode != 0:
        return None
    lanes: dict[str, list] = {}
    for edge in read_xml(net).iter("edge"):
        if edge.get("function") == "internal":
            continue
        for lane in edge.iter("lane"):
            origin = lane.find("param[@key='origId']")
            if origin is not None:
                lanes.setdefault(origin.get("value"), []).append(
                    (edge.get("id"), points_of(lane.get("shape"))))
    return lanes


def _named(warnings, lane: str) -> bool:
    """Whether a sentence names the lane or its road (the one on tapering lanes aside, which
    says nothing of lengths)."""
    road = "road/" + lane[len("lane/"):].rsplit("/", 1)[0]
    words = re.compile(rf"(?:{re.escape(lane)}|{re.escape(road)})(?![\w/.~-])")
    return any(words.search(w) for w in warnings if not w.startswith("a SUMO lane has one width"))


def lanes_off(m, source: pathlib.Path, sumo_dir: pathlib.Path, prefix: str,
              directory: pathlib.Path) -> list[str]:
    """The lanes korvane's route builds more than 5 % and 3 m off their map lanes that
    netconvert's own import does not build as far off, and sumo_warnings() does not name."""
    built = built_lane_lengths(sumo_dir, prefix)
    off = {}
    for lane, sumo in m.sumo_lane_ids():
        line = m.lane_centerline(lane)
        length = plan_length(line)
        error = abs(built.get(sumo, 0.0) - length)
        if error > max(0.05 * length, 3.0):
            off[lane] = (line, length, error)
    if not off:
        return []
    warnings = m.sumo_warnings()
    off = {lane: found for lane, found in off.items() if not _named(warnings, lane)}
    if not off:
        return []
    trace = directory / "lanes.read.trace.json"
    m.write_read_trace(trace)
    in_file = {link["ir"]: link["ref"][len("lane:"):]
               for link in json.loads(trace.read_text(encoding="utf-8"))["links"]
               if link["ir"].startswith("lane/") and link["ref"].startswith("lane:")}
    imports = [own_import(source, directory)]
    found = []
    for lane, (line, length, error) in off.items():
        own_error = None
        if lane in in_file:
            road, _, lane_id = in_file[lane].rsplit("/", 2)
            edge = re.compile(rf"-?{re.escape(road)}(#\d+)?")
            for k, extra in enumerate([(), ("--opendrive.import-all-lanes", "true")]):
                if k == len(imports):
                    imports.append(own_import(source, directory, *extra))
                shapes = [shape for edge_id, shape in (imports[k] or {}).get(f"{road}_{lane_id}",
                                                                               [])
                          if edge.fullmatch(edge_id)]
                if shapes:
                    # The section of the lane that lies where the map lane's middle does.
                    middle = line[len(line) // 2][:2]
                    nearest = min(shapes, key=lambda shape: min(math.dist(middle, p[:2])
                                                                for p in shape))
                    own_error = abs(plan_length(nearest) - length)
                    break
        if own_error is not None and own_error >= 0.9 * error:
            continue
        found.append(f"{lane}: {length:.1f} m built {error:.1f} m off, by netconvert's own "
                     f"import {'not at all' if own_error is None else f'{own_error:.1f} m off'}")
    return found


def movements_without_connection(m, sumo_dir: pathlib.Path, prefix: str,
                                 ir: pathlib.Path) -> list[str]:
    """The map's movements between written lanes of two edges that no SUMO connection carries
    and sumo_warnings() does not name (the IR dump written to `ir`)."""
    m.export_ir(ir)
    dump = json.loads(ir.read_text(encoding="utf-8"))
    junction_of = {road["id"]: road.get("junction") for road in dump["roads"]}
    lanes = {lane["id"]: lane for lane in dump["lanes"]}
    written = dict(m.sumo_lane_ids())

    def edge(sumo_lane: str) -> tuple[str, int]:
        edge_id, index = sumo_lane.rsplit("_", 1)
        return re.sub(r"\.p\d+$", "", edge_id), int(index)

    def passed_over(lane: str) -> bool:
        """A lane the connection search goes on through: a junction's, or one of a road too
        short for an edge."""
        return lane in lanes and (junction_of.get(lanes[lane]["road"]) is not None or
                                  plan_length(m.lane_centerline(lane)) < 0.1)

    carried = {(*edge(c.get("from") + "_" + c.get("fromLane")),
                *edge(c.get("to") + "_" + c.get("toLane")))
               for c in read_xml(sumo_dir / f"{prefix}.con.xml").iter("connection")}
    warnings = None
    lost = []
    for origin in sorted(written):
        seen, stack = {origin}, [origin]
        while stack:
            for target in m.successors(stack.pop()):
                if target in seen:
                    continue
                seen.add(target)
                if target not in written:
                    if passed_over(target):
                        stack.append(target)
                    continue
                if edge(written[target])[0] == edge(written[origin])[0] or (
                        lanes[origin]["type"] == lanes[target]["type"] == "sidewalk"):
                    continue
                if (*edge(written[origin]), *edge(written[target])) in carried:
                    continue
                warnings = m.sumo_warnings() if warnings is None else warnings
                if not any(f"out of {origin} on " in w and f"into {target} on " in w
                           for w in warnings):
                    lost.append(f"{origin} -> {target}")
    return lost
