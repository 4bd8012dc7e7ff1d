"""The OpenDRIVE text of maps without junctions, read by the real consumers: the 1.7 XSD, the
asam-qc-opendrive checker and netconvert; pyproj reads the georeference."""

import math

import pytest

from korvane import Alignment, Lane, Map
from consumers import (assert_lanes_follow_map, netconvert, opendrive_checker,  # noqa: F401
                             read_net)


def two_way(m, **kw):
    return m.add_road([Lane(3.5, "backward", left_marking="broken"), Lane(3.5)], **kw)


def straight(m):
    two_way(m, start=(0, 0, 0), end=(120, 0, 2), name="straight", speed_limit_kph=50)


def cross_sections(m):
    walk = Lane(2.0, type_="sidewalk", side="left", height=(0.15, 0.15))
    m.add_road(
        [Lane(3.5, "backward"), Lane(3.5), walk],
        start=(0, 0, 0), end=(150, 0, 0), name="sections",
        cross_sections=[
            (60.0, [Lane(3.5, "backward"), Lane(3.5, width_profile=[(60, 3.5), (90, 5.0)],
                                                   taper="smooth"), walk]),
        ],
        pavement=[(0.0, "asphalt"), (100.0, "gravel")],
        speed_limit_kph=30,
    )


def along_points(m):
    two_way(m, points=[(0, 0, 0), (80, 0, 0), (120, 40, 1), (120, 120, 1)], name="bends")


def spirals(m):
    a = Alignment((0, 0, 0))
    a.line(40)
    a.spiral(30, 1 / 60)
    a.arc(40, 1 / 60, rise=1)
    a.spiral(30, 0)
    a.line(30)
    two_way(m, alignment=a, name="curvy")


def superelevated(m):
    a = Alignment((0, 0, 0))
    a.line(30)
    a.arc(60, 1 / 80)
    a.line(30)
    two_way(m, alignment=a, superelevation=[(0, 0.0), (30, 0.04), (90, 0.04), (120, 0.0)],
            name="banked")


def joined(m):
    a = two_way(m, start=(0, 0, 0), end=(60, 0, 0), name="first")
    b = two_way(m, start=(60, 0, 0), end=(120, 10, 0), name="second")
    m.connect(a, b)


# The lanes whose width changes (the forward lane of the second cross section).
TAPERING = {cross_sections: ("lane/sections/4",)}

MAPS = [straight, cross_sections, along_points, spirals, superelevated, joined]


@pytest.mark.parametrize("handedness", ["rht", "lht"])
@pytest.mark.parametrize("fill", MAPS, ids=[f.__name__ for f in MAPS])
def test_the_real_consumers_read_it(tmp_path, opendrive_checker, fill, handedness):
    m = Map(name=fill.__name__, handedness=handedness)
    fill(m)
    path = tmp_path / "map.xodr"
    path.write_text(m.to_opendrive_xml(), encoding="utf-8")

    assert opendrive_checker.schema_errors(path) == []
    assert opendrive_checker.findings(path) == []
    net = read_net(netconvert(path))
    assert_lanes_follow_map(m, net, tapering=TAPERING.get(fill, ()))


def test_pyproj_takes_local_zero_back_to_the_origin():
    pyproj = pytest.importorskip("pyproj")
    m = Map(origin=(52.5, 13.4, 30.0), projection="utm")
    straight(m)
    text = m.to_opendrive_xml()
    proj = text.split("<![CDATA[")[1].split("]]>")[0]
    assert "+lon_0=15 " in proj
    back = pyproj.Transformer.from_crs(proj, "EPSG:4326", always_xy=True)
    lon, lat = back.transform(0.0, 0.0)
    assert abs(lat - 52.5) < 1e-9 and abs(lon - 13.4) < 1e-9


def test_the_text_has_one_declaration_line_and_ends_with_a_line_feed():
    m = Map()
    straight(m)
    text = m.to_opendrive_xml()
    head, body = text.split("\n", 1)
    assert head == '<?xml version="1.0" encoding="UTF-8"?>'
    assert body.endswith("</OpenDRIVE>\n") and body.count("\n") == 1


def test_an_invalid_map_is_a_value_error():
    # A motorway crossing a road on the level fails validation.
    m = Map()
    two_way(m, start=(-50, 0, 0), end=(50, 0, 0), form="motorway")
    two_way(m, start=(0, -50, 0), end=(0, 50, 0))
    for method in (m.to_opendrive_xml, m.format_warnings):
        with pytest.raises(ValueError, match=r"^the map failed validation \("):
            method()
