"""The Lanelet2 map in OSM XML that the C++ writer produces (checked byte for byte against
tests/data/lanelet2/two_lanes.osm by the C++ tests), read by the real consumers."""

from pathlib import Path

import lanelet2
import osmium
import pytest

OSM = Path(__file__).resolve().parents[1] / "data" / "lanelet2" / "two_lanes.osm"
ORIGIN = (48.0, 11.0, 0.0)


def test_lanelet2_loads_the_map():
    projector = lanelet2.projection.LocalCartesianProjector(lanelet2.io.Origin(*ORIGIN))
    lanelet_map, errors = lanelet2.io.loadRobust(str(OSM), projector)
    assert list(errors) == []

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
    nodes, ways, relations = set(), {}, {}
    for obj in osmium.FileProcessor(str(OSM)):
        if obj.is_node():
            nodes.add(obj.id)
        elif obj.is_way():
            ways[obj.id] = [n.ref for n in obj.nodes]
        elif obj.is_relation():
            relations[obj.id] = [(m.type, m.ref) for m in obj.members]
    assert len(nodes) == 17 and len(ways) == 7 and len(relations) == 4
    for refs in ways.values():
        assert set(refs) <= nodes
    known = {"n": nodes, "w": set(ways), "r": set(relations)}
    for members in relations.values():
        assert members
        for kind, ref in members:
            assert ref in known[kind]
