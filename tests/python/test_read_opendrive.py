"""read_opendrive and write_read_trace: maps exported and read back, files other writers
made, and the Python surface of reading."""

from __future__ import annotations

import json
import math
import os
import pathlib
import re
import runpy

import pytest

import korvane
from korvane import Lane, Map, Trace
import maps
from consumers import (assert_lanes_follow_map, carla_geolocation, exact_nodes,
                       lanelet2_projector, load_lanelet2, netconvert, netconvert_config, read_net,
                       read_osm)
from exported_numbers import export_everything, numbers_past
from opendrive_eval import OpenDriveDoc, vertex_misses
from test_opendrive_roads import MAPS, TAPERING
from test_read_opendrive_corpus import REPRO
from read_places import without_places

ROOT = pathlib.Path(__file__).resolve().parents[2]

ALTITUDE = ("a PROJ string carries no altitude, so the origin is read at 0 m; the map's own "
            "heights are unaffected")
NO_GEOREFERENCE = ("the document has no `<geoReference>`, so the map is placed at latitude 0, "
                   "longitude 0")


def links(trace_path) -> dict[str, str]:
    """The trace's exact links of roads and lanes: reference -> map element."""
    record = json.loads(pathlib.Path(trace_path).read_text(encoding="utf-8"))
    return {link["ref"]: link["ir"] for link in record["links"]
            if link["rel"] == "exact" and link["ir"].split("/")[0] in ("road", "lane")}


# Lanes stated on the side against their direction, by map and traffic side.
AGAINST_THEIR_SIDE = {
    (MAPS[1], "rht"): {"lane/sections/2", "lane/sections/5"},
}


class ExportedAndRead:
    """The map written as OpenDRIVE and read back: the read map, each element of the original
    paired with the read one through the two traces, and the file with both traces' links."""

    def __init__(self, m: Map, folder: pathlib.Path, name: str):
        path = folder / f"{name}.xodr"
        m.export_opendrive(path)
        self.read = korvane.read_opendrive(path)
        assert self.read.write_read_trace() == pathlib.Path(f"{path}.read.trace.json")
        original = links(f"{path}.trace.json")
        again = links(f"{path}.read.trace.json")
        assert sorted(original) == sorted(again)
        self.pairs = {original[ref]: again[ref] for ref in original}
        self.doc = OpenDriveDoc(path.read_text(encoding="utf-8"))
        self.written_links, self.read_links = (
            json.loads(pathlib.Path(trace).read_text(encoding="utf-8"))["links"]
            for trace in (f"{path}.trace.json", f"{path}.read.trace.json"))


def assert_same_lanes(original: Map, back: ExportedAndRead):
    """The read lanes are the original's: each the one its trace pairs it with, from the same
    end to the same end, both on the curve the file describes (every read vertex within a
    millimetre of the file's lane centre, in plan and height, and every vertex of the original
    but those it put on a straight between two of its own), on the same pavement."""
    read, pairs = back.read, back.pairs
    lanes = [ir for ir in pairs if ir.startswith("lane/")]
    assert sorted(pairs[ir] for ir in lanes) == sorted(read.lane_ids())
    for lane in lanes:
        one, other = original.lane_centerline(lane), read.lane_centerline(pairs[lane])
        ends = sorted([one[0], one[-1]]), sorted([other[0], other[-1]])
        assert all(math.dist(a, b) <= 1e-3 for a, b in zip(*ends)), lane
    assert vertex_misses(read, back.doc, back.read_links) == []
    assert vertex_misses(original, back.doc, back.written_links, chords=False) == []
    for road in (ir for ir in pairs if ir.startswith("road/")):
        assert original.road_pavement(road) == read.road_pavement(pairs[road])


@pytest.mark.parametrize("handedness", ["rht", "lht"])
@pytest.mark.parametrize("fill", MAPS, ids=[f.__name__ for f in MAPS])
def test_a_map_exported_and_read_back_has_the_same_lanes(tmp_path, fill, handedness):
    m = Map(name=fill.__name__, handedness=handedness)
    fill(m)
    first = ExportedAndRead(m, tmp_path, "first")
    read, pairs = first.read, first.pairs
    assert without_places(read.read_warnings()) == [ALTITUDE]
    read.validate()
    assert_same_lanes(m, first)
    # Directions: each read lane runs the way its original does, but for a lane whose stated
    # side goes against its direction (the forward sidewalk on the left under right-hand
    # traffic): OpenDRIVE gives a lane the direction of its side, and the export says
    # nothing of it, so it comes back running the other way.
    reversed_lanes = set()
    for lane, read_lane in pairs.items():
        if lane.startswith("lane/"):
            one, other = m.lane_centerline(lane), read.lane_centerline(read_lane)
            if math.dist(one[0], other[0]) > math.dist(one[0], other[-1]):
                reversed_lanes.add(lane)
    assert reversed_lanes == AGAINST_THEIR_SIDE.get((fill, handedness), set())
    # A second round changes nothing.
    second = ExportedAndRead(read, tmp_path, "second")
    assert without_places(second.read.read_warnings()) == without_places(read.read_warnings())
    assert_same_lanes(read, second)


@pytest.fixture(scope="module")
def own_maps():
    """korvane's own maps: the quickstart town, the motorway example and a 3 x 3 grid town."""
    def example(name):
        return runpy.run_path(str(ROOT / "examples" / f"{name}.py"), run_name=name)["m"]

    grid = Map(name="grid")
    maps.build_grid_town(grid, 3)
    return {"quickstart": example("quickstart"), "motorway": example("motorway"), "grid": grid}


@pytest.mark.parametrize("name", ["quickstart", "motorway", "grid"])
def test_own_exports_read_back_onto_the_lanes_that_wrote_them(own_maps, name, tmp_path):
    # Every vertex of every read lane lies on the written lane's centre, in plan and height,
    # within a millimetre; and so does every vertex of the map that wrote it (but the points
    # it puts on the straight between two of its own, where they lie further apart than its
    # step): the read lanes lie on the curves the writing map's lanes run through.
    m = own_maps[name]
    path = tmp_path / f"{name}.xodr"
    m.export_opendrive(path)
    read = korvane.read_opendrive(path)
    doc = OpenDriveDoc(path.read_text(encoding="utf-8"))
    written = json.loads(pathlib.Path(f"{path}.trace.json").read_text())["links"]
    read_links = json.loads(read.write_read_trace().read_text())["links"]
    assert len(read.lane_ids()) == len(m.lane_ids())
    assert vertex_misses(read, doc, read_links) == []
    assert vertex_misses(m, doc, written, chords=False) == []


def test_a_curved_connector_read_and_written_again_keeps_its_records(tmp_path):
    # A connector climbing 4 m through a quarter turn (one Bezier, its heights written as
    # cubic pieces of its length). Read, its curve is cut where each elevation record starts;
    # written again, each piece's heights end where its paramPoly3 does, so that the next
    # round finds the same records and cuts nowhere else: the second round trip writes as
    # many geometries and elevation records as the first, and every read lies on the heights
    # of the first file within 0.01 mm.
    from test_opendrive_in_carla import two_levels

    path = tmp_path / "levels0.xodr"
    two_levels().export_opendrive(path)
    first = OpenDriveDoc(path.read_text(encoding="utf-8")).roads["2"]
    counts = []
    for k in range(1, 4):
        read = korvane.read_opendrive(path)
        points = read.lane_centerline("lane/2/0")
        for i, (x, y, z) in enumerate(points):
            s = first.nearest_station(x, y, first.length * i / (len(points) - 1))
            assert abs(first.elevation(s) - z) <= 1e-5, (k, i, s, z)
        path = tmp_path / f"levels{k}.xodr"
        read.export_opendrive(path)
        text = path.read_text(encoding="utf-8")
        counts.append((text.count("<geometry "), text.count("<elevation ")))
    assert counts[1] == counts[0] and counts[2] == counts[0], counts
    assert counts[0][0] < 20, counts


SLOPE_GEOREFERENCE = ("+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 +datum=WGS84 "
                      "+units=m +no_defs")


@pytest.mark.parametrize("after", [3.7e-9, 5e-7])
def test_heights_hold_a_record_that_starts_a_hair_past_its_parampoly3(tmp_path, after):
    # A straight 40 m paramPoly3, flat at 10 m up to a record that starts a few nanometres past
    # the piece's start (a converter's stations rounded apart; ezraith's road 13700 at s=99.41)
    # and falls 16 m to its end. Too close to the start to cut the curve there, that record
    # still holds the whole piece: the reference line's heights, which the OSM nodes' ele and
    # the OpenDRIVE export's elevation are, lie on the file's (they stayed at 10 m), within
    # the reader's slack of 0.01 mm and the node's place.
    import pyproj
    path = tmp_path / "slope.xodr"
    path.write_text(
        '<?xml version="1.0"?>\n<OpenDRIVE><header revMajor="1" revMinor="6" name="slope">'
        f'<geoReference><![CDATA[{SLOPE_GEOREFERENCE}]]></geoReference></header>'
        '<road name="r" length="40" id="1" junction="-1" rule="RHT"><link/><planView>'
        '<geometry s="0" x="0" y="0" hdg="0" length="40"><paramPoly3 aU="0" bU="40" cU="0" '
        'dU="0" aV="0" bV="0" cV="0" dV="0" pRange="normalized"/></geometry></planView>'
        '<elevationProfile><elevation s="0" a="10" b="0" c="0" d="0"/>'
        f'<elevation s="{after!r}" a="10" b="0" c="-0.01" d="0"/></elevationProfile>'
        '<lanes><laneSection s="0"><center><lane id="0" type="none" level="false"/></center>'
        '<right><lane id="-1" type="driving" level="false"><width sOffset="0" a="3.5" b="0" '
        'c="0" d="0"/></lane></right></laneSection></lanes></road></OpenDRIVE>\n')
    source = OpenDriveDoc(path.read_text()).roads["1"]
    read = korvane.read_opendrive(path)
    (written,) = OpenDriveDoc(read.to_opendrive_xml()).roads.values()
    for s in (0.0, 10.0, 20.0, 30.0, 40.0):
        assert written.elevation(s) == pytest.approx(source.elevation(s), abs=1e-5), s
    read.export_osm(tmp_path / "slope.osm")
    to_map = pyproj.Transformer.from_crs("EPSG:4326", pyproj.CRS.from_proj4(SLOPE_GEOREFERENCE),
                                         always_xy=True)
    nodes = exact_nodes(tmp_path / "slope.osm").values()
    assert len(nodes) > 10
    for lat, lon, ele in nodes:
        x, _ = to_map.transform(lon, lat)
        assert ele == pytest.approx(source.elevation(x), abs=1e-4), (x, ele)


# PROJ forms a file may place itself with, each with a point of its road: UTM with and without
# +south, as tmerc and as EPSG codes (WGS84 north and south, ETRS89), a transverse Mercator at
# an origin and one with a false origin of its own, and an origin without a projection (read
# as a tangent there); then grids on other datums (a sphere with the null grid, as web maps
# write it; Bessel's ellipsoid shifted to WGS84 by seven parameters; a UTM zone on the
# international ellipsoid shifted by three; a tangent on a sphere of radius 6371 km) and an
# equidistant cylindrical grid.
# A transverse Mercator on a sphere with the null grid, as web maps write it (near Frankfurt).
SPHERE = ("+proj=tmerc +a=6378137 +b=6378137 +lon_0=8.6121961962669307 "
          "+x_0=1.0621731827420435e-09 +y_0=-5572023.3775849724 +k=1.0 +units=m +nadgrids=@null "
          "+wktext +no_defs", (40, 25))
PROJ_FORMS = [
    ("+proj=utm +zone=32 +datum=WGS84", (691000, 5334000)),
    ("+proj=utm +zone=33 +south +datum=WGS84", (400000, 6334000)),
    ("+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +datum=WGS84 +units=m "
     "+no_defs", (691000, 5334000)),
    ("+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs",
     (1200, -800)),
    ("+proj=tmerc +lat_0=48 +lon_0=11 +k=0.9999 +x_0=1000 +y_0=-2000 +datum=WGS84",
     (5000, 3000)),
    ("+lat_0=49 +lon_0=8", (300, 200)),
    ("EPSG:32632", (691000, 5334000)),
    ("EPSG:32733", (400000, 6334000)),
    ("EPSG:25832", (691000, 5334000)),
    SPHERE,
    ("+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
     "+towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7 +units=m +no_defs", (3500300, 5540200)),
    ("+proj=utm +zone=32 +ellps=intl +towgs84=-87,-98,-121 +units=m +no_defs", (691000, 5334000)),
    ("+proj=tmerc +lat_0=50 +lon_0=8.6 +k=1 +x_0=0 +y_0=0 +R=6371000 +units=m", (1200, -800)),
    ("+proj=eqc +lat_ts=49.0050959 +lat_0=49.0050959 +lon_0=8.4374477 +x_0=0 +y_0=0 "
     "+datum=WGS84 +units=m +no_defs", (1000, -700)),
]


def placed_file(folder: pathlib.Path, text: str, point: tuple[float, float],
                offset: tuple[float, float, float, float] | None = None) -> pathlib.Path:
    """Road 1 from `point`, 500 m long at a heading of 0.3, placed by the georeference `text`
    and the header `offset` (x, y, z, hdg) when given."""
    x, y = point
    source = folder / "placed.xodr"
    moved = '<offset x="%r" y="%r" z="%r" hdg="%r"/>' % offset if offset else ""
    source.write_text(
        '<?xml version="1.0"?><OpenDRIVE><header revMajor="1" revMinor="7" name="placed">'
        f"<geoReference><![CDATA[{text}]]></geoReference>{moved}</header>"
        '<road id="1" length="500" junction="-1"><planView>'
        f'<geometry s="0" x="{x}" y="{y}" hdg="0.3" length="500"><line/></geometry>'
        '</planView><lanes><laneSection s="0"><center><lane id="0" type="none"/></center>'
        '<right><lane id="-1" type="driving"><width sOffset="0" a="3.5"/></lane></right>'
        "</laneSection></lanes></road></OpenDRIVE>", encoding="utf-8")
    return source


def georeference_of(path: pathlib.Path) -> str:
    return path.read_text(encoding="utf-8").split("<![CDATA[")[1].split("]]>")[0]


def offset_of(xml: str) -> tuple[float, float, float, float]:
    """A header's `<offset>` (x, y, z, hdg), zeros without one."""
    header = xml.split("</header>")[0]
    if "<offset" not in header:
        return (0.0, 0.0, 0.0, 0.0)
    element = header.split("<offset")[1].split(">")[0]
    values = dict(re.findall(r'(\w+)="([^"]*)"', element))
    return tuple(float(values.get(k, 0)) for k in ("x", "y", "z", "hdg"))


def placed(text: str, offset=(0.0, 0.0, 0.0, 0.0)):
    """(longitude, latitude) of a file's point as pyproj places it under the georeference
    `text` and the header `offset`: turned by its hdg, then moved."""
    lonlat = to_lonlat(text)
    x0, y0, _, hdg = offset
    return lambda x, y: lonlat(math.cos(hdg) * x - math.sin(hdg) * y + x0,
                               math.sin(hdg) * x + math.cos(hdg) * y + y0)


def to_lonlat(text: str):
    """(longitude, latitude) of a local point as pyproj reads the georeference `text`."""
    pyproj = pytest.importorskip("pyproj")
    # pyproj names no projection for a bare origin: the tangent there is what it says.
    stated = text if "+proj" in text or "EPSG" in text else \
        f"+proj=tmerc {text} +k=1 +x_0=0 +y_0=0 +datum=WGS84"
    return pyproj.Transformer.from_crs(stated, "EPSG:4326", always_xy=True).transform


@pytest.mark.parametrize("text, point", PROJ_FORMS, ids=[t for t, _ in PROJ_FORMS])
def test_a_georeference_read_and_written_again_puts_every_point_where_it_was(
        text, point, tmp_path):
    pyproj = pytest.importorskip("pyproj")
    x, y = point
    again = tmp_path / "again.xodr"
    korvane.read_opendrive(placed_file(tmp_path, text, point)).export_opendrive(again)
    written = georeference_of(again)
    geod = pyproj.Geod(ellps="WGS84")
    for local in ((x, y), (x + 500 * math.cos(0.3), y + 500 * math.sin(0.3))):
        (lon, lat), (lon_again, lat_again) = (to_lonlat(t)(*local) for t in (text, written))
        assert geod.inv(lon, lat, lon_again, lat_again)[2] < 1e-3, (written, local)


# The files that showed a UTM georeference moving a zone on export, a sphere's moving the
# map 25 km north, and one written beside the header taken for none, with the forms above.
REPRO_GEOREFERENCES = [REPRO / name if REPRO else None
                       for name in ("georef_utm_zone.xodr", "georef_tmerc_utm.xodr",
                                    "georef_sphere_tmerc.xodr",
                                    "georef/georef_outside_header.xodr")]


@pytest.mark.parametrize("source", [form for form, _ in PROJ_FORMS] + REPRO_GEOREFERENCES,
                         ids=[form for form, _ in PROJ_FORMS] + ["repro_utm_zone",
                                                                 "repro_tmerc_utm",
                                                                 "repro_sphere_tmerc",
                                                                 "repro_outside_header"])
def test_every_export_of_a_read_map_puts_its_start_where_the_file_does(source, tmp_path):
    """The road's start, as Lanelet2 (its boundary's node), OSM (its way's first node), SUMO
    (its start node, in the network netconvert builds) and the CARLA package's OpenDRIVE
    georeference place it, within a millimetre of where pyproj puts it from the file's own
    georeference."""
    pyproj = pytest.importorskip("pyproj")
    if isinstance(source, str):
        path = placed_file(tmp_path, source, dict(PROJ_FORMS)[source])
    elif source is None or not source.is_file():
        pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    else:
        path = source
    assert_every_export_places_the_start(path, tmp_path)


def repro_georef(name: str) -> pathlib.Path:
    path = REPRO / "georef" / name if REPRO else None
    if path is None or not path.is_file():
        pytest.skip("the repro files are not beside the checkout (../shared/repro) and "
                    "KORVANE_OPENDRIVE_REPRO names none")
    return path


def test_a_georeference_beside_the_header_is_read_and_said(tmp_path):
    """Where the file's point lands is checked above (repro_outside_header); here what is
    said."""
    path = repro_georef("georef_outside_header.xodr")
    said = without_places(korvane.read_opendrive(path).read_warnings())
    assert said[:2] == [
        "the `<geoReference>` stands beside the `<header>`, not inside it, and is read as the "
        "header's",
        "a PROJ string carries no altitude, so the origin is read at 0 m; the map's own heights "
        "are unaffected"]


@pytest.mark.parametrize("name, field", [("offset_y_1e300.xodr", "y"),
                                         ("offset_z_1e300.xodr", "z")])
def test_an_offset_that_places_the_map_nowhere_is_named_and_written_nowhere(name, field,
                                                                             tmp_path):
    m = korvane.read_opendrive(repro_georef(name))
    assert without_places(m.read_warnings()) == [
        f'the header `<offset>` gives the map\'s points no finite place on the earth (`{field}` '
        '"1e300"), so the map is placed at latitude 0, longitude 0 in its own metres']
    export_everything(m, tmp_path, clip=True)
    assert numbers_past(tmp_path, 1e15) == []


def assert_every_export_places_the_start(path: pathlib.Path, tmp_path: pathlib.Path,
                                         within: float = 1e-3):
    """Lanelet2, OSM and SUMO place road 1's start `within` metres of where pyproj does, and the
    OpenDRIVE and CARLA exports' georeference puts it within a millimetre."""
    pyproj = pytest.importorskip("pyproj")
    xml = path.read_text(encoding="utf-8")
    start = tuple(OpenDriveDoc(xml).roads["1"].reference(0)[:2])
    offset = offset_of(xml)
    lon, lat = placed(georeference_of(path), offset)(*start)
    geod = pyproj.Geod(ellps="WGS84")

    def metres_off(lat_again: float, lon_again: float) -> float:
        return geod.inv(lon, lat, lon_again, lat_again)[2]

    m = korvane.read_opendrive(path)
    # Lanelet2 reads the node at the start to (0, 0) on its UTM grid at that latitude and
    # longitude.
    m.export_lanelet2(tmp_path / "map.osm")
    lanelets, errors = load_lanelet2(tmp_path / "map.osm",
                                     lanelet2_projector((lat, lon, 0.0), "utm"))
    assert errors == []
    node = next(p for p in lanelets.pointLayer
                if (float(p.attributes["local_x"]), float(p.attributes["local_y"])) == start)
    assert math.hypot(node.x, node.y) < within

    m.export_osm(tmp_path / "plain.osm")
    (way,) = read_osm(tmp_path / "plain.osm").ways_tagged("highway").values()
    exact = exact_nodes(tmp_path / "plain.osm")  # osmium keeps a centimetre only
    assert metres_off(*exact[way[0]][:2]) < within

    prefix = m.export_sumo(tmp_path / "sumo")
    run = netconvert_config(tmp_path / "sumo", f"{prefix}.netccfg", "--precision", "6")
    assert (run.returncode, run.errors) == (0, []), run.output
    net = read_net(tmp_path / "sumo" / f"{prefix}.net.xml")
    lon_again, lat_again = net.convertXY2LonLat(*net.getNode("n_1_start").getCoord()[:2])
    # A turn SUMO cannot hold: its warning states at least how far the network lies.
    turned = [float(w.split("up to ")[1].split(" m ")[0]) for w in m.sumo_warnings()
              if "cannot turn the network" in w]
    unheld = offset[3] != 0 or re.search(r"\+axis=[ns]", georeference_of(path)) is not None
    assert len(turned) == unheld, m.sumo_warnings()
    assert metres_off(lat_again, lon_again) < max(turned + [within])

    for written in (m.to_opendrive_xml(),
                    pathlib.Path(m.export_carla(tmp_path / "carla", furniture=False)["xodr"])
                    .read_text(encoding="utf-8")):
        text = written.split("<![CDATA[")[1].split("]]>")[0]
        lon_again, lat_again = placed(text, offset_of(written))(*start)
        assert metres_off(lat_again, lon_again) < 1e-3, text


# Every ellipsoid the reader knows by name and every way PROJ lets a text state one (its
# radii, its inverse flattening, its flattening, its squared eccentricity, its eccentricity, a
# sphere's radius), each shifted to WGS84 by three or seven numbers, on a transverse Mercator
# 5,500 km north of its origin, where the ellipsoid's shape moves a point by kilometres.
DATUM_FORMS = [
    "+ellps=airy +towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489",
    "+ellps=clrk66 +towgs84=-8,160,176",
    "+ellps=bessel +towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7",
    "+ellps=krass +towgs84=23.92,-141.27,-80.9,0,0.35,0.82,-0.12",
    "+ellps=intl +towgs84=-87,-98,-121",
    "+ellps=sphere +towgs84=10,20,30",
    "+a=6377563.396 +b=6356256.909 +towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489",
    "+a=6378388 +rf=297 +towgs84=-87,-98,-121",
    "+a=6378206.4 +f=0.0033900753039287634 +towgs84=-8,160,176",
    "+a=6377397.155 +es=0.006674372230614 +towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7",
    "+a=6378245 +e=0.0818133340169312 +towgs84=23.92,-141.27,-80.9",
    "+R=6371000 +towgs84=23.92,-141.27,-80.9,0,0.35,0.82,-0.12",
]


@pytest.mark.parametrize("datum", DATUM_FORMS)
def test_every_export_places_a_datum_of_any_form_where_pyproj_does(datum, tmp_path):
    text = f"+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 {datum} +units=m +no_defs"
    assert_every_export_places_the_start(placed_file(tmp_path, text, (3550000, 5500000)), tmp_path)


# PROJ's datum names the reader places, each on a grid over its own country, where PROJ takes
# it to WGS84 by the shift its datum table states (Great Britain's within 3 mm of that).
DATUM_NAMES = [
    ("+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +datum=OSGB36 "
     "+units=m +no_defs", (530000, 180000)),
    ("+proj=tmerc +lat_0=0 +lon_0=24 +k=0.9996 +x_0=500000 +y_0=0 +datum=GGRS87",
     (480000, 4200000)),
    ("+proj=utm +zone=32 +datum=carthage", (600000, 4000000)),
    ("+proj=tmerc +lat_0=-41 +lon_0=173 +k=1 +x_0=0 +y_0=0 +datum=nzgd49", (1000, 2000)),
]


@pytest.mark.parametrize("text, point", DATUM_NAMES, ids=[t.split("datum=")[1].split()[0]
                                                          for t, _ in DATUM_NAMES])
def test_every_export_places_a_named_datum_where_pyproj_does(text, point, tmp_path):
    path = placed_file(tmp_path, text, point)
    assert_every_export_places_the_start(path, tmp_path, within=0.01)
    m = korvane.read_opendrive(path)
    assert not [w for w in m.read_warnings() if "does not know" in w]
    # The OpenDRIVE export keeps the datum's name.
    assert "+datum=" + text.split("datum=")[1].split()[0] in m.to_opendrive_xml()


def test_a_georeference_the_reader_does_not_place_is_written_back_as_it_stood(tmp_path):
    """A projection the reader does not place (a Lambert conformal conic) is named, and the
    OpenDRIVE export and the CARLA package write it and the header `<offset>` back unchanged,
    so that PROJ still places the file's coordinates where the file did."""
    text = ("+proj=lcc +lat_1=49 +lat_2=44 +lat_0=46.5 +lon_0=3 +x_0=700000 +y_0=6600000 "
            "+ellps=GRS80 +towgs84=0,0,0 +units=m +no_defs")
    offset = (650000.0, 6860000.0, 2.5, 0.25)
    m = korvane.read_opendrive(placed_file(tmp_path, text, (10, 20), offset))
    assert [w.split(" (")[0] for w in m.read_warnings() if "not one of the forms" in w] == [
        f'the `<geoReference>` "{text}" is not one of the forms the reader knows, so the map is '
        "placed at latitude 0, longitude 0 in its own metres; the OpenDRIVE export and the "
        "CARLA package write it back as it stands, with the header `<offset>`"]
    # Each export that places the map at (0, 0) says so.
    for said in (m.format_warnings(), m.osm_warnings(), m.sumo_warnings(), m.carla_warnings()):
        assert [w for w in said if text in w and "korvane does not place" in w], said
    package = pathlib.Path(m.export_carla(tmp_path / "carla", furniture=False)["xodr"])
    for written in (m.to_opendrive_xml(), package.read_text(encoding="utf-8")):
        assert written.split("<![CDATA[")[1].split("]]>")[0] == text
        assert offset_of(written) == offset
    # Read again, the map is the same.
    (tmp_path / "again.xodr").write_text(m.to_opendrive_xml(), encoding="utf-8")
    again = korvane.read_opendrive(tmp_path / "again.xodr")
    assert again.to_opendrive_xml() == m.to_opendrive_xml()


# How the file's coordinates stand on the georeference's grid: the header `<offset>` (moved,
# turned, raised), the text's unit and axis order, and a key given twice (PROJ takes the first).
TM = "+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0"
PLACEMENTS = [
    ("+proj=utm +zone=32 +datum=WGS84 +units=m +no_defs", (1000, 0), (500000, 5330000, 0, 0)),
    ("+proj=utm +zone=32 +datum=WGS84", (1000, 500), (500000, 5330000, 7.5, 0.1)),
    (f"{TM} +datum=WGS84", (1000, 2000), (300, -200, 0, -1.2)),
    (f"{TM} +datum=WGS84 +units=us-ft +no_defs", (3000, 3000), None),
    ("+proj=utm +zone=32 +datum=WGS84 +units=ft +no_defs", (1650000, 17500000), None),
    (f"{TM} +datum=WGS84 +units=yd", (2000, -1000), None),
    (f"{TM} +datum=WGS84 +to_meter=0.3048006096 +no_defs", (3000, -3000), None),
    (f"{TM} +axis=wsu +datum=WGS84", (1000, 500), None),
    (f"{TM} +axis=nwu +datum=WGS84 +units=ft", (1000, 500), (100, 50, 0, 0.5)),
    (f"{TM} +axis=wsu +datum=WGS84", (1000, 500), (100, 50, 0, 0.5)),
    (f"{TM} +lon_0=12.5 +datum=WGS84", (1000, 500), None),
]


@pytest.mark.parametrize("text, point, offset", PLACEMENTS,
                         ids=[f"{t} {o}" for t, _, o in PLACEMENTS])
def test_every_export_places_the_files_coordinates_where_pyproj_does(text, point, offset,
                                                                     tmp_path):
    path = placed_file(tmp_path, text, point, offset)
    assert_every_export_places_the_start(path, tmp_path)
    # Read again, the OpenDRIVE export keeps the georeference and the offset as they were.
    again = korvane.read_opendrive(path).to_opendrive_xml()
    assert offset_of(again) == (offset or (0.0, 0.0, 0.0, 0.0))


# Georeferences whose grid a file of WGS84 latitudes and longitudes (Lanelet2, OSM) or CARLA,
# which reads only +lat_0 and +lon_0, cannot hold, and ones they hold: each with its datum's
# pieces when it is not WGS84.
HELD = [
    (*SPHERE, "+a=6378137 +b=6378137 +nadgrids=@null"),
    ("+proj=utm +zone=32 +datum=WGS84", (691000, 5334000), None),
    ("+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 +datum=WGS84", (1200, -800), None),
    ("+proj=eqc +lat_ts=49 +lat_0=49.2 +lon_0=8.4 +datum=WGS84", (1000, -700), None),
]


@pytest.mark.parametrize("text, point, datum", HELD, ids=[t for t, _, _ in HELD])
def test_what_a_file_cannot_hold_of_a_georeference_is_said(text, point, datum, tmp_path):
    """Lanelet2's and OSM's warnings name a datum that is not WGS84; CARLA's name the
    georeference whenever CARLA's own parser puts the package's (0, 0) more than a metre from
    where pyproj does."""
    pyproj = pytest.importorskip("pyproj")
    m = korvane.read_opendrive(placed_file(tmp_path, text, point))
    said = [w for w in m.format_warnings() + m.osm_warnings() if "not on WGS84" in w]
    assert said == ([] if datum is None else [
        f"the map's georeference is not on WGS84 ({datum}) and {name} holds WGS84 latitudes and "
        "longitudes only, so every point is taken from it to WGS84 as PROJ takes it: distances "
        "measured on the file's latitudes and longitudes are WGS84's, not those of the map's "
        "own grid" for name in ("Lanelet2", "OSM")])

    package = pathlib.Path(m.export_carla(tmp_path / "carla", furniture=False)["xodr"])
    lon, lat = to_lonlat(text)(0, 0)
    carla_lon, carla_lat = carla_geolocation(package, 0, 0)
    off = pyproj.Geod(ellps="WGS84").inv(lon, lat, carla_lon, carla_lat)[2]
    warned = [w for w in m.carla_warnings() if "`+lat_0` and `+lon_0`" in w]
    assert len(warned) == (off > 1), (off, warned)


def sg_files(folder: pathlib.Path) -> list[pathlib.Path]:
    """Roads another writer made: lines, arcs and spirals with a lane offset, elevation, and
    a road whose lanes widen over several lane sections."""
    from scenariogeneration import xodr

    curves = xodr.create_road(
        [xodr.Line(50), xodr.Spiral(0.0001, 0.02, 30), xodr.Arc(0.02, 40),
         xodr.Spiral(0.02, 0.0001, 30), xodr.Line(40)], id=1, left_lanes=2, right_lanes=2)
    curves.add_elevation(0, 0, 0.01, 0, 0)
    curves.add_elevation(100, 1.0, 0.01, 0.0002, -0.000001)
    curves.lanes.add_laneoffset(xodr.LaneOffset(0, 0.5, 0, 0, 0))
    widening = xodr.create_road(xodr.Line(200), id=1, left_lanes=1,
                                right_lanes=[xodr.LaneDef(60, 120, 1, 2, -2)], lane_width=3.5)
    files = []
    for name, road in (("curves", curves), ("widening", widening)):
        odr = xodr.OpenDrive(name)
        odr.add_road(road)
        odr.adjust_roads_and_lanes()
        odr.write_xml(str(folder / f"{name}.xodr"))
        files.append(folder / f"{name}.xodr")
    return files


def test_files_another_writer_made_read_and_follow_netconvert(tmp_path):
    pytest.importorskip("scenariogeneration")
    for path in sg_files(tmp_path):
        m = korvane.read_opendrive(path)
        m.validate()
        assert without_places(m.read_warnings())[0] == NO_GEOREFERENCE
        assert len(m.lane_ids()) >= 4
        # Lane centres within 5 cm of netconvert's lanes for the same file, away from the
        # ends (netconvert gives a lane one width, so widening lanes' shapes do not follow).
        widening = {lane for lane in m.lane_ids() if path.stem == "widening"
                    and m.lane_centerline(lane) and lane.endswith(("/2", "/3", "/4", "/5"))}
        assert_lanes_follow_map(m, read_net(netconvert(path)), tolerance=0.05, end_margin=5.0,
                                tapering=widening)


@pytest.fixture
def town(tmp_path):
    m = Map(name="town")
    m.add_road([Lane(3.5, "backward"), Lane(3.5)], start=(0, 0, 0), end=(80, 0, 0), name="main")
    path = tmp_path / "town.xodr"
    m.export_opendrive(path, trace=False)
    return path


def test_reading_arguments(town, tmp_path):
    cases = [
        (dict(sampling=0), ValueError,
         "sampling: the maximum segment length must be positive and finite, got 0"),
        (dict(sampling=float("nan")), ValueError, "sampling is NaN, which is not a finite number"),
        (dict(origin=(10.0, 20.0, float("nan"))), ValueError,
         "origin[2] is NaN, which is not a finite number"),
        (dict(origin=(91.0, 0.0, 0.0)), ValueError,
         "latitude must be within [-90, 90] degrees, got 91"),
        (dict(origin=(0.0, 181.0, 0.0)), ValueError,
         "longitude must be within [-180, 180] degrees, got 181"),
        (dict(origin=(1.0, 2.0, 3.0), projection="mercator"), ValueError,
         "unknown projection \"mercator\"; one of 'local_cartesian', 'utm' or 'mgrs'"),
        (dict(origin=[1.0, 2.0, 3.0]), TypeError, None),
        (dict(origin=(1.0, 2.0)), ValueError, None),
        (dict(sampling="2"), TypeError, None),
        (dict(projection=3), TypeError, None),
    ]
    for kwargs, error, text in cases:
        with pytest.raises(error) as raised:
            korvane.read_opendrive(town, **kwargs)
        if text is not None:
            assert str(raised.value) == text, kwargs
    for path in (b"town.xodr", 7):
        with pytest.raises(TypeError):
            korvane.read_opendrive(path)
    # A word refused names its argument in its note, as every refusal of one does.
    with pytest.raises(ValueError) as raised:
        korvane.read_opendrive(town, origin=(1.0, 2.0, 3.0), projection="mercator")
    assert raised.value.__notes__ == ["while processing 'projection'"]
    m = korvane.read_opendrive(str(town), origin=(10.0, 20.0, 0.0), projection="UTM")
    assert without_places(m.read_warnings()) == []
    assert repr(m) == 'Map(name=Some("town"), projection=utm, handedness=RHT)'
    # Without an origin the projection word is not looked at.
    assert without_places(korvane.read_opendrive(town, projection="mercator").read_warnings()) == [ALTITUDE]


def test_files_that_cannot_be_read(tmp_path):
    latin = tmp_path / "latin.xodr"
    latin.write_bytes("<OpenDRIVE><header name='Stra\xdfe'/></OpenDRIVE>".encode("latin-1"))
    fifo = tmp_path / "pipe.xodr"
    os.mkfifo(fifo)
    broken = tmp_path / "broken.xodr"
    broken.write_text("<OpenDRIVE><road/></OpenDRIVE>")
    cases = [
        (tmp_path / "missing.xodr", f"{tmp_path / 'missing.xodr'}: No such file or directory"),
        (latin, f"{latin}: the file is not UTF-8 text"),
        (fifo, f"{fifo}: not a regular file"),
        (pathlib.Path("/dev/zero"), "/dev/zero: not a regular file"),
        (tmp_path, f"{tmp_path}: not a regular file"),
        (broken, "the document is not OpenDRIVE: line 1: <OpenDRIVE> has no <header>"),
    ]
    for path, text in cases:
        with pytest.raises(ValueError) as raised:
            korvane.read_opendrive(path)
        assert str(raised.value).startswith(text), (path, str(raised.value))


def test_read_traces(town, tmp_path, monkeypatch):
    m = korvane.read_opendrive(town)
    beside = m.write_read_trace()
    assert beside == pathlib.Path(f"{town}.read.trace.json")
    record = json.loads(beside.read_text(encoding="utf-8"))
    assert (record["format"], record["direction"]) == ("opendrive", "import")
    assert [f["path"] for f in record["files"]] == ["town.xodr"]
    assert [link["ref"] for link in record["links"]] == ["lane:0/0/-1", "lane:0/0/1", "road:0"]
    elsewhere = m.write_read_trace(tmp_path / "elsewhere.json")
    assert elsewhere == tmp_path / "elsewhere.json" and elsewhere.exists()

    m.export_ir(tmp_path / "town.ir.json")
    trace = Trace.load(tmp_path / "town.ir.json", beside)
    assert [hit["ir"] for hit in trace.to_ir("opendrive", "lane:0/0/-1")] == ["lane/0/0"]

    for made in (Map(), Map(name="x")):
        for path in (None, tmp_path / "x.json"):
            with pytest.raises(ValueError, match="^this map was built here, not read from a "
                                                 "file, so nothing was read$"):
                made.write_read_trace(path)
    with pytest.raises(ValueError, match="^this map was read from a file and cannot be added to"):
        m.add_road([Lane(3.5)], start=(0, 0, 0), end=(10, 0, 0))


def test_a_file_changed_since_reading_is_not_traced(town, tmp_path, monkeypatch):
    m = korvane.read_opendrive(town)
    town.write_text(town.read_text().replace('name="town"', 'name="city"'))
    with pytest.raises(ValueError) as raised:
        m.write_read_trace()
    assert str(raised.value) == (f"{town} has changed since the map was read from it; read it "
                                 "again to trace it")
    assert not pathlib.Path(f"{town}.read.trace.json").exists()
    # A relative path read in one folder names another file after a change of folder.
    monkeypatch.chdir(town.parent)
    relative = korvane.read_opendrive("town.xodr")
    other = tmp_path / "other"
    other.mkdir()
    (other / "town.xodr").write_text("<OpenDRIVE><header/></OpenDRIVE>")
    monkeypatch.chdir(other)
    with pytest.raises(ValueError, match="^town.xodr has changed since the map was read"):
        relative.write_read_trace()


def road_xml(road_id, y, link=""):
    return (f'<road id="{road_id}" length="10" junction="-1"><link>{link}</link><planView>'
            f'<geometry s="0" x="0" y="{y}" hdg="0" length="10"><line/></geometry></planView>'
            '<lanes><laneSection s="0"><right><lane id="-1" type="driving">'
            '<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></right></laneSection>'
            '</lanes></road>')


def test_a_read_map_is_held_to_what_its_file_holds(tmp_path):
    # Road 1 runs on into road 2, 40 m on, which does not say so: the file's, said in the
    # warnings with the place, not an issue of the map, which is traced and exported.
    odd = tmp_path / "odd.xodr"
    odd.write_text('<OpenDRIVE><header name="odd"/>\n'
                   + road_xml(1, 0, '<successor elementType="road" elementId="2" '
                                    'contactPoint="start"/>')
                   + "\n" + road_xml(2, 50) + "</OpenDRIVE>")
    read = korvane.read_opendrive(odd)
    assert read.issues() == []
    assert [w for w in read.read_warnings() if "not linked back" in w] == [
        f"2 road links do not meet, or are not linked back, in the file, and are read as they "
        f"stand ({odd}: road road/1 links its end end to the start end of road road/2, which "
        f"does not link back: endpoints are 50.990195 m apart; road road/1 (end) and road "
        f"road/2 (start) are linked but do not meet: endpoints are 50.990195 m apart)"]
    assert read.write_read_trace() == pathlib.Path(f"{odd}.read.trace.json")


def test_the_function_and_the_method_say_what_they_are():
    assert korvane.read_opendrive.__text_signature__ == (
        '(path, sampling=2.0, origin=None, projection="local_cartesian")')
    assert korvane.read_opendrive.__doc__.startswith("Reads an OpenDRIVE file as a map.")
    assert Map.write_read_trace.__text_signature__ == "($self, path=None)"
    names = [name for name in korvane._korvane.__all__ if name[0].islower()]
    assert names[0] == "read_opendrive"
    methods = [name for name in vars(Map) if not name.startswith("_")]
    assert methods[methods.index("read_warnings") + 1] == "write_read_trace"
