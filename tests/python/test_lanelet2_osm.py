"""The Lanelet2 map in OSM XML that the C++ writer produces (checked byte for byte against
tests/data/lanelet2/two_lanes.osm by the C++ tests), read by the real consumers."""

from pathlib import Path

import lanelet2
import pytest

from consumers import lanelet2_projector, load_lanelet2, read_osm

OSM = Path(__file__).resolve().parents[1] / "data" / "lanelet2" / "two_lanes.osm"
ORIGIN = (48.0, 11.0, 0.0)


def test_lanelet2_loads_the_map():
    lanelet_map, errors = load_lanelet2(OSM, lanelet2_projector(ORIGIN))
    assert errors == []

    assert sorted(ll.id for ll in lanelet_map.laneletLayer) == [1201, 1202]
    assert [re.id for re in lanelet_map.regulatoryElementLayer] == [1301]
    assert [area.id for area in lanelet_map.areaLayer] == [1401]
    first = lanelet_map.laneletLayer[1201]
    second = lanelet_map.laneletLayer[1202]
    assert first.rightBound.id == second.leftBound.id == 1102
    light = lanelet_map.regulatoryElementLayer[1301]
    assert isinstance(light, lanelet2.core.TrafficLight)
    assert light.stopLine.id == 1104
    assert [ls.id for ls in light.trafficLights] == [1105]
    assert [re.id for re in first.regulatoryElements] == [1301]
    # The reader may turn the ring round; the same two line strings bound it.
    assert sorted(ls.id for ls in lanelet_map.areaLayer[1401].outerBound) == [1106, 1107]

    # Every point comes back to the local coordinates it was written from.
    points = list(lanelet_map.pointLayer)
    assert len(points) == 17
    for point in points:
        expected = [float(point.attributes[k]) for k in ("local_x", "local_y", "local_z")]
        assert [point.x, point.y, point.z] == pytest.approx(expected, abs=1e-5), point.id


def test_osmium_finds_every_reference():
    osm = read_osm(OSM)
    assert (len(osm.nodes), len(osm.ways), len(osm.relations)) == (17, 7, 4)
    for refs, _ in osm.ways.values():
        assert set(refs) <= set(osm.nodes)
    known = {"n": osm.nodes, "w": osm.ways, "r": osm.relations}
    for members, _ in osm.relations.values():
        assert members
        for kind, ref, _ in members:
            assert ref in known[kind]
