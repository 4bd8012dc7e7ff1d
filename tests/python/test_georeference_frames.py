"""Where the exports put a map on the globe, asked of pyproj: a file on the local form of a
transverse Mercator far from its origin, and a map built on its origin's east/north/up plane,
whose formats part away from the origin and say by how much."""

from __future__ import annotations

import math
import pathlib
import re
import xml.etree.ElementTree as ET

import pytest

import korvane
from korvane import Lane, Map
from consumers import exact_nodes, netconvert_config, read_net

pyproj = pytest.importorskip("pyproj")
GEOD = pyproj.Geod(ellps="WGS84")
HEIGHT = 25.0  # every road of the files below
LOCAL = "+proj=tmerc +lat_0=48.1 +lon_0=11.5 +k=1 +x_0=0 +y_0=0"


def geo_file(folder: pathlib.Path, text: str, centre: tuple[float, float],
             length: float = 2000.0) -> pathlib.Path:
    """A road `length` m long east through `centre` at a height of 25 m, one lane each way,
    placed by the georeference `text`."""
    x, y = centre[0] - length / 2, centre[1]
    lane = '<lane id="{}" type="driving"><width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane>'
    path = folder / "placed.xodr"
    path.write_text(
        '<?xml version="1.0"?><OpenDRIVE><header revMajor="1" revMinor="6" name="g">'
        f"<geoReference><![CDATA[{text}]]></geoReference></header>"
        f'<road id="1" length="{length!r}" junction="-1"><planView>'
        f'<geometry s="0" x="{x!r}" y="{y!r}" hdg="0" length="{length!r}"><line/></geometry>'
        f'</planView><elevationProfile><elevation s="0" a="{HEIGHT}" b="0" c="0" d="0"/>'
        '</elevationProfile><lanes><laneSection s="0">'
        f'<left>{lane.format(1)}</left><center><lane id="0" type="none"/></center>'
        f"<right>{lane.format(-1)}</right></laneSection></lanes></road></OpenDRIVE>",
        encoding="utf-8")
    return path


def header_text(xml: str) -> str:
    return re.search(r"CDATA\[(.*?)\]\]", xml).group(1)


def placer(text: str):
    """(x, y) of the file to (longitude, latitude), as pyproj places them."""
    return pyproj.Transformer.from_crs(pyproj.CRS(text), "EPSG:4326", always_xy=True).transform


def lanelet2_nodes(m: Map) -> list[tuple[float, float, float, float, float]]:
    """(latitude, longitude, ele, local_x, local_y) of every Lanelet2 node."""
    out = []
    for node in ET.fromstring(m.to_lanelet2_osm()).iter("node"):
        tags = {t.get("k"): t.get("v") for t in node.iter("tag")}
        out.append((float(node.get("lat")), float(node.get("lon")), float(tags.get("ele", 0)),
                    float(tags["local_x"]), float(tags["local_y"])))
    return out


def metres(lon, lat, lon_again, lat_again) -> float:
    return GEOD.inv(lon, lat, lon_again, lat_again)[2]


def sumo_net(m: Map, folder: pathlib.Path):
    prefix = m.export_sumo(folder / "sumo", trace=False)
    run = netconvert_config(folder / "sumo", f"{prefix}.netccfg", "--precision.geo", "10")
    assert (run.returncode, run.errors) == (0, []), run.output
    return read_net(folder / "sumo" / f"{prefix}.net.xml")


# The local form 50 and 300 km from its origin, on WGS84 stated three ways, south of the
# equator, without lat_0 (the map 5,300 km north of the equator), 9 km out; a short road 1 km
# out, which the origin's plane places within 4 mm across but 8 cm above the ellipsoid; and one
# near its origin, where the map stays on the origin's plane: (text, centre, road length).
FAR = [
    (f"{LOCAL} +datum=WGS84 +units=m +no_defs", (50000, 0), 2000.0),
    (f"{LOCAL} +datum=WGS84 +units=m +no_defs", (300000, 0), 2000.0),
    (f"{LOCAL} +ellps=WGS84 +nadgrids=@null +units=m +no_defs", (50000, 0), 2000.0),
    (f"{LOCAL} +ellps=GRS80 +towgs84=0,0,0 +units=m", (0, -100000), 2000.0),
    ("+proj=tmerc +lat_0=-33.9 +lon_0=18.4 +k=1 +x_0=0 +y_0=0 +datum=WGS84", (0, 300000), 2000.0),
    ("+proj=tmerc +lon_0=9 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs", (1000, 5300000),
     2000.0),
    (f"{LOCAL} +datum=WGS84", (9000, 0), 2000.0),
    (f"{LOCAL} +datum=WGS84", (0, 1000), 100.0),
    (f"{LOCAL} +datum=WGS84", (0, 100), 100.0),
]


@pytest.mark.parametrize("text, centre, length", FAR,
                         ids=[f"{t[:40]}@{c}" for t, c, _ in FAR])
def test_the_local_form_is_placed_where_proj_places_it_at_any_distance(text, centre, length,
                                                                        tmp_path):
    """Lanelet2 and OSM nodes (latitude, longitude and `ele`), SUMO's lanes as sumolib places
    them, and the georeference of the OpenDRIVE export and the CARLA package, all within a
    centimetre of where pyproj puts the file's own points; and no word of a plane."""
    m = korvane.read_opendrive(geo_file(tmp_path, text, centre, length))
    place = placer(text)

    nodes = lanelet2_nodes(m)
    lat, lon, ele, x, y = zip(*nodes)
    off = max(metres(*place(x[i], y[i]), lon[i], lat[i]) for i in range(len(nodes)))
    assert off < 0.01 and max(abs(e - HEIGHT) for e in ele) < 0.01, (off, ele)

    m.export_osm(tmp_path / "plain.osm")
    back = pyproj.Transformer.from_crs("EPSG:4326", pyproj.CRS(text), always_xy=True).transform
    for lat, lon, ele in exact_nodes(tmp_path / "plain.osm").values():
        bx, by = back(lon, lat)
        # The road's way runs along its reference line.
        assert abs(by - centre[1]) < 0.01 and abs(ele - HEIGHT) < 0.01, (bx, by, ele)

    net = sumo_net(m, tmp_path)
    ox, oy = net.getLocationOffset()
    for edge in net.getEdges():
        for lane in edge.getLanes():
            for sx, sy in lane.getShape():
                assert metres(*net.convertXY2LonLat(sx, sy), *place(sx - ox, sy - oy)) < 0.01

    package = m.export_carla(tmp_path / "carla", furniture=False, trace=False)
    for xml in (m.to_opendrive_xml(), pathlib.Path(package["xodr"]).read_text(encoding="utf-8")):
        again = placer(header_text(xml))
        for px in (centre[0] - length / 2, centre[0] + length / 2):
            assert metres(*place(px, centre[1]), *again(px, centre[1])) < 0.001

    said = m.format_warnings() + m.osm_warnings() + m.sumo_warnings()
    assert not [w for w in said if "east/north/up" in w]


def stated(warnings: list[str], needle: str) -> list[float]:
    """The figures "up to {} m" of the one warning that holds `needle`."""
    (sentence,) = [w for w in warnings if needle in w]
    return [float(v) for v in re.findall(r"up to ([\d.]+) m", sentence)]


@pytest.mark.parametrize("distance, altitude", [(50000, 0.0), (300000, 0.0), (3000, 450.0)])
def test_a_map_on_its_origins_plane_says_how_far_apart_its_formats_place_it(
        distance, altitude, tmp_path):
    """A map built on local_cartesian: the Lanelet2 and OSM warnings state at least how far
    pyproj puts a point under the OpenDRIVE header and the CARLA package's georeference, and
    under SUMO's `<location>` as sumolib reads it, from its Lanelet2 node, and how far
    Lanelet2's `ele` lies from OSM's; SUMO's warning states at least its own distance."""
    m = Map(name="api", origin=(48.1, 11.5, altitude), projection="local_cartesian")
    m.add_road([Lane(3.5)], start=(distance - 1000, 0, 0), end=(distance + 1000, 0, 0))
    nodes = lanelet2_nodes(m)
    header = placer(header_text(m.to_opendrive_xml()))
    package = m.export_carla(tmp_path / "carla", furniture=False, trace=False)
    carla = placer(header_text(pathlib.Path(package["xodr"]).read_text(encoding="utf-8")))
    net = sumo_net(m, tmp_path)
    ox, oy = net.getLocationOffset()
    apart = {"header": 0.0, "carla": 0.0, "sumo": 0.0, "ele": 0.0}
    for lat, lon, ele, x, y in nodes:
        apart["header"] = max(apart["header"], metres(*header(x, y), lon, lat))
        apart["carla"] = max(apart["carla"], metres(*carla(x, y), lon, lat))
        apart["sumo"] = max(apart["sumo"], metres(*net.convertXY2LonLat(x + ox, y + oy), lon, lat))
        apart["ele"] = max(apart["ele"], abs(ele - 0.0))  # OSM's ele is the map's z, 0 here
    assert apart["header"] > 0.01 and apart["ele"] > 0.01, apart

    for warnings in (m.format_warnings(), m.osm_warnings()):
        at_header, at_sumo = stated(warnings, "east/north/up plane at its origin")
        assert at_header >= max(apart["header"], apart["carla"]) and at_sumo >= apart["sumo"]
        assert at_header < 1.01 * apart["header"] + 0.002, (at_header, apart)
        (at_ele,) = stated(warnings, "Lanelet2's `ele`")
        assert apart["ele"] <= at_ele < apart["ele"] + 0.002, (at_ele, apart)
    if apart["sumo"] > 0.01:
        (said,) = stated(m.sumo_warnings(), "`convertXY2LonLat`")
        assert apart["sumo"] <= said < apart["sumo"] + 0.002, (said, apart)
    (said,) = stated(m.carla_warnings(furniture=False), "the package's georeference")
    assert apart["carla"] <= said < apart["carla"] + 0.002, (said, apart)


def test_a_utm_map_says_how_far_the_carla_package_places_it(tmp_path):
    """On UTM every export but the CARLA package states the zone's grid; the package's
    transverse Mercator at the origin, which CARLA reads, turns from it by the grid's
    convergence, and its warnings state at least how far pyproj puts a point under it from the
    Lanelet2 node."""
    m = Map(name="utm", origin=(48.1, 11.5, 0), projection="utm")
    m.add_road([Lane(3.5)], start=(0, 0, 0), end=(2000, 0, 0))
    package = m.export_carla(tmp_path / "carla", furniture=False, trace=False)
    carla = placer(header_text(pathlib.Path(package["xodr"]).read_text(encoding="utf-8")))
    header = placer(header_text(m.to_opendrive_xml()))
    apart = header_apart = 0.0
    for lat, lon, _, x, y in lanelet2_nodes(m):
        apart = max(apart, metres(*carla(x, y), lon, lat))
        header_apart = max(header_apart, metres(*header(x, y), lon, lat))
    assert header_apart < 0.001 and apart > 1, (header_apart, apart)
    (said,) = stated(m.carla_warnings(furniture=False), "the package's georeference")
    assert apart <= said < apart + 0.002, (said, apart)


def test_a_map_near_its_origin_has_no_word_of_the_plane():
    m = Map(name="near", origin=(48.1, 11.5, 0), projection="local_cartesian")
    m.add_road([Lane(3.5)], start=(-40, 0, 0), end=(40, 0, 0))
    said = m.format_warnings() + m.osm_warnings() + m.sumo_warnings()
    assert not [w for w in said if "east/north/up" in w or "`convertXY2LonLat`" in w], said
