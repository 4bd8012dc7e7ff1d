"""read_opendrive of road links and junction connections that name the wrong end of a road, a
station along it or the road itself: each is read where the file's lanes plainly join (at the
other end of a road, where its lanes meet and run one way, rather than the end named), no
movement joins lane ends more than 10 m apart or leads a lane back across its road into
itself (a ring whose ends meet goes round, test_sumo_read_maps.py), and each such
reading is named in the read warnings with its line, both ends and how far apart the lanes
lie. CARLA's parser joins on the OpenDRIVE export every pair of lanes it joins on the file.

The files are small and written here; the hand-made ones in ../shared/repro (when present
beside the checkout) are read as further cases.
"""

from __future__ import annotations

import json
import math
import pathlib

import pytest

import korvane
from consumers import carla_lanes, lane_pairs_far, lane_pairs_lost, movements_unfollowed
from test_read_opendrive_corpus import REPRO

SHARED = REPRO / "contradictions" if REPRO else None
LANE = '<width sOffset="0" a="3.5" b="0" c="0" d="0"/>'
GEOREFERENCE = "the document has no `<geoReference>`"


def road(number, x, y, hdg, length, link="", left="", right="", junction="-1") -> str:
    """A straight road of one lane each side, 3.5 m wide, on one line; `left` and `right` are
    the `<link>` bodies of lanes 1 and -1."""
    def lane(n, body):
        return f'<lane id="{n}" type="driving">' + (f"<link>{body}</link>" if body else "") + (
            LANE + "</lane>")
    return (f'<road id="{number}" length="{length}" junction="{junction}"><link>{link}</link>'
            f'<planView><geometry s="0" x="{x}" y="{y}" hdg="{hdg}" length="{length}"><line/>'
            f'</geometry></planView><lanes><laneSection s="0"><left>{lane(1, left)}</left>'
            f'<center><lane id="0" type="none"/></center><right>{lane(-1, right)}</right>'
            "</laneSection></lanes></road>")


def document(*elements: str) -> str:
    """The elements one per line, from line 4."""
    return "\n".join(['<?xml version="1.0" encoding="UTF-8"?>', "<OpenDRIVE>",
                      '<header revMajor="1" revMinor="7" name="links"/>', *elements,
                      "</OpenDRIVE>"]) + "\n"


def link(which, road_id, contact="", more=""):
    point = f' contactPoint="{contact}"' if contact else ""
    return f'<{which} elementType="road" elementId="{road_id}"{point}{more}/>'


def to_junction(which, junction_id):
    return f'<{which} elementType="junction" elementId="{junction_id}"/>'


def beyond(gap: float) -> str:
    """Road 2 straight on from road 1, `gap` m past its end, linked both ways, with road 1's
    lane -1 linked to road 2's."""
    return document(road(1, 0, 0, 0, 20, link("successor", 2, "start"),
                         right='<successor id="-1"/>'),
                    road(2, 20 + gap, 0, 0, 20, link("predecessor", 1, "end")))


def ends_apart(gap: float) -> str:
    """The warning on the ends of `beyond`'s roads."""
    return ("2 road links do not meet, or are not linked back, in the file, and are read as "
            "they stand ({}: road road/1 (end) and road road/2 (start) are linked but do not "
            f"meet: endpoints are {gap:.6f} m apart; road road/2 (start) and road road/1 (end) "
            f"are linked but do not meet: endpoints are {gap:.6f} m apart)")


PI = math.pi


def facing(contact: str, x: float, length: float) -> str:
    """Road 2 from `x` back towards road 1 (along -x), road 1's successor road 2 at `contact`,
    its lanes 1 and -1 linked to road 2's -1 and 1."""
    return document(road(1, 0, 0, 0, 20, link("successor", 2, contact), '<successor id="-1"/>',
                         '<successor id="1"/>'),
                    road(2, x, 0, PI, length))


FACING = [("1/0/-1", "2/0/1"), ("2/0/-1", "1/0/1")]  # the movements of facing roads


def lanes_body(left: list[str], right: list[str]) -> str:
    """A lane section of 3.5 m driving lanes, `left` and `right` the bodies of lanes 1, 2, ...
    and -1, -2, ... (each its `<link>` body, or "")."""
    def lanes(ids, bodies):
        return "".join(f'<lane id="{n}" type="driving">' + (f"<link>{b}</link>" if b else "")
                       + LANE + "</lane>" for n, b in zip(ids, bodies))
    return (f'<lanes><laneSection s="0"><left>{lanes(range(len(left), 0, -1), left[::-1])}'
            f'</left><center><lane id="0" type="none"/></center>'
            f'<right>{lanes(range(-1, -len(right) - 1, -1), right)}</right></laneSection></lanes>')


def plan(x, y, hdg, length, kind="<line/>") -> str:
    return (f'<planView><geometry s="0" x="{x}" y="{y}" hdg="{hdg}" length="{length}">{kind}'
            "</geometry></planView>")


# A ring of 100 m (curvature 2π/100) whose road names itself at the very ends that link (its
# start as its predecessor, its end as its successor), its lanes saying nothing past its ends.
RING_LINKED_WRONG = document(
    '<road id="1" length="100" junction="-1"><link>' + link("predecessor", 1, "start")
    + link("successor", 1, "end") + "</link>"
    + plan(0, 0, 0, 100, f'<arc curvature="{2 * PI / 100!r}"/>') + lanes_body([""], [""])
    + "</road>")

# name: (document, movements as (from, to) lanes "road/section/lane" of the file, the read
# warnings but the georeference's, each with "{}" where the file's path goes)
def element_s_junction(at_road_1: str, at_road_2: str) -> str:
    """Connecting road 3 of junction 100 from road 1's end to road 2's start, its road links
    naming them by `elementS` (with `elementDir`, no contact point), its lanes linked on."""
    return document(
        road(1, 0, 0, 0, 20, to_junction("successor", 100)),
        road(2, 30, 0, 0, 20, to_junction("predecessor", 100)),
        road(3, 20, 0, 0, 10,
             link("predecessor", 1, more=f' elementS="{at_road_1}" elementDir="+"')
             + link("successor", 2, more=f' elementS="{at_road_2}" elementDir="+"'),
             '<predecessor id="1"/><successor id="1"/>',
             '<predecessor id="-1"/><successor id="-1"/>', junction="100"),
        '<junction id="100" name=""><connection id="0" incomingRoad="1" connectingRoad="3" '
        'contactPoint="start"><laneLink from="-1" to="-1"/></connection><connection id="1" '
        'incomingRoad="2" connectingRoad="3" contactPoint="end"><laneLink from="1" to="1"/>'
        "</connection></junction>")


ELEMENT_S_MOVEMENTS = [("1/0/-1", "3/0/-1"), ("2/0/1", "3/0/1"), ("3/0/-1", "2/0/-1"),
                       ("3/0/1", "1/0/1")]

CASES = {
    # Road 2 faces road 1 and its end meets road 1's end; the link names road 2's start, 20 m
    # away, with lane links that fit the ends that meet.
    "head_to_head_start_named": (
        facing("start", 40, 20), FACING,
        ["1 road link names an end of a road where its lanes lie apart, and is read at that "
         "road's other end, where they meet ({}: line 4, road 1 to 2: its start (lanes 20.0 m "
         "apart) read as its end (0.0 m))",
         "1 road link does not meet, or is not linked back, in the file, and is read as it "
         "stands ({}: road road/1 links its end end to the end end of road road/2, which does "
         "not link back: endpoints are 0.000000 m apart)"]),
    # Road 2, 0.6 m long, starts 0.1 m from road 1's end and runs back over it: the end named
    # lies 0.7 m from road 1's, its lanes meeting there one way, and is read as named though
    # the other end lies nearer (its lanes would both leave).
    "stated_end_joins_the_other_nearer": (
        facing("end", 19.9, 0.6), FACING,
        ["2 road links do not meet, or are not linked back, in the file, and are read as they "
         "stand ({}: road road/1 links its end end to the end end of road road/2, which does "
         "not link back: endpoints are 0.700000 m apart; road road/1 (end) and road road/2 "
         "(end) are linked but do not meet: endpoints are 0.700000 m apart)",
         "2 movements join lanes that lie apart in the file, and are read as they stand ({}: "
         "connection connection/2_0/1_1 joins lanes that are 0.700000 m apart; connection "
         "connection/1_0/2_1 joins lanes that are 0.700000 m apart)",
         "2 lines break off in the file, and are read as they stand ({}: the lane boundaries of "
         "connection connection/2_0/1_1 do not meet: discontinuity of 0.700000 m; the lane "
         "boundaries of connection connection/1_0/2_1 do not meet: discontinuity of 0.700000 "
         "m)"]),
    # Road 2 starts 20 m past road 1's end, its own end 40 m: no end of it joins, so the lane
    # link is read as named, and left out.
    "no_end_joins": (
        beyond(20), [],
        ["1 lane link joins lane ends more than 10 m apart, which no reading of the file joins, "
         "and is left out ({}: line 4, road 1, lane -1 of section 0: lane/1/0 to lane/2/0, "
         "20.0 m apart)", ends_apart(20)]),
    # 5 m apart, as a converter's rounding never leaves but a few metres are read as today.
    "a_few_metres_apart": (
        beyond(5), [("1/0/-1", "2/0/-1")],
        [ends_apart(5),
         "1 movement joins lanes that lie apart in the file, and is read as it stands ({}: "
         "connection connection/1_0/2_0 joins lanes that are 5.000000 m apart)",
         "1 line breaks off in the file, and is read as it stands ({}: the lane boundaries of "
         "connection connection/1_0/2_0 do not meet: discontinuity of 5.000000 m)"]),
    # Connecting road 2 starts where road 1 ends; the connection names its end, 10 m away.
    "connection_names_the_far_end": (
        document(road(1, 0, 0, 0, 20, to_junction("successor", 9)),
                 road(2, 20, 0, 0, 10, junction="9"),
                 '<junction id="9" name=""><connection id="0" incomingRoad="1" '
                 'connectingRoad="2" contactPoint="end"><laneLink from="-1" to="-1"/>'
                 "</connection></junction>"),
        [("1/0/-1", "2/0/-1")],
        ["1 junction connection names road ends where its lanes lie apart, and is read at the "
         "ends where they meet ({}: line 6, junction 9, connection 0: road 2's end and road "
         "1's end (lanes 10.0 m apart) read as road 2's start and road 1's end (0.0 m))"]),
    # OpenDRIVE 1.8: connecting road 2 starts beside road 1 at s = 60, 40 m from either end.
    "virtual_junction": (
        document(road(1, 0, 0, 0, 100),
                 road(2, 60, -3.5, -PI / 2, 10,
                      link("predecessor", 1, more=' elementS="60" elementDir="+"'),
                      right='<predecessor id="-1"/>', junction="7"),
                 '<junction id="7" type="virtual"><connection id="0" incomingRoad="1" '
                 'connectingRoad="2" contactPoint="start"><laneLink from="-1" to="-1"/>'
                 "</connection></junction>"),
        [],
        ["1 road link names a station along a road (`elementS`), not one of its ends, and is "
         "read as leading nowhere: the map links road ends only ({}: line 5, road 2 to 1 at "
         "s=60)",
         "1 lane link points past a road end that leads to a junction or to nothing, and is "
         "dropped: a movement into a junction is the junction's to state ({}: line 5, road 2, "
         "lane -1 of section 0)",
         "1 junction connection comes from a road whose links do not name the junction; the "
         "end nearer the connecting road is taken ({}: line 6, junction 7, connection 0)",
         "1 lane link joins lane ends more than 10 m apart, which no reading of the file joins, "
         "and is left out ({}: line 6, junction 7, connection 0: lane/1/0 to lane/2/0, 41.8 m "
         "apart)"]),
    # Connecting road 3 names its own start as its successor.
    "linked_to_itself": (
        document(road(1, 0, 0, 0, 20, to_junction("successor", 100)),
                 road(3, 20, 0, 0, 10,
                      link("predecessor", 1, "end") + link("successor", 3, "start"),
                      '<predecessor id="1"/><successor id="1"/>',
                      '<predecessor id="-1"/><successor id="-1"/>', junction="100"),
                 '<junction id="100" name=""><connection id="0" incomingRoad="1" '
                 'connectingRoad="3" contactPoint="start"><laneLink from="-1" to="-1"/>'
                 "</connection></junction>"),
        [("1/0/-1", "3/0/-1"), ("3/0/1", "1/0/1")],
        ["2 lane links lead a lane into itself where it does not go round (its road is linked "
         "to itself), and are dropped: a lane follows itself only round a ring ({}: line 5, "
         "road 3, lane 1 of section 0: 10.0 m apart, turning 0°; line 5, road 3, lane -1 of "
         "section 0: 10.0 m apart, turning 0°)",
         "1 road link does not meet, or is not linked back, in the file, and is read as it "
         "stands ({}: road road/3 links its end end to the start end of road road/3, which does "
         "not link back: endpoints are 10.000000 m apart)"]),
    # Connecting road 3 names the roads' ends with a contact point and OpenDRIVE 1.8's
    # elementDir but no elementS: links to those ends, as any other.
    "element_dir_alone": (
        document(road(1, 0, 0, 0, 20, to_junction("successor", 100)),
                 road(2, 30, 0, 0, 20, to_junction("predecessor", 100)),
                 road(3, 20, 0, 0, 10,
                      link("predecessor", 1, "end", ' elementDir="+"')
                      + link("successor", 2, "start", ' elementDir="+"'),
                      '<predecessor id="1"/><successor id="1"/>',
                      '<predecessor id="-1"/><successor id="-1"/>', junction="100"),
                 '<junction id="100" name=""><connection id="0" incomingRoad="1" '
                 'connectingRoad="3" contactPoint="start"><laneLink from="-1" to="-1"/>'
                 '</connection><connection id="1" incomingRoad="2" connectingRoad="3" '
                 'contactPoint="end"><laneLink from="1" to="1"/></connection></junction>'),
        [("1/0/-1", "3/0/-1"), ("2/0/1", "3/0/1"), ("3/0/-1", "2/0/-1"), ("3/0/1", "1/0/1")],
        []),
    # Connecting road 3 names road 1 and road 2 by OpenDRIVE 1.8's elementS at their ends (road
    # 1's length, and a denormal 0, as an ASAM example writes one), the lanes meeting there:
    # links to those ends, as any other.
    "element_s_at_road_ends": (
        element_s_junction("20", "2.1219957904712067e-314"), ELEMENT_S_MOVEMENTS, []),
    # Stations within 1 m of the ends, as a writer's rounding leaves them: the same.
    "element_s_near_road_ends": (element_s_junction("19.2", "0.9"), ELEMENT_S_MOVEMENTS, []),
    # A station 5 m short of road 1's end, where the lanes meet: read at that end, and named.
    "element_s_where_the_lanes_meet": (
        element_s_junction("15", "0"), ELEMENT_S_MOVEMENTS,
        ["1 road link names a station along a road (`elementS`) where its lanes meet that "
         "road's lanes at one of its ends, and is read as linking that end: the map links road "
         "ends only ({}: line 6, road 3 to 1 at s=15: read as its end, 5.0 m away)"]),
    # Road 2 faces road 1, their ends meeting; both links name the other's start. Road 1's
    # lane -2 continues into road 2's lane 2 and splits into the added lane 3 beside it
    # (3.5 m on): the links are read where most of their lanes meet, and the split, meeting at
    # neither end, is dropped and named alone.
    "lane_split_wrong_contact": (
        document('<road id="1" length="20" junction="-1"><link>' + link("successor", 2, "start")
                 + "</link>" + plan(0, 0, 0, 20)
                 + lanes_body(['<successor id="-1"/>'],
                              ['<successor id="1"/>', '<successor id="2"/><successor id="3"/>'])
                 + "</road>",
                 '<road id="2" length="30" junction="-1"><link>' + link("successor", 1, "start")
                 + "</link>" + plan(50, 0, PI, 30)
                 + lanes_body(['<successor id="-1"/>', '<successor id="-2"/>',
                               '<successor id="-2"/>'], ['<successor id="1"/>'])
                 + "</road>"),
        [("1/0/-1", "2/0/1"), ("1/0/-2", "2/0/2"), ("2/0/-1", "1/0/1")],
        ["2 road links name an end of a road where their lanes lie apart, and are read at that "
         "road's other end, where they meet ({}: line 4, road 1 to 2: its start (lanes 30.2 m "
         "apart) read as its end (0.0 m); line 5, road 2 to 1: its start (lanes 20.3 m apart) "
         "read as its end (0.0 m))",
         "2 lane links meet neither at the ends their links name nor where the rest of their "
         "links are read, and are dropped ({}: line 4, road 1, lane -2 to lane 3 of road/2: "
         "3.5 m apart where read, 30.2 m apart as named; line 5, road 2, lane 3 to lane -2 of "
         "road/1: 3.5 m apart where read, 20.3 m apart as named)"]),
    # Road 1's lane -1 continues into road 2's lane -1 and splits into the added lane -2
    # beside it, the file listing the split first: the export lists the lane that meets first
    # (a reader following one follows the first).
    "nearest_successor_listed_last": (
        document('<road id="1" length="20" junction="-1"><link>' + link("successor", 2, "start")
                 + "</link>" + plan(0, 0, 0, 20)
                 + lanes_body([], ['<successor id="-2"/><successor id="-1"/>']) + "</road>",
                 '<road id="2" length="20" junction="-1"><link>' + link("predecessor", 1, "end")
                 + "</link>" + plan(20, 0, 0, 20) + lanes_body([], ["", ""]) + "</road>"),
        [("1/0/-1", "2/0/-1"), ("1/0/-1", "2/0/-2")],
        ["1 movement joins lanes that lie apart in the file, and is read as it stands ({}: "
         "connection connection/1_0/2_1 joins lanes that are 3.500000 m apart)",
         "1 line breaks off in the file, and is read as it stands ({}: the lane boundaries of "
         "connection connection/1_0/2_1 do not meet: discontinuity of 3.500000 m)"]),
    # Road 1 names junction 9 at its end, but the junction's connection (road 1's lane 1 into
    # connecting road 2, which ends at road 1's start) meets its start: read there, and the
    # export links road 1's end to nothing (a reader would lead its lanes into the junction
    # from there, 20 m on).
    "junction_named_at_the_far_end": (
        document(road(1, 0, 0, 0, 20, to_junction("successor", 9)),
                 road(2, -10, 0, 0, 10, link("predecessor", 3, "end")
                      + link("successor", 1, "start"),
                      '<predecessor id="1"/>', '<predecessor id="-1"/><successor id="-1"/>',
                      junction="9"),
                 road(3, -30, 0, 0, 20, to_junction("successor", 9)),
                 '<junction id="9" name=""><connection id="0" incomingRoad="1" '
                 'connectingRoad="2" contactPoint="end"><laneLink from="1" to="1"/>'
                 "</connection></junction>"),
        [("1/0/1", "2/0/1"), ("2/0/-1", "1/0/-1"), ("2/0/1", "3/0/1"), ("3/0/-1", "2/0/-1")],
        ["1 junction connection names road ends where its lanes lie apart, and is read at the "
         "ends where they meet ({}: line 7, junction 9, connection 0: road 2's end and road 1's "
         "end (lanes 20.0 m apart) read as road 2's end and road 1's start (0.0 m))",
         "1 road link does not meet, or is not linked back, in the file, and is read as it "
         "stands ({}: road road/2 links its end end to the start end of road road/1, which does "
         "not link back: endpoints are 0.000000 m apart)"]),
    # A ring linked to itself at the very ends that link: read at its other ends, each lane
    # going round into itself.
    "ring_linked_at_the_wrong_ends": (
        RING_LINKED_WRONG, [("1/0/-1", "1/0/-1"), ("1/0/1", "1/0/1")],
        ["2 road links name an end of a road where their lanes lie apart, and are read at that "
         "road's other end, where they meet ({}: line 4, road 1 to 1: its start (each lane to "
         "itself) read as its end (0.0 m); line 4, road 1 to 1: its end (each lane to itself) "
         "read as its start (0.0 m))"]),
    # A straight road 0.5 m long linked to itself: its lanes' ends lie close by, but they do not
    # go round.
    "short_straight_linked_to_itself": (
        document(road(1, 0, 0, 0, 0.5, link("predecessor", 1, "end")
                      + link("successor", 1, "start"),
                      '<predecessor id="1"/><successor id="1"/>',
                      '<predecessor id="-1"/><successor id="-1"/>')),
        [],
        ["4 lane links lead a lane into itself where it does not go round (its road is linked to "
         "itself), and are dropped: a lane follows itself only round a ring ({}: line 4, road 1, "
         "lane 1 of section 0: 0.5 m apart, turning 0°; line 4, road 1, lane -1 of section 0: "
         "0.5 m apart, turning 0°)",
         "2 road links do not meet, or are not linked back, in the file, and are read as they "
         "stand ({}: road road/1 (start) and road road/1 (end) are linked but do not meet: "
         "endpoints are 0.500000 m apart; road road/1 (end) and road road/1 (start) are linked "
         "but do not meet: endpoints are 0.500000 m apart)"]),
}


def file_lanes(m: korvane.Map, folder: pathlib.Path) -> dict[str, str]:
    """Each lane of the map as the file numbers it, "road/section/lane", from its read trace."""
    links = json.loads(m.write_read_trace(folder / "read.trace.json").read_text())["links"]
    return {link["ir"]: link["ref"][len("lane:"):] for link in links
            if link["ir"].startswith("lane/") and link["ref"].startswith("lane:")}


@pytest.mark.parametrize("name", CASES)
def test_a_link_is_read_where_its_lanes_join_and_named(tmp_path, name):
    text, movements, warnings = CASES[name]
    path = tmp_path / f"{name}.xodr"
    path.write_text(text, encoding="utf-8")
    m = korvane.read_opendrive(path)
    lanes = file_lanes(m, tmp_path)
    assert sorted((lanes[a], lanes[b]) for a, b in m.connections()) == movements
    assert [w for w in m.read_warnings() if not w.startswith(GEOREFERENCE)] == [
        w.format(*[path] * w.count("{}")) for w in warnings]
    assert m.issues() == []
    carla_follows_the_export(m, path, tmp_path)


def carla_follows_the_export(m: korvane.Map, path: pathlib.Path, folder: pathlib.Path) -> None:
    """CARLA's parser joins on the OpenDRIVE export every pair of lanes it joins on the file,
    leads no lane more than 10 m into another, and follows every movement of the map between
    lanes that meet (a format warning naming one does not excuse it here)."""
    pytest.importorskip("carla")
    exported = folder / "export.xodr"
    m.export_opendrive(exported)
    original, output = carla_lanes(path)
    again, output_again = carla_lanes(exported)
    assert original is not None, output
    assert again is not None, output_again
    assert lane_pairs_lost(original, again) == []
    assert lane_pairs_far(again) == []
    assert movements_unfollowed(m, exported, again, named_pass=False) == []


def lane_ends_apart(m: korvane.Map) -> list[tuple[str, str, float]]:
    """The movements whose lane ends lie more than 1 m apart, with how far."""
    out = []
    for a, b in m.connections():
        gap = math.dist(m.lane_centerline(a)[-1], m.lane_centerline(b)[0])
        if gap > 1.0:
            out.append((a, b, round(gap, 1)))
    return out


# name: (movements the map must hold, movements it must not, texts its read warnings hold)
REPRO_CASES = {
    "connection_contact_point_reversed": (
        [("lane/23/1", "lane/22/1")], [("lane/22/1", "lane/23/1")],
        ["junction 1, connection 2: road 22's start and road 23's end (lanes 20.0 m apart) read "
         "as road 22's end and road 23's start (0.0 m)"]),
    "road_link_wrong_contact_point": (
        [("lane/1/0", "lane/2/1"), ("lane/2/0", "lane/1/1")], [],
        ["road 1 to 2: its start (lanes 50.0 m apart) read as its end (0.0 m)"]),
    "virtual_junction_mid_road": (
        [("lane/2/0", "lane/3/0")], [("lane/1/0", "lane/2/0")],
        ["road 2 to 1 at s=60", "lane/1/0 to lane/2/0, 41.5 m apart"]),
    "connecting_road_links_itself": (
        [("lane/1/0", "lane/3/0"), ("lane/3/1", "lane/1/1")],
        [("lane/3/0", "lane/3/0"), ("lane/3/1", "lane/3/1")],
        ["2 lane links lead a lane into itself where it does not go round",
         "line 14, road 3, lane 1 of section 0: 10.0 m apart, turning 0°",
         "endpoints are 10.000000 m apart"]),
    "element_dir_alone": ([("lane/1/0", "lane/3/0"), ("lane/3/0", "lane/2/0")], [], []),
    # Stations at road 2's length and a denormal 0: both movements.
    "element_s_at_road_ends": ([("lane/1/0", "lane/3/0"), ("lane/3/0", "lane/2/0")], [], []),
    "lane_split_wrong_contact": (
        [("lane/1/0", "lane/2/1"), ("lane/1/1", "lane/2/2"), ("lane/2/0", "lane/1/2")],
        [("lane/1/1", "lane/2/3"), ("lane/2/3", "lane/1/1")],
        ["line 5, road 1 to 2: its start (lanes 30.2 m apart) read as its end (0.0 m)",
         "line 12, road 1, lane -2 to lane 3 of road/2: 3.5 m apart where read"]),
    # The oval goes round: each lane follows itself.
    "ring_self_link_swapped_contacts": (
        [("lane/0/0", "lane/0/0"), ("lane/0/1", "lane/0/1"), ("lane/0/2", "lane/0/2")], [],
        ["line 7, road 0 to 0: its start (each lane to itself) read as its end (0.0 m)"]),
    # The 0.5 m road does not.
    "self_link_short_straight": (
        [], [("lane/1/0", "lane/1/0"), ("lane/1/1", "lane/1/1")],
        ["line 3, road 1, lane 1 of section 0: 0.5 m apart, turning 0°"]),
}
REPRO_FILES = [name for name in REPRO_CASES if SHARED and (SHARED / f"{name}.xodr").is_file()]


@pytest.mark.skipif(not REPRO_FILES, reason="no ../shared/repro beside the checkout")
@pytest.mark.parametrize("name", REPRO_FILES)
def test_a_contradicting_link_of_the_shared_files_is_read_where_its_lanes_join(name, tmp_path):
    held, not_held, said = REPRO_CASES[name]
    m = korvane.read_opendrive(SHARED / f"{name}.xodr")
    movements = m.connections()
    assert all(movement in movements for movement in held), movements
    assert not any(movement in movements for movement in not_held), movements
    assert lane_ends_apart(m) == []
    warnings = "\n".join(m.read_warnings())
    assert all(text in warnings for text in said), warnings
    # Every figure true: only the ends that meet are 0 m apart.
    assert (" 0.000000 m apart" in warnings) == (name == "road_link_wrong_contact_point")
    assert m.issues() == []
    carla_follows_the_export(m, SHARED / f"{name}.xodr", tmp_path)
