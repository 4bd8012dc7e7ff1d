"""Roads both of whose ends meet one junction, and roads whose lanes start past their start, as
the OpenDRIVE export writes them, taken by korvane's own reader and by CARLA's parser (its client
wheel, offline) on the export and on the export of the map read back.

CARLA's parser leads a lane leaving a road whose link names a junction into every connecting
road listed in that junction's connections whose own link names the road, at either end, with a
lane link naming the lane's number there. The export names a road end instead of the junction
only where that would lead a lane into one the map does not join, and writes a junction's
connection only where a reader following the standard takes it from the end its movements
leave: so the export reads back with every movement and no sentence dropping or moving a
connection, and CARLA follows every movement the format warnings do not name and no other.
A lane that starts past its road's start leads out of it there for a reader only from a lane
section that starts there: such a road is written from its start, its lanes 0 m wide before they
begin, where a movement leaves them by its start.
"""

from __future__ import annotations

import concurrent.futures
import itertools
import json
import math
import pathlib
import re

import pytest
from lxml import etree

import generated_networks
import korvane
from consumers import (carla_lanes, lane_pairs_far, movements_unfollowed, pairs_not_held,
                       written_lanes)
from korvane import Lane, Map
from test_opendrive_movements import movements_lost
from test_read_opendrive_corpus import REPRO

CONVERSIONS = REPRO / "conversions" if REPRO else None
CONTRADICTIONS = REPRO / "contradictions" if REPRO else None

# The reader's sentences for a junction connection or a lane link it drops or reads elsewhere
# than written.
MOVED = re.compile(r"dropped|is taken|are taken|read at the ends where|read at that road's "
                   r"other end|left out")


def repro(folder: pathlib.Path | None, name: str) -> pathlib.Path:
    path = folder / name if folder else None
    if path is None or not path.is_file():
        pytest.skip("no ../shared/repro beside the checkout")
    return path


def short(lane: str) -> str:
    """A lane as the format warnings' connection names hold it: "lane/a/1" as "a_1"."""
    return lane[len("lane/"):].replace("/", "_")


def named_lost(m: Map):
    """Whether an OpenDRIVE format warning of the map names a movement (a, b) as one a reader
    does not find."""
    said = "\n".join(w for w in m.format_warnings() if "a reader" in w)
    return lambda a, b: f"{short(a)}/{short(b)}" in said


def read_exactly(m: Map, folder: pathlib.Path) -> dict:
    """The map exported and read back: what the reader says it dropped or moved, the movements
    the read-back map does not hold, and CARLA's parser on the export (when the wheel is
    there): the pairs of lanes it follows that the map does not join, those more than 10 m
    apart, and the movements between lanes that meet it does not follow save those the format
    warnings name."""
    folder.mkdir(parents=True, exist_ok=True)
    lost, exported = movements_lost(m, folder)
    back = korvane.read_opendrive(exported)
    found = {"moved": [w for w in back.read_warnings() if MOVED.search(w)], "lost": lost}
    try:
        import carla  # noqa: F401
    except ImportError:
        return found
    again, output = carla_lanes(exported)
    assert again is not None, output
    found["not held"] = pairs_not_held(m, exported, again)
    found["far"] = lane_pairs_far(again)
    named = named_lost(m)
    found["unfollowed"] = [(a, b) for a, b in movements_unfollowed(m, exported, again,
                                                                  named_pass=False)
                           if not named(a, b)]
    return found


def both_ways(m: Map, folder: pathlib.Path) -> tuple[dict, dict]:
    """read_exactly on the map and on the map its export reads back as."""
    first = read_exactly(m, folder / "map")
    back = korvane.read_opendrive(folder / "map" / "export.xodr")
    return first, read_exactly(back, folder / "back")


def clean(found: dict) -> dict:
    return {key: value for key, value in found.items() if value}


def test_a_1m_road_at_one_junction_reads_back_whole(tmp_path):
    """loop_1m_at_one_junction.xodr: road 50 (1 m) meets junction 100 at both ends. Its end is
    linked to the connecting road it leaves into (the junction lists connecting road 60, whose
    link names the road's start with a lane link a reader would follow out of its end), and no
    connection of the junction comes from that end: the export reads back with its 6 movements
    and no sentence, and CARLA follows every one and no other."""
    m = korvane.read_opendrive(repro(CONVERSIONS, "loop_1m_at_one_junction.xodr"))
    assert len(m.connections()) == 6
    first, back = both_ways(m, tmp_path)
    assert clean(first) == {} and clean(back) == {}
    root = etree.parse(str(tmp_path / "map" / "export.xodr")).getroot()
    roads = {road.get("id"): road for road in root.iter("road")}
    for junction in root.iter("junction"):
        for connection in junction.iter("connection"):
            link = roads[connection.get("incomingRoad")].find("link")
            named = [end.tag for end in link if end.get("elementType") == "junction"
                     and end.get("elementId") == junction.get("id")]
            assert len(named) == 1, etree.tostring(connection)


def generated_loops(seed: int, folder: str) -> tuple[int, dict, dict]:
    m, _ = generated_networks.loop_network(seed)
    first, back = both_ways(m, pathlib.Path(folder) / f"loops{seed}")
    return seed, clean(first), clean(back)


def test_generated_loops_and_short_pieces_read_back_whole_and_carla_follows_them(tmp_path):
    """generated_networks.loop_network, every seed of LOOP_SEEDS (a loop road and a short piece
    at every junction, both ends of each there): the export and the export of the map read
    back each read back with every movement and no sentence dropping or moving a connection,
    and CARLA's parser follows on each every movement the format warnings do not name, no
    pair the map does not join and none more than 10 m apart."""
    with concurrent.futures.ProcessPoolExecutor(3) as pool:
        found = list(pool.map(generated_loops, generated_networks.LOOP_SEEDS,
                              itertools.repeat(str(tmp_path))))
    assert len(found) >= 40
    assert [(seed, first, back) for seed, first, back in found if first or back] == []


def lanes_of(kind: str) -> list[Lane]:
    """"one_way": one forward lane; "two_way_1", "two_way_2": that many each way."""
    if kind == "one_way":
        return [Lane(3.5)]
    n = int(kind[-1])
    return [Lane(3.5) for _ in range(n)] + [Lane(3.5, "backward") for _ in range(n)]


# Pairs joined by `connect` through junction j whose joined road meets j at both ends: a short
# piece lying between two arms' ends (so both its ends meet j), or a loop leaving j and coming
# back to it; joined to arm a at its start and to arm b at its end, with a and b also joined
# straight or not.
def piece_between(length: float, lanes: str, straight: bool, handedness: str) -> Map:
    m = Map(name="piece", handedness=handedness)
    a = m.add_road(lanes_of(lanes), start=(-80, 0, 0), end=(-14, 0, 0), name="a")
    b = m.add_road(lanes_of(lanes), start=(14, 0, 0), end=(80, 0, 0), name="b")
    piece = m.add_road(lanes_of(lanes), start=(-length / 2, 6, 0), end=(length / 2, 6, 0),
                       name="piece")
    j = m.add_junction("j")
    m.connect(a, piece, junction=j, ends=("end", "start"))
    m.connect(piece, b, junction=j, ends=("end", "start"))
    if straight:
        m.connect(a, b, junction=j, ends=("end", "start"))
    return m


def loop_at(radius: float, lanes: str, straight: bool, handedness: str) -> Map:
    m = Map(name="loop", handedness=handedness)
    a = m.add_road(lanes_of(lanes), start=(-80, 0, 0), end=(-14, 0, 0), name="a")
    b = m.add_road(lanes_of(lanes), start=(14, 0, 0), end=(80, 0, 0), name="b")
    at = lambda deg, r: (r * math.cos(math.radians(deg)), r * math.sin(math.radians(deg)), 0.0)
    loop = m.add_road(lanes_of(lanes), points=[at(60, 14), at(60, 14 + radius),
                                               at(120, 14 + radius), at(120, 14)], name="loop")
    j = m.add_junction("j")
    m.connect(a, loop, junction=j, ends=("end", "start"))
    m.connect(loop, b, junction=j, ends=("end", "start"))
    if straight:
        m.connect(a, b, junction=j, ends=("end", "start"))
    return m


CONNECT_PAIRS = [
    (build, size, lanes, straight, handedness)
    for build, size in ((piece_between, 1.0), (piece_between, 4.0), (loop_at, 30.0))
    for lanes in ("one_way", "two_way_1", "two_way_2")
    for straight in (False, True)
    for handedness in ("rht", "lht")
]


def connected_pair(case, folder: str):
    build, size, lanes, straight, handedness = case
    name = f"{build.__name__}_{size}_{lanes}_{straight}_{handedness}"
    try:
        m = build(size, lanes, straight, handedness)
        m.validate()
    except ValueError as refused:  # connect refuses a turn these ends cannot make
        return name, None, str(refused)[:200]
    first, again = both_ways(m, pathlib.Path(folder) / name)
    return name, first, again


def test_connect_pairs_whose_road_meets_one_junction_twice_read_back_whole(tmp_path):
    """CONNECT_PAIRS, each built by `connect`: the export and the export of the map read back
    each read back with every movement and no sentence dropping or moving a connection, and
    CARLA's parser follows every movement the format warnings do not name and joins no pair
    the map does not and none more than 10 m apart."""
    with concurrent.futures.ProcessPoolExecutor(3) as pool:
        found = list(pool.map(connected_pair, CONNECT_PAIRS, itertools.repeat(str(tmp_path))))
    built = [name for name, first, _ in found if first is not None]
    assert len(built) >= len(CONNECT_PAIRS) // 2, found
    assert [(name, clean(first), clean(back)) for name, first, back in found
            if first is not None and (clean(first) or clean(back))] == []


def lane_group(side: str, lanes: int, link) -> str:
    ids = range(1, lanes + 1) if side == "left" else range(-1, -lanes - 1, -1)
    if side == "left":
        ids = reversed(list(ids))
    return (f"<{side}>" + "".join(
        f'<lane id="{i}" type="driving"><link>{link(i)}</link>'
        f'<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane>' for i in ids) + f"</{side}>")


def road_xml(road_id: int, x: float, heading: float, length: float, lanes: int, section: float,
             links: str, lane_link, rule: str, junction: int = -1) -> str:
    y = 0.0
    return (f'<road id="{road_id}" length="{length}" junction="{junction}" rule="{rule}">'
            f"<link>{links}</link><planView><geometry s=\"0\" x=\"{x}\" y=\"{y}\" "
            f'hdg="{heading}" length="{length}"><line/></geometry></planView>'
            f'<lanes><laneSection s="{section}">{lane_group("left", lanes, lane_link)}'
            f'<center><lane id="0" type="none"/></center>{lane_group("right", lanes, lane_link)}'
            "</laneSection></lanes></road>")


def past_zero_file(start: float, lanes: int, meets: str, joined: str, rule: str) -> str:
    """Road 2 (40 m eastwards) whose lanes start `start` metres past its start, which meets
    road 1 (`joined` "road") or connecting road 3 of junction 100 between road 1 and road 2
    (`joined` "junction") at x = 50, lanes both ways and lane links both ways. `meets`
    "successor": the one before it runs eastwards into road 2's start; "predecessor": it runs
    westwards from road 2's start, the two roads' starts meeting. Road 2 starts at x = 50, or,
    its lanes starting more than 2 m past its start, that much less 2 m before (its lanes 2 m
    from the joint: a reader keeps no lane link joining lanes more than 10 m apart)."""
    rule = rule.upper()
    begins = 50 - max(start - 2.0, 0.0)
    east, west = 0.0, math.pi
    lane_ids = lambda tag, sign: (lambda i: f'<{tag} id="{sign * i}"/>')
    if joined == "road":
        if meets == "successor":
            one = road_xml(1, 10, east, 40, lanes, 0,
                           '<successor elementType="road" elementId="2" contactPoint="start"/>',
                           lane_ids("successor", 1), rule)
            two_link = '<predecessor elementType="road" elementId="1" contactPoint="end"/>'
            two_lanes = lane_ids("predecessor", 1)
        else:
            one = road_xml(1, 50, west, 40, lanes, 0,
                           '<predecessor elementType="road" elementId="2" contactPoint="start"/>',
                           lane_ids("predecessor", -1), rule)
            two_link = '<predecessor elementType="road" elementId="1" contactPoint="start"/>'
            two_lanes = lane_ids("predecessor", -1)
        two = road_xml(2, begins, east, 40, lanes, start, two_link, two_lanes, rule)
        return ('<?xml version="1.0"?><OpenDRIVE><header revMajor="1" revMinor="7"/>'
                f"{one}{two}</OpenDRIVE>")
    # Road 1 ends at x = 40 (heading east); connecting road 3 spans x = 40 to 50.
    one = road_xml(1, 0, east, 40, lanes, 0,
                   '<successor elementType="junction" elementId="100"/>', lambda i: "", rule)
    if meets == "successor":
        three = road_xml(3, 40, east, 10, lanes, 0,
                         '<predecessor elementType="road" elementId="1" contactPoint="end"/>'
                         '<successor elementType="road" elementId="2" contactPoint="start"/>',
                         lambda i: f'<predecessor id="{i}"/><successor id="{i}"/>', rule, 100)
        into = 'incomingRoad="1" connectingRoad="3" contactPoint="start"'
        back = 'incomingRoad="2" connectingRoad="3" contactPoint="end"'
        same = lambda i: i
    else:
        three = road_xml(3, 50, west, 10, lanes, 0,
                         '<predecessor elementType="road" elementId="2" contactPoint="start"/>'
                         '<successor elementType="road" elementId="1" contactPoint="end"/>',
                         lambda i: f'<predecessor id="{-i}"/><successor id="{-i}"/>', rule, 100)
        into = 'incomingRoad="1" connectingRoad="3" contactPoint="end"'
        back = 'incomingRoad="2" connectingRoad="3" contactPoint="start"'
        same = lambda i: -i
    two = road_xml(2, begins, east, 40, lanes, start,
                   '<predecessor elementType="junction" elementId="100"/>', lambda i: "", rule)
    # Into road 3 from road 1's lanes that leave by its end, and from road 2's that leave by
    # its start (right lanes under right-hand traffic, left ones under left-hand).
    leaving_end = range(-1, -lanes - 1, -1) if rule == "RHT" else range(1, lanes + 1)
    links = lambda numbers, to: "".join(f'<laneLink from="{i}" to="{to(i)}"/>' for i in numbers)
    junction = (f'<junction id="100"><connection id="0" {into}>'
                f"{links(leaving_end, same)}</connection>"
                f'<connection id="1" {back}>'
                f"{links([-i for i in leaving_end], same)}"
                "</connection></junction>")
    return (f'<?xml version="1.0"?><OpenDRIVE><header revMajor="1" revMinor="7"/>{one}{three}'
            f"{two}{junction}</OpenDRIVE>")


PAST_ZERO = list(itertools.product((0.3, 2.0, 25.0), (1, 3), ("successor", "predecessor"),
                                   ("road", "junction"), ("rht", "lht")))


def past_zero_read(case, folder: str):
    start, lanes, meets, joined, rule = case
    name = f"past_zero_{start}_{lanes}_{meets}_{joined}_{rule}"
    directory = pathlib.Path(folder) / name
    directory.mkdir()
    source = directory / "source.xodr"
    source.write_text(past_zero_file(start, lanes, meets, joined, rule), encoding="utf-8")
    m = korvane.read_opendrive(source)
    road = lambda lane: lane.rsplit("/", 1)[0]
    movements = [(a, b) for a, b in m.connections() if road(a) != road(b)]
    lost, exported = movements_lost(m, directory)
    again, output = carla_lanes(exported, walked=False)
    assert again is not None, output
    written = written_lanes(exported)
    named = named_lost(m)
    unfollowed = [(a, b) for a, b in movements
                  if (written[a], written[b]) not in again.followed and not named(a, b)]
    out = sorted((a, b) for a, b in movements if a.startswith("lane/2/"))
    into = sorted((a, b) for a, b in movements if b.startswith("lane/2/"))
    return (name, start, out, into, sorted(mv for mv in movements if named(*mv)), lost,
            unfollowed, pairs_not_held(m, exported, again))


def test_carla_follows_both_ways_through_a_road_whose_lanes_start_past_its_start(tmp_path):
    """PAST_ZERO: road 2's lanes start 0.3, 2 or 25 m along it, one or three a side, both ways,
    under either traffic rule; the road before it (plain, or a junction's connecting road)
    meets its start end to start (road 2 its successor) or start to start (its predecessor).
    Every movement of the map, into road 2's start and out of it, reads back from the export,
    and CARLA's parser follows each on it and no pair the map does not join; save, where the
    lanes written from the road's start would lie 23 m from those they join (25 m), the
    movements out of it, which the format warnings name."""
    pytest.importorskip("carla")
    with concurrent.futures.ProcessPoolExecutor(3) as pool:
        found = list(pool.map(past_zero_read, PAST_ZERO, itertools.repeat(str(tmp_path))))
    for name, start, out, into, lost_named, _, _, _ in found:
        assert out and into, name
        assert lost_named == (out if start > 20 else []), name
    assert [(name, lost, unfollowed, not_held)
            for name, _, _, _, _, lost, unfollowed, not_held in found
            if lost or unfollowed or not_held] == []


def test_a_road_between_two_junctions_touching_both_its_ends_keeps_both_links(tmp_path):
    """gaosc_ends_at_two_junctions.xodr: road 65's start meets junction 508 and its end junction
    512, and a connecting road of each touches the road's other end too (67 of 508 its end, 73
    of 512 its start). Each end names its junction, and the roads that lead into 67 and 73
    alone name them (their junctions then list them for no other road): CARLA's parser follows
    65 into 67, 71 and 72 on the export and every other movement, joins no pair the map does
    not and none more than 10 m apart, and no movement is named lost."""
    m = korvane.read_opendrive(repro(CONVERSIONS, "gaosc_ends_at_two_junctions.xodr"))
    assert not [w for w in m.format_warnings() if "meets junction" in w]
    first, back = both_ways(m, tmp_path)
    assert clean(first) == {} and clean(back) == {}
    exported = tmp_path / "map" / "export.xodr"
    root = etree.parse(str(exported)).getroot()
    ids = {link["ir"]: link["ref"][len("road:"):] for link in json_links(exported)
           if link["ref"].startswith("road:")}
    road = {r.get("id"): r for r in root.iter("road")}[ids["road/65"]]
    assert {(end.tag, end.get("elementType")) for end in road.find("link")} == {
        ("predecessor", "junction"), ("successor", "junction")}
    pytest.importorskip("carla")
    again, output = carla_lanes(exported, walked=False)
    assert again is not None, output
    out_of_end = {b.split("/")[0] for a, b in again.followed if a.startswith(f"{ids['road/65']}/")
                  and int(a.rsplit("/", 1)[1]) < 0}
    assert out_of_end == {ids[f"road/{n}"] for n in (67, 71, 72)}


def json_links(exported: pathlib.Path) -> list[dict]:
    return json.loads(pathlib.Path(f"{exported}.trace.json").read_text(encoding="utf-8"))["links"]


def two_roads_with_a_light(reference: bool) -> str:
    """Roads 1 and 2 end to end, a light on road 1 over its lane -1 and, with `reference`, a
    <signalReference> to it on road 2 over that road's lane 1."""
    lanes = ('<lanes><laneSection s="0"><left><lane id="1" type="driving">'
             '<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></left>'
             '<center><lane id="0" type="none"/></center><right><lane id="-1" type="driving">'
             '<width sOffset="0" a="3.5" b="0" c="0" d="0"/></lane></right></laneSection></lanes>')
    road = lambda n, x, link, signals: (
        f'<road id="{n}" length="40" junction="-1"><link>{link}</link><planView>'
        f'<geometry s="0" x="{x}" y="0" hdg="0" length="40"><line/></geometry></planView>'
        f"{lanes}<signals>{signals}</signals></road>")
    light = ('<signal s="38" t="-4" id="7" name="light" dynamic="yes" orientation="+" '
             'zOffset="5" type="1000001" subtype="-1"><validity fromLane="-1" toLane="-1"/>'
             "</signal>")
    back = ('<signalReference s="2" t="4" id="7" orientation="-">'
            '<validity fromLane="1" toLane="1"/></signalReference>') if reference else ""
    return ('<?xml version="1.0"?><OpenDRIVE><header revMajor="1" revMinor="7"/>'
            + road(1, 0, '<successor elementType="road" elementId="2" contactPoint="start"/>',
                   light)
            + road(2, 40, '<predecessor elementType="road" elementId="1" contactPoint="end"/>',
                   back)
            + "</OpenDRIVE>")


@pytest.mark.parametrize("reference", [True, False], ids=["referenced", "own_road_alone"])
def test_the_lanes_a_light_governs_on_another_road_are_named(tmp_path, reference):
    """A light on road 1 that a <signalReference> on road 2 makes govern road 2's lane 1 too:
    the export writes it on road 1 with road 1's lane alone (no reference), and the format
    warnings name the light and the lane of road 2 it is written without; a light governing
    its own road's lanes alone gives no such sentence."""
    source = tmp_path / "light.xodr"
    source.write_text(two_roads_with_a_light(reference), encoding="utf-8")
    m = korvane.read_opendrive(source)
    m.export_ir(tmp_path / "ir.json")
    objects = json.loads((tmp_path / "ir.json").read_text(encoding="utf-8"))["objects"]
    assert [o["lanes"] for o in objects] == [["lane/1/0", "lane/2/1"] if reference
                                             else ["lane/1/0"]]
    said = [w for w in m.format_warnings() if "<signalReference>" in w]
    assert said == ([
        "a <signal> stands on the road of its first lane and its validity names lanes of that "
        "road alone, and no <signalReference> is written, so 1 lane that 1 light or sign "
        "governs on other roads is written without it: object/7 (lane/2/1)"] if reference
        else [])
    m.export_opendrive(tmp_path / "export.xodr")
    back = korvane.read_opendrive(tmp_path / "export.xodr")
    back.export_ir(tmp_path / "back.json")
    governed = json.loads((tmp_path / "back.json").read_text(encoding="utf-8"))["objects"]
    assert [len(o["lanes"]) for o in governed] == [1]


def test_a_road_whose_lanes_start_past_its_start_is_left_by_its_start(tmp_path):
    """first_section_past_zero_both_ways.xodr: road 2's lanes start 2 m along it, and its left
    lane leads back into road 1. Its lanes are written from its start, reaching back over those
    2 m at the width they begin with (a reader follows a lane out of its road's start only from
    a section beginning there, and a lane 0 m wide there would lie on the reference line, 1.75 m
    aside of road 1's lanes), the lane links with them: the export reads back with both
    movements, and CARLA's parser follows both."""
    m = korvane.read_opendrive(repro(CONTRADICTIONS, "first_section_past_zero_both_ways.xodr"))
    assert sorted(m.connections()) == [("lane/1/0", "lane/2/0"), ("lane/2/1", "lane/1/1")]
    lost, exported = movements_lost(m, tmp_path)
    assert lost == []
    written = written_lanes(exported)
    root = etree.parse(str(exported)).getroot()
    second = {r.get("id"): r for r in root.iter("road")}[written["lane/2/0"].split("/")[0]]
    sections = second.find("lanes").findall("laneSection")
    assert [(float(s.get("s")), [int(lane.get("id")) for lane in s.iter("lane")])
            for s in sections] == [(0.0, [1, 0, -1])]
    for lane in sections[0].iter("lane"):
        if lane.get("id") != "0":
            assert [(float(w.get("sOffset")), float(w.get("a"))) for w in lane.iter("width")] == [
                (0.0, 3.5)]
            assert lane.find("link/predecessor").get("id") == lane.get("id")
    pytest.importorskip("carla")
    again, output = carla_lanes(exported, walked=False)
    assert again is not None, output
    assert {(written[a], written[b]) for a, b in m.connections()} <= again.followed
