"""read_opendrive of networks: movements, junctions' incoming roads, bridges, tunnels and
grade separations of maps exported and read back, and netconvert's OpenDRIVE of the
networks the eclipse-sumo wheel ships."""

from __future__ import annotations

import json
import math
import pathlib
import re
import runpy
import time

import pytest
from lxml import etree

import korvane
from korvane import Map
from maps import build_grid_town, crossroads, t_junction
from netconvert_networks import (FILE_TOLERANCE, ISSUE, document_lane, documents_gaps,
                                 lane_ends, networks, travel_ends, without)
from test_opendrive_objects import tunnel_then_bridge, twin_bridge
from test_read_opendrive import ALTITUDE
from read_places import without_places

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
    assert without_places(read.read_warnings()) == warnings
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
    assert without_places(again.read_warnings()) == warnings
    lane2 = {a: b for a, b in second.items() if a.startswith("lane/")}
    assert sorted((lane2[a], lane2[b]) for a, b in read.connections()) == \
        sorted(again.connections())
    assert structures(read, second) == structures(again)
    assert separations(read, second) == separations(again)


def test_an_unnamed_deck_over_two_roads_comes_back_as_one_bridge_on_each(tmp_path):
    m = twin_bridge()
    read, pairs = round_trip(m, tmp_path, "twin")
    assert without_places(read.read_warnings()) == [ALTITUDE, RELAID, unnamed(2)]
    read.validate()
    [(kind, form, spans)] = structures(m, pairs)
    assert structures(read) == sorted((kind, form, (span,)) for span in spans)


# Files no one here wrote: netconvert's OpenDRIVE output of the networks the eclipse-sumo
# wheel ships, and of netgenerate's grid and spider. Each is read within seconds (netconvert's
# links to nodes it writes no junction for lead nowhere, with a counted warning). Their maps
# fail validation, and every issue is a gap the document itself holds: netconvert places some
# connecting roads off the lanes they continue (a turnaround starting 0.74 m aside and kinked,
# a connecting road laid across the lanes it joins). The test works each gap out from the
# document alone, then leaves those connecting roads out, and compares what remains with the
# source network through sumolib: every lane, and every connection between lanes.
# One road link or several (str.endswith takes either).
NOWHERE = ("road link names a junction the document does not describe, and is read as leading "
           "nowhere",
           "road links name a junction the document does not describe, and are read as "
           "leading nowhere")
SOURCE_TOLERANCE = 0.2  # netconvert writes widths to the centimetre and fits curved edges


def near_lanes(centres, ends, tolerance):
    """Lanes whose travel-order ends both lie within `tolerance` of `ends`."""
    (x, y), _ = ends
    cell = (int(x // 50), int(y // 50))
    found = []
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            for lane in centres.get((cell[0] + dx, cell[1] + dy), ()):
                first, last = lane[1]
                if (math.dist(first, ends[0]) <= tolerance
                        and math.dist(last, ends[1]) <= tolerance):
                    found.append(lane[0])
    return found


def grid_of(lanes):
    cells = {}
    for key, (first, last) in lanes.items():
        cells.setdefault((int(first[0] // 50), int(first[1] // 50)), []).append(
            (key, (first, last)))
    return cells


def test_netconvert_output_is_read_and_its_gaps_are_the_documents(tmp_path):
    for name, _, path in networks(tmp_path):
        started = time.monotonic()
        m = korvane.read_opendrive(path)
        issues = m.issues()
        assert time.monotonic() - started < 10, name
        warnings = without_places(m.read_warnings())
        if name in ("racing/spreewaldring.net.xml", "A10KW/osm.net.xml"):
            # "+proj=utm +zone=33": the zone's (0, 0), where netconvert's coordinates start.
            assert warnings[0] == ALTITUDE, warnings
        if name in ("cross/cross.net.xml", "A10KW/osm.net.xml"):
            assert any(w.endswith(NOWHERE) for w in warnings), warnings
        # A read map is held to what its file holds: the gaps are read warnings, each line
        # naming its first places. netconvert states its connecting roads' paramPoly3 up to
        # 2.7 cm shorter than their curves, which are read up to the stated length (as CARLA
        # reads them, with a warning): their lanes end short of the lanes they lead into.
        assert issues == [], name
        apart = [w for w in m.read_warnings() if "movements join lanes that lie apart" in w]
        assert apart, name
        assert any("`<paramPoly3>` pieces state a length" in w for w in warnings), name
        places = [match.group(0) for w in apart for match in ISSUE.finditer(w)]
        assert places or not apart, apart
        documents_gaps(path, places)


def test_netconvert_output_has_the_source_networks_lanes_and_connections(tmp_path):
    sumolib = pytest.importorskip("sumolib")
    for name, net, path in networks(tmp_path):
        tree, misplaced = documents_gaps(path, korvane.read_opendrive(path).issues())
        names = {road.get("name"): road.get("id") for road in tree.iterfind("road")}
        m = korvane.read_opendrive(without(tree, misplaced, tmp_path / "kept.xodr"))
        m.validate()
        document = lane_ends(tree)
        # Every read lane where the document puts it.
        read = {}
        for lane in m.lane_ids():
            line = m.lane_centerline(lane)
            read[lane] = ((line[0][0], line[0][1]), (line[-1][0], line[-1][1]))
            held = travel_ends(document, document_lane(tree, lane))
            assert max(math.dist(read[lane][0], held[0]),
                       math.dist(read[lane][1], held[1])) < FILE_TOLERANCE, (name, lane)
        # Every lane of the source has a read lane, unless netconvert's document puts none
        # there either (it fits curved edges with cubics and shortens some: 171 of A10KW's
        # 602 lanes and 24 of spreewaldring's 27 end more than 0.2 m from their source).
        read_cells = grid_of(read)
        document_cells = grid_of({key: travel_ends(document, key) for key in document})
        source = sumolib.net.readNet(str(net))
        matched, departed = {}, []
        for edge in source.getEdges():
            for lane in edge.getLanes():
                shape = lane.getShape()
                ends = (shape[0], shape[-1])
                found = near_lanes(read_cells, ends, SOURCE_TOLERANCE)
                if found:
                    matched[lane.getID()] = found[0]
                else:
                    assert not near_lanes(document_cells, ends, SOURCE_TOLERANCE), lane.getID()
                    departed.append(lane.getID())
        if name in ("cross/cross.net.xml", "ramp/ramp.net.xml", "square/square.net.xml",
                    "grid", "spider"):
            assert not departed, (name, departed)  # networks of straight edges
        # Every connection between matched lanes is a movement, through the connecting road
        # netconvert wrote for it, unless that road was left out above or the document puts
        # the lanes it joins more than 10 m apart, which no movement joins (highway's lane
        # -3 of road 396 starts 10.6 m from where road 382's ends).
        onward = {}
        for one, other in m.connections():
            onward.setdefault(one, set()).add(other)

        def apart(one: str, via_lane: str, other: str) -> bool:
            # Through netconvert's road of the internal lane: of its n lanes, SUMO's k (from
            # the right) is the road's -(n - k).
            via, number = via_lane.rsplit("_", 1) if via_lane else ("", "0")
            road = tree.find(f"road[@id='{names.get(via)}']")
            lanes = len(road.findall("lanes/laneSection/right/lane")) if road is not None else 0
            through = (names.get(via), int(number) - lanes)
            ends = [travel_ends(document, document_lane(tree, one))[1],
                    *(travel_ends(document, through) if via_lane and through in document
                      else ()),
                    travel_ends(document, document_lane(tree, other))[0]]
            return any(math.dist(a, b) > 10.0 for a, b in zip(ends[::2], ends[1::2]))

        for edge in source.getEdges():
            for lane in edge.getLanes():
                for link in lane.getOutgoing():
                    one, other = matched.get(lane.getID()), matched.get(link.getToLane().getID())
                    via = link.getViaLaneID().rsplit("_", 1)[0]
                    if one is None or other is None or names.get(via) in misplaced:
                        continue
                    reached = {one}
                    for _ in range(3):
                        reached |= {b for a in reached for b in onward.get(a, ())}
                    assert (other in reached) != apart(one, link.getViaLaneID(), other), (
                        name, lane.getID(), link.getToLane().getID())


def test_scenariogeneration_junctions_have_a_movement_for_every_lane_link(tmp_path):
    xodr = pytest.importorskip("scenariogeneration").xodr
    import xml.etree.ElementTree as ET
    roads = [xodr.create_road(xodr.Line(100), id=i, left_lanes=1, right_lanes=2)
             for i in range(3)]
    creator = xodr.CommonJunctionCreator(id=100, name="tee", startnum=100)
    for road, angle, end in ((0, 0, "successor"), (1, math.pi / 2, "predecessor"),
                             (2, math.pi, "successor")):
        creator.add_incoming_road_circular_geometry(road=roads[road], radius=20, angle=angle,
                                                    road_connection=end)
    for one, two in ((0, 1), (0, 2), (1, 2)):
        creator.add_connection(road_one_id=one, road_two_id=two)
    odr = xodr.OpenDrive("tee")
    for road in roads:
        odr.add_road(road)
    odr.add_junction_creator(creator)
    odr.adjust_roads_and_lanes()
    path = tmp_path / "tee.xodr"
    odr.write_xml(str(path))

    m = korvane.read_opendrive(path)
    assert without_places(m.read_warnings()) == ["the document has no `<geoReference>`, so the map is placed "
                                 "at latitude 0, longitude 0"]
    m.validate()
    record = json.loads(m.write_read_trace().read_text(encoding="utf-8"))
    lanes = {link["ref"]: link["ir"] for link in record["links"]}
    movements = set(m.connections())
    root = ET.parse(path).getroot()
    links = 0
    for connection in root.iter("connection"):
        incoming, connecting = connection.get("incomingRoad"), connection.get("connectingRoad")
        for link in connection.iter("laneLink"):
            one = lanes[f"lane:{incoming}/0/{link.get('from')}"]
            other = lanes[f"lane:{connecting}/0/{link.get('to')}"]
            assert (one, other) in movements or (other, one) in movements, (one, other)
            links += 1
    assert links > 0
    junction = json.loads(pathlib.Path(m.export_ir(tmp_path / "tee.ir.json") or
                                       tmp_path / "tee.ir.json").read_text())["junctions"]
    assert [sorted(j["incoming"]) for j in junction] == [["road/0", "road/1", "road/2"]]
