"""Map.export_lanelet2, to_lanelet2_osm and mgrs_grid on the export frame: the file and its
trace, the three projections, the MGRS square against PyPI `mgrs`, and format_warnings'
Lanelet2 half."""

import hashlib
import json
import pathlib

import lanelet2
import mgrs
import osmium
import pyproj
import pytest

import maps
from error_capture import error_of
import korvane
from korvane import Lane, Map
from test_read_opendrive_corpus import REPRO

PROJECTIONS = {
    "local_cartesian": (48.137, 11.575, 520.0),
    "utm": (-33.87, 151.21, 20.0),
    "mgrs": (59.91, 10.75, 5.0),
}


def small_map(projection="local_cartesian", origin=None):
    m = Map(name="small", origin=origin or PROJECTIONS[projection], projection=projection)
    maps.straight_road(m)
    return m


def trace_of(path):
    return json.loads(pathlib.Path(str(path) + ".trace.json").read_text())


def digest(path):
    return "sha256:" + hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


@pytest.mark.parametrize("projection", sorted(PROJECTIONS))
def test_writes_the_text_and_its_trace(tmp_path, projection):
    m = small_map(projection)
    path = tmp_path / "small.osm"
    assert m.export_lanelet2(str(path)) is None
    text = path.read_text(encoding="utf-8")
    assert text == m.to_lanelet2_osm() == m.to_lanelet2_osm()
    assert text.startswith('<?xml version="1.0"?>\n'
                           '<osm version="0.6" upload="false" generator="lanelet2">\n')
    trace = trace_of(path)
    assert (trace["format"], trace["direction"]) == ("lanelet2", "export")
    assert trace["files"] == [{"path": "small.osm", "sha256": digest(path)}]
    assert [(l["ir"], l["ref"], l["rel"], l["role"]) for l in trace["links"][:4]] == [
        ("lane/main/0", "lanelet:1001003", "exact", "lanelet"),
        ("lane/main/0", "linestring:1001004", "exact", "centerline"),
        ("lane/main/0", "linestring:1001001", "merged", "left_boundary"),
        ("lane/main/0", "linestring:1001002", "exact", "right_boundary"),
    ]


def test_the_frame_of_the_file(tmp_path):
    # trace=False writes the document alone; a second export to the same path replaces both.
    m = small_map()
    path = tmp_path / "town.osm"
    m.export_lanelet2(path, trace=False)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["town.osm"]
    m.export_lanelet2(path)
    first = path.read_text()
    m.add_road([Lane(3.5)], start=(0, 50, 0), end=(80, 50, 0), name="other")
    m.export_lanelet2(path)
    assert path.read_text() != first and path.read_text() == m.to_lanelet2_osm()
    assert trace_of(path)["files"][0]["sha256"] == digest(path)
    assert any(l["ir"] == "lane/other/0" for l in trace_of(path)["links"])

    missing = tmp_path / "out" / "town.osm"
    kind, message, _ = error_of(lambda: m.export_lanelet2(str(missing)))
    assert kind is RuntimeError
    assert message.startswith(f"{missing}: No such file or directory")
    assert not (tmp_path / "out").exists()


def test_an_empty_map_is_an_empty_document_both_readers_take(tmp_path):
    path = tmp_path / "empty.osm"
    Map().export_lanelet2(path)
    assert path.read_text() == ('<?xml version="1.0"?>\n'
                                '<osm version="0.6" upload="false" generator="lanelet2">\n'
                                "</osm>\n")
    assert trace_of(path)["links"] == []
    projector = lanelet2.projection.LocalCartesianProjector(lanelet2.io.Origin(0, 0, 0))
    loaded, errors = lanelet2.io.loadRobust(str(path), projector)
    assert list(errors) == [] and len(loaded.laneletLayer) == 0
    assert list(osmium.FileProcessor(str(path))) == []


@pytest.mark.parametrize("latitude", [84.0, -80.5])
def test_utm_origins_outside_the_band(tmp_path, latitude):
    sentence = (f"the map cannot be projected: Latitude {latitude:g} is outside the UTM band; "
                "UPS is not supported")
    m = small_map("utm", (latitude, 10.0, 0.0))
    for call in (lambda: m.export_lanelet2(tmp_path / "x.osm"), m.to_lanelet2_osm):
        assert error_of(call)[:2] == (RuntimeError, sentence)
    assert list(tmp_path.iterdir()) == []
    assert m.mgrs_grid() is None
    small_map("local_cartesian", (latitude, 10.0, 0.0)).export_lanelet2(tmp_path / "local.osm")
    assert error_of(small_map("mgrs", (latitude, 10.0, 0.0)).mgrs_grid)[:2] == (
        RuntimeError, sentence)


ORIGINS = [
    (48.137, 11.575),     # Munich
    (-33.87, 151.21),     # Sydney
    (52.0, 5.999),        # either side of the zone border at 6 degrees east
    (52.0, 6.001),
    (60.5, 4.5),          # the Norway zone
    (78.2, 15.6),         # the Svalbard zones
    (72.0, 8.9),
    (0.001, 3.0),         # either side of the equator
    (-0.001, 3.0),
    (83.999, 20.0),       # the band edges
    (-79.999, -70.0),
    (64.0001, 10.0),
]


@pytest.mark.parametrize("latitude,longitude", ORIGINS)
def test_mgrs_grid_is_the_zero_digit_reference(latitude, longitude):
    m = small_map("mgrs", (latitude, longitude, 0.0))
    assert m.mgrs_grid() == mgrs.MGRS().toMGRS(latitude, longitude, MGRSPrecision=0)
    for projection in ("utm", "local_cartesian"):
        assert small_map(projection, (latitude, longitude, 0.0)).mgrs_grid() is None


def test_an_mgrs_map_writes_its_square_offsets(tmp_path):
    m = small_map("mgrs")
    path = tmp_path / "mgrs.osm"
    m.export_lanelet2(path)
    projector = lanelet2.projection.LocalCartesianProjector(
        lanelet2.io.Origin(*PROJECTIONS["mgrs"]))
    loaded, errors = lanelet2.io.loadRobust(str(path), projector)
    assert list(errors) == []
    # Every point's local_x and local_y are its UTM position less the square's corner, the
    # multiple of 100 km below the origin's.
    assert m.mgrs_grid() == "32VNM"
    to_utm = pyproj.Transformer.from_crs("EPSG:4326", "EPSG:32632", always_xy=True)
    origin_e, origin_n = to_utm.transform(PROJECTIONS["mgrs"][1], PROJECTIONS["mgrs"][0])
    corner_e, corner_n = origin_e // 100000 * 100000, origin_n // 100000 * 100000
    for point in loaded.pointLayer:
        gps = projector.reverse(lanelet2.core.BasicPoint3d(point.x, point.y, point.z))
        easting, northing = to_utm.transform(gps.lon, gps.lat)
        assert float(point.attributes["local_x"]) == pytest.approx(easting - corner_e, abs=1e-5)
        assert float(point.attributes["local_y"]) == pytest.approx(northing - corner_n, abs=1e-5)


def test_a_map_beyond_its_mgrs_square_is_refused_and_warned_of(tmp_path):
    m = small_map("mgrs")
    # North, so that it leaves the square before it leaves the zone.
    m.add_road([Lane(3.5)], start=(10, 0, 0), end=(10, 150000, 0), name="long")
    kind, message, _ = error_of(lambda: m.export_lanelet2(tmp_path / "x.osm"))
    square = m.mgrs_grid()
    assert kind is RuntimeError
    assert message.startswith(f"the map does not fit inside MGRS square {square}: a position at ")
    assert message.endswith(" of the square's corner, which is outside it. A map with MGRS "
                            "coordinates has to lie within one 100 km square; move the origin, "
                            "split the map, or use the local_cartesian projection")
    assert list(tmp_path.iterdir()) == []
    assert m.format_warnings()[-1] == "lane lane/long/0: " + message


def test_format_warnings_lanelet2_half():
    m = Map()
    maps.straight_road(m, lanes=[Lane(3.5), Lane(2.5, type_="parking"), Lane(1.0, type_="shoulder"),
                                 Lane(2.5, type_="parking", side="left")])
    assert m.format_warnings() == [
        "a lanelet is a lane traffic or pedestrians move along, so the map's 2 parking, 1 "
        "shoulder lanes are not written; the road surface they occupy is not in the map"]


# (repro file, the movements read, the lanes not written as the warnings count them)
UNWRITTEN_JOINS = [
    # One road whose border lanes stand 0.15 m higher in its first section than in its second:
    # their ends lie too far apart to be written as one point.
    ("contradictions/border_height_step.xodr",
     [("lane/1/0", "lane/1/2"), ("lane/1/1", "lane/1/3")], "2 border lanes are"),
    # Two roads of a driving lane and a shoulder, the second shoulder 3 cm wider: the
    # shoulders' outer ends would be written as one point, moved 1.5 cm each.
    ("conversions/shoulder_joint_not_written.xodr",
     [("lane/1/0", "lane/2/0"), ("lane/1/1", "lane/2/1")], "2 shoulder lanes are"),
]


@pytest.mark.parametrize("name, movements, unwritten", UNWRITTEN_JOINS,
                         ids=[name.split("/")[1] for name, _, _ in UNWRITTEN_JOINS])
def test_lanes_not_written_are_not_said_to_lose_anything_at_their_joints(name, movements,
                                                                          unwritten):
    # The export writes no lanelet of a border or a shoulder, so nothing of their joints can be
    # continuous or not, or be moved: the warnings name them as not written, and say no more
    # of them.
    path = REPRO / name if REPRO else None
    if path is None or not path.is_file():
        pytest.skip("no repro files beside the checkout (../shared/repro)")
    m = korvane.read_opendrive(path)
    assert m.connections() == movements
    assert m.format_warnings() == [
        f"a lanelet is a lane traffic or pedestrians move along, so the map's {unwritten} not "
        "written; the road surface they occupy is not in the map"]


def test_signatures_and_docstrings():
    assert Map.export_lanelet2.__text_signature__ == "($self, path, trace=True)"
    assert Map.to_lanelet2_osm.__text_signature__ == "($self)"
    assert Map.mgrs_grid.__text_signature__ == "($self)"
    assert Map.export_lanelet2.__doc__.startswith("Writes the map as a Lanelet2 OSM file.")
    assert "export_osm" in Map.export_lanelet2.__doc__
    assert Map.to_lanelet2_osm.__doc__.startswith("The Lanelet2 map as OSM XML.")
    assert Map.mgrs_grid.__doc__.startswith(
        "The MGRS grid square the map's coordinates are reported in")
    assert "map_projector_info" in Map.mgrs_grid.__doc__
