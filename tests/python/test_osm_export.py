"""Map.export_osm, to_osm_xml and osm_warnings: the file and its trace, the projections, and
the document read back by osmium, lanelet2, pyproj and netconvert."""

from __future__ import annotations

import hashlib
import json
import math
import pathlib
import subprocess

import lanelet2
import pyproj
import pytest

import maps
from consumers import check_references, exact_nodes, read_osm
from error_capture import error_of
from korvane import Lane, Map

ORIGIN = (48.1, 11.5, 520.0)
LANES_SENTENCE = ("OSM has no lane geometry: a lane is a count in a tag, so lane widths, "
                  "boundaries, markings and tapers are not written")


def trace_of(path):
    return json.loads(pathlib.Path(str(path) + ".trace.json").read_text())


def links_of(path):
    return [(l["ir"], l["ref"], l["rel"], l.get("role")) for l in trace_of(path)["links"]]


def two_way(projection="local_cartesian", origin=ORIGIN):
    m = Map(name="two", origin=origin, projection=projection)
    maps.straight_road(m)
    return m


def local_of(m_origin, projection="local_cartesian"):
    """Node (lat, lon, ele) -> local (x, y, z) for the map's projection."""
    lat0, lon0, alt0 = m_origin
    if projection == "utm":
        zone = int((lon0 + 180) // 6) + 1
        to_utm = pyproj.Transformer.from_crs(
            "EPSG:4326", f"EPSG:{32600 + zone if lat0 >= 0 else 32700 + zone}", always_xy=True)
        e0, n0 = to_utm.transform(lon0, lat0)

        def convert(lat, lon, ele):
            e, n = to_utm.transform(lon, lat)
            return e - e0, n - n0, ele
        return convert
    projector = lanelet2.projection.LocalCartesianProjector(lanelet2.io.Origin(lat0, lon0, alt0))

    def convert(lat, lon, ele):
        p = projector.forward(lanelet2.core.GPSPoint(lat, lon, alt0 + ele))
        return p.x, p.y, ele
    return convert


@pytest.mark.parametrize("projection", ["local_cartesian", "utm", "mgrs"])
def test_the_file_is_the_text_and_its_trace_lists_it(tmp_path, projection):
    m = two_way(projection)
    path = tmp_path / "two.osm"
    assert m.export_osm(str(path)) is None
    text = m.to_osm_xml()
    assert path.read_text(encoding="utf-8") == text == m.to_osm_xml()
    m.export_osm(path)
    assert path.read_text(encoding="utf-8") == text
    trace = trace_of(path)
    assert trace["format"] == "osm" and trace["direction"] == "export"
    assert trace["files"] == [{"path": "two.osm",
                               "sha256": "sha256:" + hashlib.sha256(path.read_bytes()).hexdigest()}]
    assert links_of(path) == [("road/main", "way:-3", "exact", None)]
    assert text.startswith('<?xml version="1.0"?>\n'
                           '<osm version="0.6" upload="false" generator="korvane">\n')
    assert "lanelet2" not in text
    check_references(read_osm(path))


def test_mgrs_maps_are_written_on_the_tangent_plane(tmp_path):
    assert two_way("mgrs").to_osm_xml() == two_way("local_cartesian").to_osm_xml()
    assert two_way("utm").to_osm_xml() != two_way("local_cartesian").to_osm_xml()


def test_without_trace_only_the_document_is_written(tmp_path):
    m = two_way()
    path = tmp_path / "plain.osm"
    m.export_osm(path, trace=False)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["plain.osm"]
    m.export_osm(path, False)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["plain.osm"]


def test_a_second_export_to_the_path_replaces_document_and_trace(tmp_path):
    m = two_way()
    path = tmp_path / "map.osm"
    exports = [("lanelet2", m.export_lanelet2, m.to_lanelet2_osm),
               ("osm", m.export_osm, m.to_osm_xml)]
    for fmt, export, text in exports + exports[::-1]:
        export(path)
        assert path.read_text(encoding="utf-8") == text()
        trace = trace_of(path)
        assert trace["format"] == fmt
        assert trace["files"] == [{"path": "map.osm", "sha256": "sha256:" + hashlib.sha256(
            path.read_bytes()).hexdigest()}]
    assert sorted(p.name for p in tmp_path.iterdir()) == ["map.osm", "map.osm.trace.json"]


def test_a_missing_directory_raises_and_writes_nothing(tmp_path):
    m = two_way()
    path = tmp_path / "missing" / "x.osm"
    kind, message, _ = error_of(lambda: m.export_osm(path))
    assert kind is RuntimeError
    assert message.startswith(str(path) + ": ")
    assert "(os error 2)" in message
    assert list(tmp_path.iterdir()) == []


def test_an_empty_map_is_an_empty_root_every_reader_takes(tmp_path):
    m = Map(origin=ORIGIN)
    path = tmp_path / "empty.osm"
    m.export_osm(path)
    assert path.read_text() == ('<?xml version="1.0"?>\n'
                                '<osm version="0.6" upload="false" generator="korvane">\n'
                                '</osm>\n')
    osm = read_osm(path)
    assert (osm.nodes, osm.ways, osm.relations) == ({}, {}, {})
    projector = lanelet2.projection.LocalCartesianProjector(lanelet2.io.Origin(*ORIGIN))
    lanelet_map, errors = lanelet2.io.loadRobust(str(path), projector)
    assert list(errors) == [] and len(lanelet_map.pointLayer) == 0
    assert trace_of(path)["links"] == []
    assert m.osm_warnings() == [LANES_SENTENCE]


@pytest.mark.parametrize("latitude", [84.0, -80.5])
def test_origins_outside_the_utm_band_cannot_be_projected(tmp_path, latitude):
    m = two_way("utm", (latitude, 11.0, 0.0))
    sentence = (f"the map cannot be projected: Latitude {latitude:g} is outside the UTM band; "
                "UPS is not supported")
    assert error_of(m.to_osm_xml)[:2] == (RuntimeError, sentence)
    assert error_of(lambda: m.export_osm(tmp_path / "x.osm"))[:2] == (RuntimeError, sentence)
    assert list(tmp_path.iterdir()) == []
    two_way("local_cartesian", (latitude, 11.0, 0.0)).export_osm(tmp_path / "x.osm")


# --- the document read back ----------------------------------------------------------------

def bridge_road(m, structure="bridge"):
    """road/deck 100 m along +x on a bridge from 30 m to 60 m over road/below, or in a
    tunnel there."""
    road = maps.straight_road(m, "deck")
    if structure == "bridge":
        m.add_road(maps.two_way(), start=(45, -30, -7), end=(45, 30, -7), name="below")
        m.add_bridge([("deck", 30, 60)])
    else:
        m.add_tunnel([("deck", 30, 60)])
    return road


def sample_maps():
    """(name, map, projection) of the maps every reader is checked on."""
    out = []
    m = two_way()
    out.append(("two_way", m, "local_cartesian"))
    m = Map(origin=ORIGIN)
    bridge_road(m)
    out.append(("bridge", m, "local_cartesian"))
    m = Map(origin=ORIGIN)
    bridge_road(m, "tunnel")
    out.append(("tunnel", m, "local_cartesian"))
    m = Map(origin=ORIGIN)
    maps.crossroads(m)
    out.append(("crossroads", m, "local_cartesian"))
    m = Map(origin=ORIGIN, projection="utm")
    maps.crossroads(m)
    out.append(("utm", m, "utm"))
    m = Map(origin=ORIGIN)
    maps.build_grid_town(m, 2)
    m.generate_buildings(seed=3)
    out.append(("town", m, "local_cartesian"))
    return out


@pytest.fixture(scope="module")
def written(tmp_path_factory):
    place = tmp_path_factory.mktemp("osm")
    out = {}
    for name, m, projection in sample_maps():
        path = place / f"{name}.osm"
        m.export_osm(path)
        out[name] = (m, projection, path)
    return out


def _segment_distance(p, a, b):
    dx, dy, dz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
    dd = dx * dx + dy * dy + dz * dz
    u = 0.0 if dd == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy
                                              + (p[2] - a[2]) * dz) / dd))
    return math.dist(p, (a[0] + u * dx, a[1] + u * dy, a[2] + u * dz))


@pytest.mark.parametrize("name", ["two_way", "bridge", "tunnel", "crossroads", "utm", "town"])
def test_osmium_finds_every_reference(written, name):
    _, _, path = written[name]
    osm = read_osm(path)
    check_references(osm)
    assert osm.ways_tagged("highway")


def grid_streets(n, spacing=100.0, gap=10.0, stub=50.0):
    """The reference lines of bench/grid.py's streets, and its junction centres."""
    lines, centres = [], []
    last = (n - 1) * spacing
    for k in range(n):
        c = k * spacing
        lines += [((-gap - stub, c), (-gap, c)), ((last + gap, c), (last + gap + stub, c)),
                  ((c, -gap - stub), (c, -gap)), ((c, last + gap), (c, last + gap + stub))]
        for i in range(n - 1):
            lines += [((i * spacing + gap, c), ((i + 1) * spacing - gap, c)),
                      ((c, i * spacing + gap), (c, (i + 1) * spacing - gap))]
        centres += [(i * spacing, c, 0.0) for i in range(n)]
    return [((*a, 0.0), (*b, 0.0)) for a, b in lines], centres


def made_from(name, m):
    """The segments and points every node of the map's file was made on."""
    if name == "two_way":
        return [((0, 0, 0), (100, 0, 0))], []
    if name == "bridge":
        (structure,) = m.structure_ids()
        return ([((0, 0, 0), (100, 0, 0)), ((45, -30, -7), (45, 30, -7))],
                m.structure(structure)["outline"])
    if name in ("crossroads", "utm"):
        return grid_streets(1)
    lines, points = grid_streets(2)
    for building in m.building_ids():
        for part in m.building_parts(building):
            points += m.building_footprint(part)
    return lines, points


@pytest.mark.parametrize("name", ["two_way", "bridge", "crossroads", "utm", "town"])
def test_nodes_come_back_to_where_they_were_made(written, name):
    """The nodes of roads, buildings and decks, their latitude, longitude and ele taken back
    to the map's frame, lie within a millimetre of the road line or the corner they were made
    on, and every road end and corner has its node."""
    m, projection, path = written[name]
    convert = local_of(ORIGIN, projection)
    osm = read_osm(path)
    made = {r for refs, tags in osm.ways.values() if "barrier" not in tags for r in refs}
    nodes = [convert(*v) for i, v in exact_nodes(path).items() if i in made]
    lines, points = made_from(name, m)
    for p in nodes:
        nearest = min([_segment_distance(p, a, b) for a, b in lines] +
                      [math.dist(p, q) for q in points])
        assert nearest < 1e-3, p
    for q in [a for a, _ in lines] + [b for _, b in lines] + list(points):
        assert min(math.dist(p, q) for p in nodes) < 1e-3, q


def lane_lines_of(m):
    """The map's lanes in plan, as segment starts and ends: centre lines and the Lanelet2 lane
    bounds (local_x, local_y)."""
    import xml.etree.ElementTree as ET
    import numpy as np
    lines = [np.asarray(m.lane_centerline(l), float)[:, :2] for l in m.lane_ids()]
    root = ET.fromstring(m.to_lanelet2_osm())
    local = {}
    for node in root.iter("node"):
        tags = {t.get("k"): t.get("v") for t in node.iter("tag")}
        if "local_x" in tags:
            local[node.get("id")] = (float(tags["local_x"]), float(tags["local_y"]))
    for way in root.iter("way"):
        lines.append(np.asarray([local[n.get("ref")] for n in way.iter("nd")
                                 if n.get("ref") in local], float).reshape(-1, 2))
    a = np.vstack([line[:-1] for line in lines if len(line) > 1])
    b = np.vstack([line[1:] for line in lines if len(line) > 1])
    return a, b


def test_furniture_nodes_lie_on_their_road_where_its_line_turns(tmp_path):
    # digitaf: a speed sign 1 m past a plan-view kink where the lane offset steps from 1.75 m to
    # 0, and a traffic light beside the step from a junction's node to its road; neither may
    # sit on a segment that cuts across (0.69 m and 0.58 m off every lane line before).
    import re
    import numpy as np
    from test_read_opendrive_corpus import REPRO
    source = REPRO / "foreign" / "digitaf.xodr" if REPRO is not None else None
    if source is None or not source.exists():
        pytest.skip("the shared repro files are not here")
    from korvane import read_opendrive
    m = read_opendrive(str(source))
    path = tmp_path / "digitaf.osm"
    m.export_osm(str(path))
    text = re.search(r"<geoReference><!\[CDATA\[(.*?)\]\]>", source.read_text()).group(1)
    to_map = pyproj.Transformer.from_crs("EPSG:4326", pyproj.CRS.from_proj4(text), always_xy=True)
    osm = read_osm(path)
    on_roads = {n for refs, tags in osm.ways.values() if "lanes" in tags for n in refs}
    exact = exact_nodes(path)
    furniture = [i for i, (_, _, tags) in osm.nodes.items() if i in on_roads and (
        "traffic_sign" in tags or tags.get("highway") in ("traffic_signals", "stop", "crossing"))]
    assert len(furniture) > 20
    a, b = lane_lines_of(m)
    ab = b - a
    worst = (0.0, None)
    for i in furniture:
        lat, lon, _ = exact[i]
        p = np.asarray(to_map.transform(lon, lat))
        t = np.clip(((p - a) * ab).sum(1) / np.maximum((ab ** 2).sum(1), 1e-12), 0, 1)
        off = float(np.hypot(*(a + t[:, None] * ab - p).T).min())
        worst = max(worst, (off, i))
    assert worst[0] < 0.05, worst


JUMP_GEOREFERENCE = "+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs"


def jumping_road_file(path, lanes_from=0):
    """One road of two <line> pieces: 0-50 m east from (0, 0), then 50-80 m east from (50, 8),
    8 m north of where the first ends; a lane each way from s=`lanes_from` (none before), a
    traffic light at s=75."""
    lane = ('<lane id="{}" type="driving" level="false"><width sOffset="0" a="3.5" b="0" c="0" '
            'd="0"/></lane>')
    path.write_text(
        '<?xml version="1.0"?>\n<OpenDRIVE><header revMajor="1" revMinor="6" name="jump">'
        f'<geoReference><![CDATA[{JUMP_GEOREFERENCE}]]></geoReference></header>'
        '<road name="r" length="80.0" id="1" junction="-1" rule="RHT"><link/><planView>'
        '<geometry s="0" x="0" y="0" hdg="0" length="50"><line/></geometry>'
        '<geometry s="50" x="50" y="8" hdg="0" length="30"><line/></geometry></planView>'
        '<lanes>' + ('<laneSection s="0"><center><lane id="0" type="none" level="false"/>'
                     '</center></laneSection>' if lanes_from else '') +
        f'<laneSection s="{lanes_from}"><left>' + lane.format(1) + '</left><center><lane id="0" '
        'type="none" level="false"/></center><right>' + lane.format(-1) + '</right>'
        '</laneSection></lanes><signals><signal s="75" t="-1.75" id="7" name="light" '
        'dynamic="yes" orientation="+" zOffset="5" type="1000001" subtype="-1" height="1" '
        'width="0.4"><validity fromLane="-1" toLane="-1"/></signal></signals></road>'
        '</OpenDRIVE>\n')
    return path


@pytest.mark.parametrize("lanes_from", [0, 50])
def test_a_road_way_follows_its_plan_view_across_a_jump(tmp_path, lanes_from):
    """Where a file's plan-view piece starts away from where the one before ends, the road's way
    steps across to the piece's start and runs along the piece: every node lies on one of the
    two pieces where the road has lanes (their places taken from the file's georeference by
    pyproj), the second piece's start is a node, and the traffic light's node stands on the
    second piece (a way cutting from (50, 0) to (80, 8) put it 1.3 m off the road). Lanes that
    begin at the jump begin the way on the second piece."""
    from korvane import read_opendrive
    m = read_opendrive(str(jumping_road_file(tmp_path / "jump.xodr", lanes_from)))
    path = tmp_path / "jump.osm"
    m.export_osm(str(path))
    to_map = pyproj.Transformer.from_crs("EPSG:4326", pyproj.CRS.from_proj4(JUMP_GEOREFERENCE),
                                         always_xy=True)
    exact = exact_nodes(path)
    osm = read_osm(path)
    (refs, _), = [way for way in osm.ways.values() if "lanes" in way[1]]
    nodes = {i: to_map.transform(exact[i][1], exact[i][0]) for i in refs}
    pieces = [((0.0, 0.0), (50.0, 0.0))] * (lanes_from == 0) + [((50.0, 8.0), (80.0, 8.0))]
    for i, p in nodes.items():
        assert min(_segment_distance((*p, 0.0), (*a, 0.0), (*b, 0.0)) for a, b in pieces) < 1e-3, p
    assert min(math.dist(p, (50.0, 8.0)) for p in nodes.values()) < 1e-3
    (light,) = [i for i in refs if osm.nodes[i][2].get("highway") == "traffic_signals"]
    assert nodes[light] == pytest.approx((75.0, 8.0), abs=1e-3)
