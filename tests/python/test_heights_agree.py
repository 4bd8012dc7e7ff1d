"""One height in every format: on the connecting roads of the motorway example (junction
connectors that climb to the crossroads), the points each export writes lie on the surface the
OpenDRIVE file describes there, within a millimetre. Each written point is tied to its map lane
through its export's trace, and the OpenDRIVE road of that lane is found through the
OpenDRIVE trace; the surface is evaluated by the reader written from the standard
(opendrive_eval, which places a station of a connecting road's cubic at its length along the
curve, as CARLA does), at the station across from the point.

GPUDrive is a plane (no heights to compare); CARLA's meshes are checked by its own tests."""

from __future__ import annotations

import json
import math
import pathlib
import runpy

import pytest
from lxml import etree

from consumers import lanelet2_projector, load_lanelet2
from opendrive_eval import OpenDriveDoc

pq = pytest.importorskip("pyarrow.parquet")

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOLERANCE = 1e-3  # metres


class Surface:
    """The OpenDRIVE surface of one connecting road (one lane, in one section)."""

    def __init__(self, road):
        self.road = road
        self.samples = [(s, *road.reference(s)[:2])
                        for s in (road.length * i / 64 for i in range(65))]

    def height(self, x: float, y: float) -> float:
        road = self.road
        guess = min(self.samples, key=lambda p: math.hypot(p[1] - x, p[2] - y))[0]
        s = road.nearest_station(x, y, guess)
        px, py, hdg = road.reference(s)
        roll = road.superelevation(s)
        t = (-(x - px) * math.sin(hdg) + (y - py) * math.cos(hdg)) / math.cos(roll)
        section = road.section_at(s)
        (lane,) = section.lanes.values()
        ds = s - section.s
        inner_edge, width = road.lane_offset(s), lane.width(ds)
        across = min(max(abs(t - inner_edge) / width, 0.0), 1.0) if width else 0.0
        lift = 0.0
        if lane.heights:
            before = [h for h in lane.heights if h[0] <= ds + 1e-9] or lane.heights[:1]
            after = [h for h in lane.heights if h[0] > ds + 1e-9]
            (s0, inner, outer) = before[-1]
            if after:
                s1, inner1, outer1 = after[0]
                u = (ds - s0) / (s1 - s0)
                inner, outer = inner + (inner1 - inner) * u, outer + (outer1 - outer) * u
            lift = inner + (outer - inner) * across
        return road.elevation(s) + t * math.sin(roll) + lift


@pytest.fixture(scope="module")
def exported(tmp_path_factory):
    m = runpy.run_path(str(ROOT / "examples" / "motorway.py"), run_name="motorway")["m"]
    out = tmp_path_factory.mktemp("heights")
    m.export_opendrive(out / "m.xodr")
    doc = OpenDriveDoc((out / "m.xodr").read_text())
    links = json.loads((out / "m.xodr.trace.json").read_text())["links"]
    connecting = {id(road) for roads in doc.junction_roads.values() for road in roads}
    surfaces = {link["ir"]: Surface(doc.roads[link["ref"].split(":", 1)[1]]) for link in links
                if link["ir"].startswith("road/") and link["ref"].startswith("road:")
                and id(doc.roads[link["ref"].split(":", 1)[1]]) in connecting}
    return m, out, surfaces


def surface_of(surfaces, lane: str):
    return surfaces.get("road/" + lane[len("lane/"):].rsplit("/", 1)[0])


def misses(surfaces, lane, points):
    surface = surface_of(surfaces, lane)
    if surface is None:
        return 0, []
    return len(points), [(lane, p, p[2] - surface.height(p[0], p[1])) for p in points
                         if abs(p[2] - surface.height(p[0], p[1])) > TOLERANCE]


def written_points(fmt, m, out):
    """(lane, points) of every lane the export wrote, found through its trace."""
    if fmt == "map":
        yield from ((lane, m.lane_centerline(lane)) for lane in m.lane_ids())
    elif fmt == "clipgt":
        clip = m.export_clipgt(out / "clip")
        links = json.loads((out / "clip" / f"{clip}.clipgt.trace.json").read_text())["links"]
        table = pq.read_table(out / "clip" / f"{clip}.lane.parquet").to_pylist()
        for link in links:
            if link["ir"].startswith("lane/") and link["ref"].startswith("lane:"):
                row = table[int(link["ref"].split(":")[1])]["lane"]
                for rail in ("left_rail", "right_rail"):
                    yield link["ir"], [(p["x"], p["y"], p["z"]) for p in row[rail]]
    elif fmt == "lanelet2":
        m.export_lanelet2(out / "m.osm")
        links = json.loads((out / "m.osm.trace.json").read_text())["links"]
        lanelet_map, errors = load_lanelet2(out / "m.osm", lanelet2_projector((0.0, 0.0, 0.0)))
        assert errors == []
        for link in links:
            if link.get("role") == "lanelet":
                lanelet = lanelet_map.laneletLayer[int(link["ref"].split(":")[1])]
                for line in (lanelet.leftBound, lanelet.rightBound, lanelet.centerline):
                    yield link["ir"], [(p.x, p.y, p.z) for p in line]
    elif fmt == "sumo":
        prefix = m.export_sumo(out / "sumo")
        links = json.loads((out / "sumo" / f"{prefix}.sumo.trace.json").read_text())["links"]
        shapes = {}
        for c in etree.parse(str(out / "sumo" / f"{prefix}.con.xml")).iter("connection"):
            if c.get("shape"):
                key = f"{c.get('from')}_{c.get('fromLane')}>{c.get('to')}_{c.get('toLane')}"
                shapes[key] = [tuple(map(float, p.split(","))) for p in c.get("shape").split()]
        for link in links:
            key = link["ref"][len("connection:"):]
            # A way through one connecting lane: its via shape is that lane's centre line.
            if link["ref"].startswith("connection:") and link["rel"] == "collapsed" \
                    and key in shapes:
                yield link["ir"], shapes[key]


@pytest.mark.parametrize("fmt", ["map", "clipgt", "lanelet2", "sumo"])
def test_connecting_roads_have_one_height_in_every_format(exported, fmt):
    m, out, surfaces = exported
    assert len(surfaces) >= 20
    checked, missed = 0, []
    for lane, points in written_points(fmt, m, out):
        n, bad = misses(surfaces, lane, points)
        checked += n
        missed += bad
    assert checked > 200, checked
    assert missed == []
    # The connectors climb: a surface of one level would pass without proving anything.
    rises = [abs(s.road.elevation(s.road.length) - s.road.elevation(0)) for s in surfaces.values()]
    assert max(rises) > 0.5
