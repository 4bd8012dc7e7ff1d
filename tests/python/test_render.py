"""The render functions: exports on disk drawn as SVG documents, read back by ElementTree, lxml
and Chromium, their counts checked against the files as a plain XML or JSON parse reads them."""

from __future__ import annotations

import inspect
import json
import pathlib
import runpy
import subprocess
import xml.etree.ElementTree as ET
from collections import Counter

import pytest
import sumolib

import korvane
import maps
import svg_render
from error_capture import error_of
from sumo_tools import NETCONVERT, SUMO_HOME
from svg_render import points

ROOT = pathlib.Path(__file__).resolve().parents[2]
GAME = SUMO_HOME / "tools" / "game"


def small_town() -> korvane.Map:
    return runpy.run_path(str(ROOT / "examples" / "small_town.py"))["m"]


# ---- the frame -------------------------------------------------------------------------------

def test_the_render_functions_among_the_module_functions():
    names = korvane._korvane.__all__
    assert names[names.index("Trace") + 1:] == [
        "read_opendrive", "render_sumo", "render_clipgt", "render_gpudrive", "building_presets",
        "building_rules"]
    assert str(inspect.signature(korvane.render_sumo)) == "(directory)"
    assert str(inspect.signature(korvane.render_gpudrive)) == "(path)"
    assert korvane.render_sumo.__doc__ == (
        "Draws the SUMO plain-XML network in `directory` \u2014 the one `export_sumo` wrote.")
    assert korvane.render_gpudrive.__doc__ == (
        "Draws the GPUDrive scene at `path` \u2014 the one `export_gpudrive` wrote.")


def test_the_frame(tmp_path):
    town = small_town()
    town.export_sumo(tmp_path / "sumo")
    town.export_gpudrive(tmp_path / "scene.json")
    (tmp_path / "empty").mkdir()
    (tmp_path / "text.json").write_text("<scene/>")
    (tmp_path / "latin1.json").write_bytes(b"{\"name\": \"caf\xe9\"}")
    sumo, scene = tmp_path / "sumo", tmp_path / "scene.json"

    by_path = korvane.render_sumo(sumo)
    assert korvane.render_sumo(directory=str(sumo)) == by_path
    assert korvane.render_gpudrive(scene) == korvane.render_gpudrive(path=str(scene))
    for svg in (by_path, korvane.render_gpudrive(scene)):
        svg_render.parse(svg)

    cases = [
        (korvane.render_sumo, str(sumo).encode(), TypeError, None, "directory"),
        (korvane.render_sumo, 3, TypeError, None, "directory"),
        (korvane.render_gpudrive, str(scene).encode(), TypeError, None, "path"),
        (korvane.render_sumo, tmp_path / "none",
         RuntimeError, f"{tmp_path / 'none'}: No such file or directory (os error 2)", None),
        (korvane.render_sumo, tmp_path / "empty",
         RuntimeError, f"a .nod.xml in {tmp_path / 'empty'} is not there", None),
        (korvane.render_gpudrive, tmp_path / "none.json",
         RuntimeError, f"{tmp_path / 'none.json'}: No such file or directory (os error 2)", None),
        (korvane.render_gpudrive, tmp_path / "empty",
         RuntimeError, f"{tmp_path / 'empty'}: not a regular file", None),
        (korvane.render_gpudrive, tmp_path / "latin1.json",
         RuntimeError, f"{tmp_path / 'latin1.json'}: the file is not UTF-8 text", None),
        (korvane.render_gpudrive, tmp_path / "text.json",
         RuntimeError, "the file could not be read: expected value at line 1 column 1", None),
    ]
    for function, argument, kind, message, named in cases:
        got_kind, got_message, notes = error_of(lambda: function(argument))
        assert got_kind is kind, (function.__name__, argument)
        if message is not None:
            assert got_message == message
        if named is not None:
            assert notes == [f"while processing '{named}'"]


# ---- SUMO ------------------------------------------------------------------------------------

def plain_counts(directory: pathlib.Path) -> dict[str, int]:
    """What the node, edge and connection files hold, read with ElementTree: nodes with both
    numbers, edge elements, lanes by (edge, index), and the connections whose two lanes exist."""
    def last(ending):
        found = sorted(p for p in directory.iterdir() if p.name.endswith(ending) and p.is_file())
        return ET.parse(found[-1]).getroot() if found else None

    def number(text):
        try:
            float(text.strip())
            return True
        except (AttributeError, ValueError):
            return False

    nodes = sum(1 for n in last(".nod.xml").iter("node") if number(n.get("x"))
                and number(n.get("y")))
    edges, lanes, edge = 0, set(), ""
    for element in last(".edg.xml").iter():
        if element.tag == "edge":
            edges, edge = edges + 1, element.get("id", "")
        elif element.tag == "lane":
            lanes.add((edge, element.get("index", "0")))
    connections = last(".con.xml")
    joined = 0 if connections is None else sum(
        1 for c in connections.iter("connection")
        if (c.get("from", ""), c.get("fromLane", "0")) in lanes
        and (c.get("to", ""), c.get("toLane", "0")) in lanes)
    return {"nodes": nodes, "edges": edges, "lanes": len(lanes), "movements": joined}


def check_sumo_drawing(svg: str, directory: pathlib.Path) -> dict[str, int]:
    root = svg_render.parse(svg)
    counts = plain_counts(directory)
    desc = svg_render.description(root)
    assert desc.startswith(f"{counts['edges']} edges, {counts['lanes']} lanes \u00b7 "
                           f"{counts['nodes']} nodes, {counts['movements']} movements \u00b7 ")
    drawn = svg_render.shapes(root)
    centres = [points(e) for tag, cls, e in drawn if cls == "kv-center"]
    ends, starts = {line[-1] for line in centres}, {line[0] for line in centres}
    movements = [points(e) for tag, cls, e in drawn if cls == "kv-movement"]
    # Every movement runs from the end of a drawn lane to the start of one.
    assert all(m[0] in ends and m[1] in starts for m in movements)
    assert len(movements) <= counts["movements"]
    assert sum(1 for tag, cls, e in drawn if cls == "kv-node") == counts["nodes"]
    return counts


@pytest.fixture(scope="module")
def highway_plain(tmp_path_factory):
    """SUMO's highway network written back as plain XML by netconvert (with a .con.xml), every
    lane as an element."""
    directory = tmp_path_factory.mktemp("highway")
    subprocess.run([str(NETCONVERT), "-s", str(GAME / "highway" / "highway.net.xml"),
                    "--plain-output-prefix", str(directory / "highway"), "--plain-output.lanes"],
                   check=True, capture_output=True, timeout=120,
                   env={"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"})
    return directory


def test_sumo_exports_drawn(tmp_path, grid_town):
    town = small_town()
    town.export_sumo(tmp_path / "town")
    grid = grid_town(3).map
    grid.export_sumo(tmp_path / "grid")
    for directory in (tmp_path / "town", tmp_path / "grid"):
        counts = check_sumo_drawing(korvane.render_sumo(directory), directory)
        # Every lane of the export is a lane element, and every connection joins two of them.
        assert counts["lanes"] == len(town.sumo_lane_ids() if directory.name == "town"
                                      else grid.sumo_lane_ids()) > 0
        assert counts["movements"] > 0


@pytest.mark.parametrize("directory", ["cross", "grid6", "bs3d", "racing"])
def test_sumos_own_plain_networks_drawn(directory):
    check_sumo_drawing(korvane.render_sumo(GAME / directory), GAME / directory)


def test_a_network_netconvert_wrote_as_plain_xml(highway_plain):
    counts = check_sumo_drawing(korvane.render_sumo(highway_plain), highway_plain)
    net = sumolib.net.readNet(str(GAME / "highway" / "highway.net.xml"))
    edges = net.getEdges(withInternal=False)
    assert counts["edges"] == len(edges)
    assert counts["lanes"] == sum(len(edge.getLanes()) for edge in edges)
    assert counts["movements"] > 0


def test_a_sumo_drawing_in_chromium(tmp_path):
    small_town().export_sumo(tmp_path / "town")
    svg = korvane.render_sumo(tmp_path / "town")
    image = svg_render.render_png(svg, tmp_path)
    assert svg_render.check_legend_colours(svg_render.parse(svg), image) >= 3


# ---- GPUDrive --------------------------------------------------------------------------------

MARKS = {6: "kv-mark kv-mark-white kv-broken", 7: "kv-mark kv-mark-white",
         8: "kv-mark kv-mark-white", 9: "kv-mark kv-mark-yellow kv-broken",
         10: "kv-mark kv-mark-yellow kv-broken", 11: "kv-mark kv-mark-yellow",
         12: "kv-mark kv-mark-yellow", 13: "kv-mark kv-mark-yellow"}


def expected_gpudrive_shapes(scene: dict) -> Counter:
    """(tag, class) of what each road element and agent should draw, counted from the JSON."""
    wanted = Counter()
    for road in scene["roads"]:
        line = len(road["geometry"]) >= 2
        kind = road["type"]
        if kind == "crosswalk":
            ring = [(p["x"], p["y"]) for p in road["geometry"]]
            twice_area = sum(x0 * y1 - x1 * y0
                             for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]))
            wanted["polygon", "kv-crosswalk"] += len(ring) >= 3 and abs(twice_area) > 1e-6
        elif kind == "stop_sign":
            wanted["circle", "kv-traffic-sign"] += bool(road["geometry"])
        else:
            cls = {"lane": "kv-center", "road_edge": "kv-boundary",
                   "speed_bump": "kv-stop-line"}.get(kind) or MARKS.get(
                       road["map_element_id"], "kv-mark kv-mark-other")
            wanted["polyline", cls] += line
    for agent in scene["objects"]:
        wanted["polygon", "kv-agent"] += any(agent["valid"])
        wanted["polyline", "kv-track"] += sum(agent["valid"]) >= 2
    return +wanted


@pytest.mark.parametrize("scenario", [None, """agents:
  - route: {start: east/0}
  - route: {start: south/1}
    speed: 4
    type: cyclist
"""])
def test_gpudrive_scenes_drawn(tmp_path, scenario):
    path = None
    if scenario is not None:
        path = tmp_path / "two.yaml"
        path.write_text(scenario)
    small_town().export_gpudrive(tmp_path / "scene.json", scenario=path)
    scene = json.loads((tmp_path / "scene.json").read_text())
    assert len(scene["objects"]) == (1 if scenario is None else 2)

    root = svg_render.parse(korvane.render_gpudrive(tmp_path / "scene.json"))
    drawn = svg_render.shapes(root)
    assert Counter((tag, cls) for tag, cls, _ in drawn) == expected_gpudrive_shapes(scene)
    tracks = [points(e) for tag, cls, e in drawn if cls == "kv-track"]
    assert [len(t) for t in tracks] == [sum(a["valid"]) for a in scene["objects"]]
    assert svg_render.description(root).startswith(
        f"{len(scene['roads'])} road elements, {len(scene['objects'])} agents \u00b7 "
        f"{len(scene['objects'])} agents are drawn at their first timestep \u00b7 ")


def test_a_gpudrive_drawing_in_chromium(tmp_path):
    small_town().export_gpudrive(tmp_path / "scene.json")
    svg = korvane.render_gpudrive(tmp_path / "scene.json")
    image = svg_render.render_png(svg, tmp_path)
    assert svg_render.check_legend_colours(svg_render.parse(svg), image) >= 5
