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

import numpy as np
import pytest
import sumolib
from lxml import etree

import korvane
import maps
import svg_render
from error_capture import error_of
from consumers import NETCONVERT, SUMO_HOME
from opendrive_eval import lane_numbers
from svg_render import counted, points
from test_read_opendrive import sg_files  # the reading tests' roads of another writer

ROOT = pathlib.Path(__file__).resolve().parents[2]
GAME = SUMO_HOME / "tools" / "game"


def small_town() -> korvane.Map:
    return runpy.run_path(str(ROOT / "examples" / "small_town.py"))["m"]


# ---- the frame -------------------------------------------------------------------------------

def test_the_render_functions_among_the_module_functions():
    names = korvane._korvane.__all__
    assert names[names.index("Trace") + 1:] == [
        "read_opendrive", "render_opendrive", "render_sumo", "render_clipgt", "render_gpudrive",
        "render_carla", "building_presets", "building_rules"]
    assert str(inspect.signature(korvane.render_opendrive)) == "(path)"
    assert korvane.render_opendrive.__doc__.startswith(
        "Draws the OpenDRIVE file at `path` \u2014 the one `export_opendrive` wrote, or any other.")
    assert korvane.render_opendrive.__text_signature__ == "(path)"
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
    town.export_opendrive(tmp_path / "town.xodr", trace=False)
    (tmp_path / "empty").mkdir()
    (tmp_path / "text.json").write_text("<scene/>")
    (tmp_path / "latin1.json").write_bytes(b"{\"name\": \"caf\xe9\"}")
    sumo, scene, xodr = tmp_path / "sumo", tmp_path / "scene.json", tmp_path / "town.xodr"

    by_path = korvane.render_sumo(sumo)
    assert korvane.render_sumo(directory=str(sumo)) == by_path
    assert korvane.render_gpudrive(scene) == korvane.render_gpudrive(path=str(scene))
    assert korvane.render_opendrive(xodr) == korvane.render_opendrive(path=str(xodr))
    for svg in (by_path, korvane.render_gpudrive(scene), korvane.render_opendrive(xodr)):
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
        (korvane.render_opendrive, str(xodr).encode(), TypeError, None, "path"),
        (korvane.render_opendrive, 7, TypeError, None, "path"),
        (korvane.render_opendrive, tmp_path / "none.xodr",
         RuntimeError, f"{tmp_path / 'none.xodr'}: No such file or directory (os error 2)", None),
        (korvane.render_opendrive, tmp_path / "scene.json", RuntimeError, None, None),
    ]
    for function, argument, kind, message, named in cases:
        got_kind, got_message, notes = error_of(lambda: function(argument))
        assert got_kind is kind, (function.__name__, argument)
        if message is not None:
            assert got_message == message
        elif function is korvane.render_opendrive and kind is RuntimeError:
            assert got_message.startswith("the file could not be read: "), got_message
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
    assert desc.startswith(
        f"{counted(counts['edges'], 'edge', 'edges')}, {counted(counts['lanes'], 'lane', 'lanes')}"
        f" \u00b7 {counted(counts['nodes'], 'node', 'nodes')}, "
        f"{counted(counts['movements'], 'movement', 'movements')} \u00b7 ")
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
    agents = len(scene["objects"])
    assert svg_render.description(root).startswith(
        f"{counted(len(scene['roads']), 'road element', 'road elements')}, "
        f"{counted(agents, 'agent', 'agents')} \u00b7 "
        f"{counted(agents, 'agent is', 'agents are')} drawn at "
        f"{'its' if agents == 1 else 'their'} first timestep \u00b7 ")


def test_a_gpudrive_drawing_in_chromium(tmp_path):
    small_town().export_gpudrive(tmp_path / "scene.json")
    svg = korvane.render_gpudrive(tmp_path / "scene.json")
    image = svg_render.render_png(svg, tmp_path)
    assert svg_render.check_legend_colours(svg_render.parse(svg), image) >= 5


# ---- OpenDRIVE -------------------------------------------------------------------------------

# The lane types whose centre line is drawn.
CENTRED = {"driving", "biking", "exit", "entry", "onRamp", "offRamp", "connectingRamp",
           "bidirectional", "bus", "taxi", "HOV"}


def drawn_lines(root, cls: str) -> list[np.ndarray]:
    """The document points of every polyline of the class, as arrays of (X, Y)."""
    return [np.array([[float(v) for v in p.split(",")] for p in points(e)])
            for tag, c, e in svg_render.shapes(root) if c == cls and tag == "polyline"]


def distances_to_lines(points: np.ndarray, lines: list[np.ndarray], reach: float = 10.0):
    """Each point's distance to the nearest segment of the polylines, and that nearest point.
    Points go in runs of 64 (neighbours along a line), each against the segments whose box
    comes within `reach` of the run's box, or all of them when none does."""
    a = np.concatenate([line[:-1] for line in lines])
    b = np.concatenate([line[1:] for line in lines])
    d = b - a
    low, high = np.minimum(a, b), np.maximum(a, b)
    length2 = np.maximum((d * d).sum(axis=1), 1e-18)
    best = np.full(len(points), np.inf)
    nearest = np.zeros_like(points)
    for start in range(0, len(points), 64):
        run = points[start:start + 64]
        near = np.all((low <= run.max(axis=0) + reach) & (high >= run.min(axis=0) - reach),
                      axis=1)
        pick_from = near if near.any() else np.ones(len(a), bool)
        sa, sd, sl = a[pick_from], d[pick_from], length2[pick_from]
        p = run[:, None, :]
        u = np.clip(((p - sa) * sd).sum(axis=2) / sl, 0, 1)
        foot = sa + u[..., None] * sd
        gap = np.hypot(*(p - foot).transpose(2, 0, 1))
        pick = gap.argmin(axis=1)
        rows = np.arange(len(pick))
        best[start:start + 64] = gap[rows, pick]
        nearest[start:start + 64] = foot[rows, pick]
    return best, nearest


def frame_misses(drawn: list[np.ndarray], source: list[np.ndarray]):
    """The document frame found from the drawing (x = x0 + X/scale, y = y0 − Y/scale: the
    writer's scale and its flip of y), first from the two point sets' extents and then by
    least squares against the nearest source points; returns the frame (scale, x0, y0) and
    each drawn point's distance in metres from the source lines once mapped back."""
    doc = np.concatenate(drawn)
    metres = np.concatenate(source)
    span = doc.max(axis=0) - doc.min(axis=0)
    scale = float(np.mean(span / (metres.max(axis=0) - metres.min(axis=0))))
    x0 = metres[:, 0].min() - doc[:, 0].min() / scale
    y0 = metres[:, 1].max() + doc[:, 1].min() / scale
    for _ in range(4):
        back = np.column_stack([x0 + doc[:, 0] / scale, y0 - doc[:, 1] / scale])
        _, nearest = distances_to_lines(back, source)
        # x = x0 + X·k, y = y0 − Y·k with k = 1/scale, by least squares.
        n = len(doc)
        a = np.zeros((2 * n, 3))
        a[:n, 0], a[:n, 2] = 1, doc[:, 0]
        a[n:, 1], a[n:, 2] = 1, -doc[:, 1]
        (x0, y0, k), *_ = np.linalg.lstsq(a, np.concatenate([nearest[:, 0], nearest[:, 1]]),
                                          rcond=None)
        scale = 1 / k
    back = np.column_stack([x0 + doc[:, 0] / scale, y0 - doc[:, 1] / scale])
    return (scale, x0, y0), distances_to_lines(back, source)[0]


def centred_map_lanes(m: korvane.Map, xodr: pathlib.Path) -> list[str]:
    """The map's lanes the file writes with a type that gets a centre line (through the
    trace's lane links)."""
    links = json.loads(pathlib.Path(f"{xodr}.trace.json").read_text())["links"]
    root = etree.parse(str(xodr)).getroot()
    types = {}
    for road in root.iter("road"):
        for index, section in enumerate(road.iter("laneSection")):
            for lane in section.iter("lane"):
                types[road.get("id"), index, int(lane.get("id"))] = lane.get("type")
    return [lane for lane, key in lane_numbers(links).items() if types[key] in CENTRED]


def check_opendrive_document(svg: str, xodr: pathlib.Path) -> ET.Element:
    """The strong check: well-formed, and its counts those of the file as lxml reads it."""
    root = svg_render.parse(svg)
    tree = etree.parse(str(xodr)).getroot()
    drawn_roads = [r for r in tree.iter("road") if r.find("planView/geometry") is not None]
    lanes = sum(len(s.findall("left/lane")) + len(s.findall("right/lane"))
                for r in drawn_roads for s in r.iter("laneSection"))
    assert svg_render.description(root).startswith(
        f"{counted(len(tree.findall('road')), 'road', 'roads')}, "
        f"{counted(lanes, 'lane', 'lanes')}, "
        f"{counted(len(tree.findall('junction')), 'junction', 'junctions')} \u00b7 ")
    return root


@pytest.fixture(scope="module")
def exported_towns(tmp_path_factory):
    """Our exports with their traces: the README's small town and the 3×3 grid town."""
    folder = tmp_path_factory.mktemp("xodr")
    town = small_town()
    town.export_opendrive(folder / "town.xodr")
    grid = maps.build_grid_town(korvane.Map(), 3).map
    grid.export_opendrive(folder / "grid.xodr")
    return {"town": (town, folder / "town.xodr"), "grid": (grid, folder / "grid.xodr")}


@pytest.mark.parametrize("name", ["town", "grid"])
def test_our_opendrive_exports_drawn(exported_towns, name, tmp_path):
    m, xodr = exported_towns[name]
    svg = korvane.render_opendrive(xodr)
    root = check_opendrive_document(svg, xodr)
    desc = svg_render.description(root)
    classes = Counter(cls for _, cls, _ in svg_render.shapes(root))
    assert classes["kv-surface"] >= len(m.lane_ids())
    if name == "town":
        # The bypass's bridge: one span, its middle piece above the ground on one deck.
        assert "1 bridge and 0 tunnel spans" in desc
        assert classes["kv-casing"] == 1
        decks = [g.get("class") for g in root.iter(svg_render.SVG + "g")
                 if g.get("class") != "kv-legend"
                 and "kv-casing" in [e.get("class") for e in g]]
        assert decks == ["kv-above"]
    image = svg_render.render_png(svg, tmp_path)
    assert svg_render.check_legend_colours(root, image) >= 5

    # The drawn lane centres, mapped back through the document frame, lie on the map's.
    lanes = centred_map_lanes(m, xodr)
    source = [np.array([p[:2] for p in m.lane_centerline(lane)]) for lane in lanes]
    drawn = drawn_lines(root, "kv-center")
    (scale, x0, y0), misses = frame_misses(drawn, source)
    rounding = 0.005 * np.sqrt(2) / scale  # hundredths of a document unit, in metres
    assert misses.max() <= 0.01 + rounding, (misses.max(), rounding)
    # And every such map lane is drawn: its middle vertex lies on a drawn centre line.
    middles = np.array([line[len(line) // 2] for line in source])
    in_document = np.column_stack([(middles[:, 0] - x0) * scale, (y0 - middles[:, 1]) * scale])
    assert distances_to_lines(in_document, drawn)[0].max() <= (0.01 + rounding) * scale


NETCONVERT_SOURCES = {"cross": GAME / "cross" / "cross.net.xml",
                      "highway": GAME / "highway" / "highway.net.xml",
                      "grid6": GAME / "grid6" / "grid6.net.xml"}
# How near netconvert's OpenDRIVE lanes, as drawn, lie to its own lane shapes: half the drawn
# centre points within 2 cm, 99 in 100 within half a metre (measured: medians 3 to 14 mm,
# 99th percentiles 0.19 to 0.35 m; the farthest points, up to 3.1 m on highway, are where
# netconvert's written roads depart from the network's shapes).
NETCONVERT_MEDIAN, NETCONVERT_P99 = 0.02, 0.5


@pytest.fixture(scope="module")
def netconvert_opendrive(tmp_path_factory):
    """OpenDRIVE that netconvert wrote from networks the eclipse-sumo wheel ships."""
    folder = tmp_path_factory.mktemp("netconvert_xodr")
    out = {}
    for name, net in NETCONVERT_SOURCES.items():
        target = folder / f"{name}.xodr"
        subprocess.run([str(NETCONVERT), "-s", str(net), "--opendrive-output", str(target)],
                       check=True, capture_output=True, timeout=120,
                       env={"SUMO_HOME": str(SUMO_HOME), "PATH": "/usr/bin:/bin"})
        out[name] = (net, target)
    return out


@pytest.mark.parametrize("name", sorted(NETCONVERT_SOURCES))
def test_netconvert_opendrive_drawn(netconvert_opendrive, name, tmp_path):
    net_path, xodr = netconvert_opendrive[name]
    svg = korvane.render_opendrive(xodr)
    root = check_opendrive_document(svg, xodr)
    image = svg_render.render_png(svg, tmp_path)
    assert svg_render.check_legend_colours(root, image) >= 3
    # The drawn centres against the source network's lane shapes (sumolib), internal lanes
    # included: netconvert writes each lane with one width along its reference line.
    net = sumolib.net.readNet(str(net_path), withInternal=True)
    source = [np.array(lane.getShape()) for edge in net.getEdges(withInternal=True)
              for lane in edge.getLanes() if len(lane.getShape()) >= 2]
    drawn = drawn_lines(root, "kv-center")
    _, misses = frame_misses(drawn, source)
    median, p99 = np.quantile(misses, [0.5, 0.99])
    assert median <= NETCONVERT_MEDIAN and p99 <= NETCONVERT_P99, (median, p99, misses.max())


def test_scenariogeneration_files_drawn(tmp_path):
    pytest.importorskip("scenariogeneration")
    for xodr in sg_files(tmp_path):
        svg = korvane.render_opendrive(xodr)
        root = check_opendrive_document(svg, xodr)
        assert Counter(cls for _, cls, _ in svg_render.shapes(root))["kv-center"] >= 2
        image = svg_render.render_png(svg, tmp_path)
        assert svg_render.check_legend_colours(root, image) >= 3
