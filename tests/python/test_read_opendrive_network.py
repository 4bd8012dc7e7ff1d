"""read_opendrive of networks: movements, junctions' incoming roads, bridges, tunnels and
grade separations of maps exported and read back, and netconvert's OpenDRIVE of the
networks the eclipse-sumo wheel ships."""

from __future__ import annotations

import json
import math
import pathlib
import runpy

import pytest

import korvane
from korvane import Map
from maps import build_grid_town, crossroads, t_junction
from test_opendrive_objects import tunnel_then_bridge, twin_bridge
from test_read_opendrive import ALTITUDE

ROOT = pathlib.Path(__file__).resolve().parents[2]
RELAID = ("a <bridge> is a stretch of road and a type, so each bridge's deck outline, "
          "abutments and piers are laid out again from its road rather than read")


def unnamed(n):
    return (f"{n} bridges have no name to tell which stretches one deck carries, so a deck "
            "over several roads comes back as one bridge on each")


def small_town():
    return runpy.run_path(str(ROOT / "examples" / "small_town.py"))["m"]


def grid_town():
    m = Map(name="grid")
    build_grid_town(m, 3)
    return m


def named_twin_bridge():
    m = Map(name="twin")
    for name, y in (("up", 0), ("down", 12)):
        m.add_road([korvane.Lane(3.5), korvane.Lane(3.5, "backward")], start=(0, y, 6),
                   end=(200, y, 6), name=name)
    m.add_bridge([("up", 60.0, 140.0), ("down", 60.0, 140.0)], form="viaduct", name="Twin")
    return m


def exact_links(path) -> dict[str, str]:
    record = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
    return {link["ref"]: link["ir"] for link in record["links"] if link["rel"] == "exact"
            and link["ir"].split("/")[0] in ("road", "lane", "junction")}


def round_trip(m: Map, folder: pathlib.Path, name: str):
    """The map exported and read back, with each road, lane and junction of the original
    paired with the read one through the export trace and the read trace."""
    path = folder / f"{name}.xodr"
    m.export_opendrive(path)
    read = korvane.read_opendrive(path)
    read.write_read_trace()
    original, again = exact_links(f"{path}.trace.json"), exact_links(f"{path}.read.trace.json")
    return read, {original[ref]: again[ref] for ref in original if ref in again}


def incoming(m: Map, folder: pathlib.Path, name: str) -> dict[str, set[str]]:
    path = folder / f"{name}.ir.json"
    m.export_ir(path)
    dump = json.loads(path.read_text(encoding="utf-8"))
    return {j["id"]: set(j["incoming"]) for j in dump["junctions"]}


def structures(m: Map, pairs=None):
    """Each structure as (kind, form, sorted carried stretches), the roads through `pairs`."""
    out = []
    for sid in m.structure_ids():
        s = m.structure(sid)
        spans = sorted(((pairs or {}).get(road, road), round(a, 2), round(b, 2))
                       for road, a, b in s["carries"])
        out.append((s["kind"], s["form"], tuple(spans)))
    return sorted(out)


def separations(m: Map, pairs=None):
    p = pairs or {}
    return sorted((p.get(g["over"][0], g["over"][0]), round(g["over"][1], 2),
                   p.get(g["under"][0], g["under"][0]), round(g["under"][1], 2))
                  for g in m.grade_separations())


CASES = [
    ("crossroads", lambda: crossroads(Map(name="crossroads")).map, [ALTITUDE]),
    ("t_junction", lambda: t_junction(Map(name="tee")), [ALTITUDE]),
    ("small_town", small_town, [ALTITUDE, RELAID]),
    ("grid_town", grid_town, [ALTITUDE]),
    ("tunnel_then_bridge", tunnel_then_bridge, [ALTITUDE, RELAID]),
    ("named_twin_bridge", named_twin_bridge, [ALTITUDE, RELAID]),
]


@pytest.mark.parametrize("name,make,warnings", CASES, ids=[c[0] for c in CASES])
def test_a_network_exported_and_read_back_keeps_its_movements_and_structures(
        tmp_path, name, make, warnings):
    m = make()
    read, pairs = round_trip(m, tmp_path, "first")
    assert read.read_warnings() == warnings
    read.validate()
    lane = {a: b for a, b in pairs.items() if a.startswith("lane/")}
    assert sorted((lane[a], lane[b]) for a, b in m.connections()) == sorted(read.connections())
    junctions = {a: b for a, b in pairs.items() if a.startswith("junction/")}
    original_incoming, read_incoming = incoming(m, tmp_path, "original"), incoming(read, tmp_path,
                                                                                     "read")
    assert sorted(junctions) == sorted(original_incoming)
    assert sorted(junctions.values()) == sorted(read_incoming)
    for junction, roads in original_incoming.items():
        assert roads and read_incoming[junctions[junction]] == {pairs[r] for r in roads}
    assert structures(m, pairs) == structures(read)
    assert separations(m, pairs) == separations(read)
    assert bool(read.structure_ids()) == (RELAID in warnings or name == "tunnel_then_bridge")

    again, second = round_trip(read, tmp_path, "second")
    assert again.read_warnings() == warnings
    lane2 = {a: b for a, b in second.items() if a.startswith("lane/")}
    assert sorted((lane2[a], lane2[b]) for a, b in read.connections()) == \
        sorted(again.connections())
    assert structures(read, second) == structures(again)
    assert separations(read, second) == separations(again)


def test_an_unnamed_deck_over_two_roads_comes_back_as_one_bridge_on_each(tmp_path):
    m = twin_bridge()
    read, pairs = round_trip(m, tmp_path, "twin")
    assert read.read_warnings() == [ALTITUDE, RELAID, unnamed(2)]
    read.validate()
    [(kind, form, spans)] = structures(m, pairs)
    assert structures(read) == sorted((kind, form, (span,)) for span in spans)
