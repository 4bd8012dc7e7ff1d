"""Road objects, bridges and tunnels in the OpenDRIVE text, read by the 1.7 XSD (whose keys
catch a repeated object, bridge or tunnel id), the asam-qc-opendrive checker and netconvert."""

import pathlib
import runpy

from lxml import etree

import pytest

from korvane import Lane, Map
from consumers import netconvert, opendrive_checker, read_net  # noqa: F401


def two_way(m, name, start, end, **kw):
    return m.add_road([Lane(3.5, "backward", left_marking="broken"), Lane(3.5)],
                      start=start, end=end, name=name, **kw)


def barriers_both_ways():
    m = Map(name="barriers")
    road = two_way(m, "rails", (0, 0, 0), (120, 0, 0))
    m.add_barrier(road.lane(0), "guard_rail", height=0.8)
    m.add_barrier(road.lane(1), "wall", height=1.2)
    return m


def tunnel_then_bridge():
    m = Map(name="structures")
    two_way(m, "through", (0, 0, 0), (400, 0, 0))
    m.add_tunnel([("through", 40.0, 140.0)], form="cut_and_cover", name="cutting")
    m.add_bridge([("through", 250.0, 330.0)], material="timber", name="footbridge")
    return m


def twin_bridge():
    m = Map(name="twin")
    two_way(m, "up", (0, 0, 6), (200, 0, 6))
    two_way(m, "down", (0, 12, 6), (200, 12, 6))
    m.add_bridge([("up", 60.0, 140.0), ("down", 60.0, 140.0)], form="viaduct")
    return m


MAPS = [barriers_both_ways, tunnel_then_bridge, twin_bridge]


@pytest.mark.parametrize("make", MAPS, ids=[f.__name__ for f in MAPS])
def test_object_maps_are_read_by_the_real_consumers(tmp_path, opendrive_checker, make):
    m = make()
    path = tmp_path / "map.xodr"
    path.write_text(m.to_opendrive_xml(), encoding="utf-8")
    assert opendrive_checker.schema_errors(path) == []
    assert opendrive_checker.findings(path) == []
    read_net(netconvert(path))


def objects_of(m, tag):
    root = etree.fromstring(m.to_opendrive_xml().encode())
    return [(road.get("id"), element) for road in root.iter("road")
            for element in road.iterfind(f"objects/{tag}")]


def test_barriers_are_repeated_objects_from_their_smaller_station_end():
    barriers = objects_of(barriers_both_ways(), "object")
    assert [b.get("type") for _, b in barriers] == ["barrier", "barrier"]
    for _, barrier in barriers:
        repeat = barrier.find("repeat")
        assert float(repeat.get("s")) == pytest.approx(0.0, abs=1e-6)
        assert float(repeat.get("length")) == pytest.approx(120.0, abs=1e-6)
        assert [c.tag for c in barrier] == ["repeat", "validity"]


def test_the_tunnel_comes_before_the_bridge_and_each_deck_has_its_id():
    elements = objects_of(tunnel_then_bridge(), "*")
    assert [e.tag for _, e in elements if e.tag in ("tunnel", "bridge")] == ["tunnel", "bridge"]
    tunnel = next(e for _, e in elements if e.tag == "tunnel")
    bridge = next(e for _, e in elements if e.tag == "bridge")
    assert tunnel.get("name") == "cutting" and tunnel.get("type") == "standard"
    assert bridge.get("type") == "wood" and bridge.find("userData").get("value") == "bridge"

    decks = objects_of(twin_bridge(), "bridge")
    assert [road for road, _ in decks] == ["0", "1"]
    assert len({deck.get("id") for _, deck in decks}) == 2


def test_the_small_town_example_writes_a_file_the_consumers_read(tmp_path, monkeypatch, capsys,
                                                                  opendrive_checker):
    monkeypatch.chdir(tmp_path)
    example = pathlib.Path(__file__).resolve().parents[2] / "examples" / "small_town.py"
    runpy.run_path(str(example), run_name="__main__")
    assert "wrote small_town.xodr" in capsys.readouterr().out
    path = tmp_path / "small_town.xodr"
    assert (tmp_path / "small_town.xodr.trace.json").exists()
    assert opendrive_checker.schema_errors(path) == []
    assert opendrive_checker.findings(path) == []
    read_net(netconvert(path))
